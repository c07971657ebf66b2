#include "shell/games.h"

#include "base/cp1251.h"
#include "base/path.h"

namespace tavrel::shell {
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

void Games::StartGame(const std::string& name) {
  if (const auto start = GameStart(name)) Start(*start);
}

void Games::RunProgram(const std::string& command_line) { Start(CommandLineStart(command_line)); }

void Games::Start(const ProgramStart& start) {
  if (start.program.empty()) return;
  const auto in_app_dir = [this](const std::string& name) {
    return base::IsAbsolute(name) ? name : app_dir_ + name;
  };
  const std::string folder = start.working_dir.empty() ? app_dir_ : in_app_dir(start.working_dir);

  std::string program;
  if (HasSeparator(start.program)) {
    program = base::NativePath(in_app_dir(start.program));
  } else if (const std::string here = folder + "\\" + start.program; base::FileExists(here)) {
    program = base::NativePath(here);
  } else {
    program = base::ToUtf8(start.program);
  }
  std::vector<std::string> arguments;
  arguments.reserve(start.arguments.size());
  for (const std::string& argument : start.arguments) arguments.push_back(base::ToUtf8(argument));

  (void)launcher_.Start(program, arguments, base::NativePath(folder));
}

}  // namespace tavrel::shell
