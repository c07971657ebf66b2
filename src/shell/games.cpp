#include "shell/games.h"

#include "base/cp1251.h"
#include "base/path.h"

namespace tavrel::shell {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool HasSeparator(std::string_view name) { return name.find_first_of("\\/") != std::string_view::npos; }

// Among the learner's settings, keyed by the course folder.
constexpr const char* kUnprotectedSection = "unprotected_programs";
constexpr const char* kYes = "yes";
constexpr const char* kNo = "no";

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
  if (base::IsAbsolute(start.program) || base::IsAbsolute(start.working_dir)) {
    found.fault = Fault::Absolute;
    return found;
  }
  const base::FolderBounds course(app_dir);
  const std::string folder = app_dir + start.working_dir;
  if (!start.working_dir.empty() && !course.Holds(folder)) {
    found.fault = base::DirectoryExists(folder) ? Fault::OutsideCourse : Fault::Missing;
    return found;
  }
  if (!base::DirectoryExists(folder)) {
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
    if (!base::FileExists(candidate)) continue;
    if (!course.Holds(candidate)) {
      found.fault = Fault::OutsideCourse;
      continue;
    }
    found.fault = Fault::None;
    found.program = base::NativePath(candidate);
    break;
  }
  if (found.fault != Fault::None) return found;
  found.working_dir = base::NativePath(folder);
  for (const std::string& argument : start.arguments) found.arguments.push_back(base::ToUtf8(argument));
  return found;
}

std::string ProgramNotFoundText(std::string_view program) {
  return base::W("Программа «") + std::string(program) + base::W("» не найдена в курсе.");
}

void Games::StartGame(const std::string& name) {
  if (const auto start = GameStart(name)) Start(*start);
}

void Games::RunProgram(const std::string& command_line) { Start(CommandLineStart(command_line)); }

void Games::Start(const ProgramStart& start) {
  // A button without a command line has nothing to name.
  if (start.program.empty()) return;
  CourseProgram found = ResolveCourseProgram(d_.app_dir, start);
  if (found.fault != CourseProgram::Fault::None) {
    d_.boxes.Show(platform::Icon::Error, platform::Buttons::Ok, ProgramNotFoundText(start.program));
    return;
  }
  const bool contained = d_.launcher.CanContain();
  if (!contained && !MayRunUnprotected()) return;
  (void)d_.launcher.Start({std::move(found.program), std::move(found.arguments), std::move(found.working_dir),
                           d_.app_dir, contained});
}

bool Games::MayRunUnprotected() {
  if (const auto kept = d_.settings.Read(kUnprotectedSection, d_.app_dir)) {
    if (*kept == kYes) return true;
    if (*kept == kNo) return false;
  }
  const platform::Answer answer =
      d_.boxes.Show(platform::Icon::Warning, platform::Buttons::YesNo,
                    base::W("Программы этого курса нельзя запустить в защищённой среде. Запускать их без защиты?"));
  // A box closed without an answer asks again at the next start.
  if (answer == platform::Answer::Yes || answer == platform::Answer::No) {
    d_.settings.Write(kUnprotectedSection, d_.app_dir, answer == platform::Answer::Yes ? kYes : kNo);
  }
  return answer == platform::Answer::Yes;
}

}  // namespace tavrel::shell
