#include "temp_course.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "skin/config_file.h"

namespace tavrel::fakes {

TempCourse::TempCourse() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-course-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
}

TempCourse::~TempCourse() {
  std::error_code ignored;
  std::filesystem::permissions(root_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                               ignored);
  std::filesystem::remove_all(root_, ignored);
}

void TempCourse::Write(std::string_view relative, std::string_view bytes) const {
  const auto path = root_ / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempCourse::Read(std::string_view relative) const {
  std::ifstream in(root_ / relative, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TempCourse::Exists(std::string_view relative) const { return std::filesystem::exists(root_ / relative); }

void TempCourse::Remove(std::string_view relative) const { std::filesystem::remove(root_ / relative); }

void TempCourse::WriteConfig(const std::vector<std::string>& lines) const {
  std::string file;
  if (!skin::EncodeConfig(lines, file)) throw std::runtime_error("configuration too long");
  Write("settings.cfg", file);
}

void TempCourse::WriteMinimal() const {
  WriteConfig({"MAINFORM_width=800", "MAINFORM_height=600"});
  Write("save.cfg", "0\r\n0\r\n");
  Write("skin.dll", std::string(39716, '\0'));  // the lead-in alone: no pictures
  Write("data/patterns/favorities.tpl", "prefix=<table>;\r\n");
  Write("data/patterns/search.tpl", "prefix=<ul>;\r\n");
}

}  // namespace tavrel::fakes
