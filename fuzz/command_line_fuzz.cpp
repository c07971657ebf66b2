// The command lines of skin buttons, split into a program and its arguments
// as Windows splits them, and the game names.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/launcher.h"
#include "platform/user_settings.h"
#include "shell/games.h"

namespace {

class NoLauncher final : public tavrel::platform::Launcher {
 public:
  // The question for a machine without the sandbox is asked too.
  bool CanContain() override { return false; }
  bool Start(const tavrel::platform::Launch&) override { return false; }
};

class NoSettings final : public tavrel::platform::UserSettings {
 public:
  std::optional<std::string> Read(const std::string&, const std::string&) override { return std::nullopt; }
  void Write(const std::string&, const std::string&, const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrel;
  const std::string_view line(reinterpret_cast<const char*>(data), size);

  const std::vector<std::string> words = shell::SplitCommandLine(line);
  std::size_t total = 0;
  for (const std::string& word : words) total += word.size();
  // Splitting only drops quotes, blanks and backslashes: never adds bytes.
  if (total > line.size()) {
    std::fputs("split words longer than the line\n", stderr);
    std::abort();
  }
  const shell::ProgramStart start = shell::CommandLineStart(line);
  if (!words.empty() && (start.program != words[0] || start.arguments.size() + 1 != words.size())) {
    std::fputs("the program start differs from the split\n", stderr);
    std::abort();
  }
  (void)shell::GameStart(line);

  // The program and its folder are looked up in a course folder that has a
  // game in it.
  static const bool course = [] {
    fuzz::WriteCourseFile("games/memory/memory.exe", "MZ");
    return true;
  }();
  (void)course;
  NoLauncher launcher;
  fuzz::QuietBoxes boxes(platform::Answer::Yes);
  NoSettings settings;
  const std::string app_dir = fuzz::CourseFolder();
  shell::Games games({launcher, boxes, settings, app_dir});
  games.RunProgram(std::string(line));
  games.StartGame(std::string(line));
  return 0;
}
