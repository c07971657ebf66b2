#include "base/course_program.h"

#include <iterator>
#include <utility>

#include "base/cp1251.h"
#include "base/path.h"

namespace tavrel::base {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool HasSeparator(std::string_view name) { return name.find_first_of("\\/") != std::string_view::npos; }

}  // namespace

std::optional<ProgramStart> GameStart(std::string_view name) {
  if (name != "memory" && name != "paint" && name != "puzzle" && name != "differ") return std::nullopt;
  return ProgramStart{std::string(name) + ".exe", {"data/xmlFiles/GameParams.xml"}, "games/" + std::string(name)};
}

std::vector<std::string> SplitCommandLine(std::string_view s) {
  std::vector<std::string> words;
  const std::size_t n = s.size();
  std::size_t i = 0;
  // Blanks before the program name are skipped, as the process start does.
  while (i < n && IsBlank(s[i])) ++i;
  if (i == n) return words;

  std::string first;
  if (s[i] == '"') {
    for (++i; i < n && s[i] != '"'; ++i) first += s[i];
    if (i < n) ++i;
  } else {
    for (; i < n && !IsBlank(s[i]); ++i) first += s[i];
  }
  words.push_back(std::move(first));
  while (i < n && IsBlank(s[i])) ++i;
  if (i == n) return words;

  std::string word;
  int quotes = 0;  // 1 inside quotes; counts a run of quotes up to 3
  std::size_t backslashes = 0;
  while (i < n) {
    const char c = s[i];
    if (IsBlank(c) && quotes == 0) {
      words.push_back(std::move(word));
      word.clear();
      backslashes = 0;
      while (i < n && IsBlank(s[i])) ++i;
      if (i == n) return words;
    } else if (c == '\\') {
      word += c;
      ++backslashes;
      ++i;
    } else if (c == '"') {
      if (backslashes % 2 == 0) {
        word.resize(word.size() - backslashes / 2);
        ++quotes;
      } else {
        word.resize(word.size() - backslashes / 2 - 1);
        word += '"';
      }
      backslashes = 0;
      for (++i; i < n && s[i] == '"'; ++i) {
        if (++quotes == 3) {
          word += '"';
          quotes = 0;
        }
      }
      if (quotes == 2) quotes = 0;
    } else {
      word += c;
      backslashes = 0;
      ++i;
    }
  }
  words.push_back(std::move(word));
  return words;
}

ProgramStart CommandLineStart(std::string_view command_line) {
  std::vector<std::string> words = SplitCommandLine(command_line);
  ProgramStart start;
  if (words.empty()) return start;
  start.program = std::move(words.front());
  start.arguments.assign(std::make_move_iterator(words.begin() + 1), std::make_move_iterator(words.end()));
  return start;
}

CourseProgram ResolveCourseProgram(const std::string& app_dir, const ProgramStart& start) {
  using Fault = CourseProgram::Fault;
  CourseProgram found;
  if (start.program.empty()) {
    found.fault = Fault::NoProgram;
    return found;
  }
  if (IsAbsolute(start.program) || IsAbsolute(start.working_dir)) {
    found.fault = Fault::Absolute;
    return found;
  }
  const FolderBounds course(app_dir);
  const std::string folder = app_dir + start.working_dir;
  if (!start.working_dir.empty() && !course.Holds(folder)) {
    found.fault = DirectoryExists(folder) ? Fault::OutsideCourse : Fault::Missing;
    return found;
  }
  if (!DirectoryExists(folder)) {
    found.fault = Fault::Missing;
    return found;
  }

  std::vector<std::string> candidates;
  if (HasSeparator(start.program)) {
    candidates.push_back(app_dir + start.program);
  } else {
    candidates.push_back(folder + "\\" + start.program);
    if (!start.working_dir.empty()) candidates.push_back(app_dir + start.program);
  }
  found.fault = Fault::Missing;
  for (const std::string& candidate : candidates) {
    if (!FileExists(candidate)) continue;
    if (!course.Holds(candidate)) {
      found.fault = Fault::OutsideCourse;
      continue;
    }
    found.fault = Fault::None;
    found.program = NativePath(candidate);
    break;
  }
  if (found.fault != Fault::None) return found;
  found.working_dir = NativePath(folder);
  for (const std::string& argument : start.arguments) found.arguments.push_back(ToUtf8(argument));
  return found;
}

}  // namespace tavrel::base
