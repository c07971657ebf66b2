// tavrel-tool prepare: one page prepared exactly as the program prepares it
// before showing it.
#include <cstdio>
#include <string>
#include <string_view>

#include "base/cp1251.h"
#include "base/error.h"
#include "base/file.h"
#include "base/path.h"
#include "command.h"
#include "pages/page_name.h"
#include "pages/prepare_page.h"
#include "platform/message_box.h"
#include "tool_io.h"

namespace tavrel::tool {
namespace {

constexpr std::string_view kUsage =
    "Usage:\n"
    "  tavrel-tool prepare COURSE PAGE\n"
    "\n"
    "Prepares PAGE as the program does before it shows the page: header,\n"
    "templates, include blocks and links. The result is written to\n"
    "COURSE/data/tmp.html, whose path is printed. COURSE is the course folder,\n"
    "where the program lies. PAGE is a page name relative to data\\ as a link or\n"
    "a skin button gives it (lessons\\noun.html or lessons/noun.html); as in the\n"
    "program a \"#\" part is dropped, everything up to the last \\data\\ is cut\n"
    "off, and letter case does not matter. The program's messages (a missing\n"
    "page or template) go to stderr, with exit code 1.\n";

int Usage(std::string_view reason) {
  std::fprintf(stderr, "tavrel-tool: %.*s\n%.*s", static_cast<int>(reason.size()), reason.data(),
               static_cast<int>(kUsage.size()), kUsage.data());
  return kExitUsage;
}

// The program's message boxes on a terminal: the text goes to stderr and
// every box is answered OK, so the preparation goes on as after a click.
class StderrBoxes final : public platform::MessageBoxes {
 public:
  platform::Answer Show(platform::Icon icon, platform::Buttons, const std::string& text) override {
    const char* kind = icon == platform::Icon::Error     ? "error"
                       : icon == platform::Icon::Warning ? "warning"
                                                         : "note";
    std::fprintf(stderr, "tavrel-tool: %s: %s\n", kind, base::ToUtf8(text).c_str());
    shown = true;
    return platform::Answer::Ok;
  }
  bool shown = false;
};

int Prepare(std::string_view course, std::string_view page) {
  const std::string app_dir = CourseFolder(course);
  const std::string name = Utf8To1251(page, "PAGE");
  const pages::PageTarget target = pages::ResolvePageName(name);
  if (target.game) {
    throw Failure(ShownName(page) + ": the program starts the game " + std::string(*target.game) +
                  " for this name and shows no page");
  }
  StderrBoxes boxes;
  std::string prepared;
  base::RemoveLeftoverTempFiles(app_dir);
  try {
    prepared = pages::PreparePage(target.page.name, app_dir, boxes);
  } catch (const base::Error& e) {
    throw FailureOf(e);
  }
  if (prepared.empty() || boxes.shown) return kExitFailed;
  WriteStdout(base::NativePath(prepared) + "\n");
  return kExitOk;
}

}  // namespace

int RunPrepareCommand(const Args& args) {
  if (WantsHelp(args)) {
    WriteStdout(kUsage);
    return kExitOk;
  }
  const auto parsed = ParseArgs(args, {});
  if (!parsed) return Usage("unknown option for prepare");
  if (parsed->positional.size() != 2) return Usage("prepare takes COURSE and PAGE");
  return Prepare(parsed->positional[0], parsed->positional[1]);
}

}  // namespace tavrel::tool
