#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "base/cp1251.h"

namespace tavrel::base::testing {

// A fresh folder for one test, removed with everything in it afterwards.
// Names on disk are UTF-8; paths handed to the library are Windows-1251.
class TempDir {
 public:
  TempDir() {
    std::string pattern = ::testing::TempDir() + "tavrel_base_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(root_, ignored);
  }

  // Native (UTF-8) path of a name below the folder.
  std::string Native(std::string_view utf8_relative = "") const {
    return utf8_relative.empty() ? root_ : root_ + "/" + std::string(utf8_relative);
  }
  // The folder as the core writes it: Windows-1251, "\" separators.
  std::string Course(std::string_view utf8_relative = "") const {
    const auto root = FromUtf8(root_);
    if (!root) throw std::runtime_error("temporary folder name has no Windows-1251 form");
    return *root + "\\" + W(utf8_relative);
  }

  void MakeDir(std::string_view utf8_relative) const {
    std::filesystem::create_directories(Native(utf8_relative));
  }
  void Write(std::string_view utf8_relative, std::string_view bytes) const {
    const int fd = ::open(Native(utf8_relative).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create fixture file");
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    if (!ok) throw std::runtime_error("cannot write fixture file");
  }

 private:
  std::string root_;
};

}  // namespace tavrel::base::testing
