#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::fakes {

// A course folder in a fresh temporary directory, removed at the end.
class TempCourse final {
 public:
  TempCourse();
  ~TempCourse();
  TempCourse(const TempCourse&) = delete;
  TempCourse& operator=(const TempCourse&) = delete;

  // The folder as the program sees its application folder: ending with "/".
  std::string app_dir() const { return root_.string() + "/"; }
  const std::filesystem::path& root() const { return root_; }

  // Writes bytes to a file below the folder ("/" separators), making folders.
  void Write(std::string_view relative, std::string_view bytes) const;
  std::string Read(std::string_view relative) const;
  bool Exists(std::string_view relative) const;
  void Remove(std::string_view relative) const;

  // settings.cfg from plain Windows-1251 lines.
  void WriteConfig(const std::vector<std::string>& lines) const;
  // A minimal course that starts: settings, save.cfg and both pattern files.
  void WriteMinimal() const;

 private:
  std::filesystem::path root_;
};

}  // namespace tavrel::fakes
