#include "shell/games.h"

#include "base/cp1251.h"
#include "base/path.h"

namespace tavrel::shell {
namespace {

// Among the learner's settings, keyed by the course folder.
constexpr const char* kUnprotectedSection = "unprotected_programs";
constexpr const char* kYes = "yes";
constexpr const char* kNo = "no";

}  // namespace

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
  (void)d_.launcher.Start(
      {std::move(found.program), std::move(found.arguments), std::move(found.working_dir), d_.app_dir, contained});
}

bool Games::MayRunUnprotected() {
  if (const auto kept = d_.settings.Read(kUnprotectedSection, d_.app_dir)) {
    if (*kept == kYes) return true;
    if (*kept == kNo) return false;
  }
  const platform::Answer answer = d_.boxes.Show(
      platform::Icon::Warning, platform::Buttons::YesNo,
      base::W("Программы этого курса нельзя запустить в защищённой среде. Запускать их без защиты?"));
  // A box closed without an answer asks again at the next start.
  if (answer == platform::Answer::Yes || answer == platform::Answer::No) {
    d_.settings.Write(kUnprotectedSection, d_.app_dir, answer == platform::Answer::Yes ? kYes : kNo);
  }
  return answer == platform::Answer::Yes;
}

}  // namespace tavrel::shell
