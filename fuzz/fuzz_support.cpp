#include "fuzz_support.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace tavrel::fuzz {
namespace {

std::string MakeFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  return pattern + "/";
}

void RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(CourseFolder(), ignored);
}

}  // namespace

// Never destroyed, so that it outlives the removal at exit.
const std::string& CourseFolder() {
  static const std::string* folder = [] {
    auto* made = new std::string(MakeFolder());
    std::atexit(RemoveFolder);
    return made;
  }();
  return *folder;
}

void WriteCourseFile(std::string_view relative, std::string_view bytes) {
  const std::filesystem::path path = std::filesystem::path(CourseFolder()) / relative;
  if (bytes.data() == nullptr) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return;
  }
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::perror("write");
    std::abort();
  }
}

std::vector<std::string_view> SplitInput(const std::uint8_t* data, std::size_t size, std::size_t parts) {
  std::string_view rest =
      size == 0 ? std::string_view("", 0) : std::string_view(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> pieces;
  while (pieces.size() + 1 < parts) {
    const std::size_t nul = rest.find('\0');
    if (nul == std::string_view::npos) break;
    pieces.push_back(rest.substr(0, nul));
    rest.remove_prefix(nul + 1);
  }
  pieces.push_back(rest);
  while (pieces.size() < parts) pieces.emplace_back("", 0);
  return pieces;
}

}  // namespace tavrel::fuzz
