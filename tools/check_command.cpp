// tavrel-tool check: the author's lint of a whole course. It runs the
// program's own readers (configuration handlers, skin archive, pattern keys,
// page header, include names, link rewriting, the dispatch's reading of an
// address) over every file and reports what the program would stumble on,
// one finding per line as FILE:LINE: error|warning: text. Each part of the
// course is checked in its own file under check/; this one runs them in
// order.
#include <cstdio>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/file.h"
#include "check/check_context.h"
#include "check/learner_files_check.h"
#include "check/media_check.h"
#include "check/page_check.h"
#include "check/reach_check.h"
#include "check/report.h"
#include "check/search_check.h"
#include "check/settings_check.h"
#include "check/style_check.h"
#include "check_findings.h"
#include "command.h"
#include "skin/skin_library.h"
#include "tool_io.h"

namespace tavrel::tool {
namespace {

constexpr std::string_view kUsage =
    "Usage:\n"
    "  tavrel-tool check [--format=text|json|github] COURSE\n"
    "\n"
    "Checks the course folder COURSE as the program would read it and prints\n"
    "one finding per line, FILE:LINE: error|warning|note: text, FILE relative\n"
    "to COURSE, then a summary line with the counts by severity and by kind.\n"
    "Exit code 0 when there is no error (warnings and notes allowed), 1 when\n"
    "there is one. A settings.cfg finding names its key or its field, as\n"
    "\"BUTTON3, field 4 (x)\".\n"
    "\n"
    "settings      every line belongs to a section and passes its handler (the\n"
    "              line numbers are those 'cfg decode' prints): a key no\n"
    "              handler of its section takes, a value that ends the\n"
    "              start-up (a bad number or colour), a BUTTON field that is\n"
    "              missing or wrong, an alignment the program does not know,\n"
    "              and a value holding a key word the program finds first\n"
    "              (HEADER_ico_logo=bg_logo.bmp loads the header's\n"
    "              background); every picture it names is in skin.dll and is\n"
    "              a bitmap the program reads; every button's page, video and\n"
    "              program exists inside the course folder (a program by an\n"
    "              absolute path, or one not in the course, is never\n"
    "              started); every text style's sheets exist in data.\n"
    "layout        the window as the layout pass leaves it: a window size\n"
    "              under its minimum (the browser area at least 985 x 675); a\n"
    "              button or the search box outside the window, or cut by its\n"
    "              edge, as it opens and at its minimum size; a button's\n"
    "              normal, pressed or hover picture of another size than the\n"
    "              button; side frame pieces too narrow for their side of the\n"
    "              frame, or a middle piece shorter than its place.\n"
    "patterns      data/patterns/favorities.tpl and search.tpl exist and set\n"
    "              every piece.\n"
    "style sheet   data/style.css exists; every url() of a style sheet in\n"
    "              data reaches a file of the course, counted from the sheet's\n"
    "              folder (from data for a text style's sheets, which the\n"
    "              program copies there).\n"
    "include, link every .htm, .html and .edf below data: its templates and\n"
    "              include blocks name existing files, and every href and src\n"
    "              link, as the program rewrites it, reaches an existing file,\n"
    "              a game or a command. A bare \"#fragment\" and http:, https:,\n"
    "              mailto: and javascript: addresses are errors: the program\n"
    "              turns them into missing pages. So is a link, include or\n"
    "              template that leads outside the course folder, once its\n"
    "              escapes are decoded and symbolic links followed. A link\n"
    "              whose letter case differs from the file on disk is a\n"
    "              warning: the program finds the file, other tools do not.\n"
    "header        a page header key preparation does not know (templete_top),\n"
    "              and template_top or template_bot out of its place.\n"
    "title         a page without a title (an empty link in the search\n"
    "              results, \"Без названия\" in the favourites), or whose title\n"
    "              the favourites read otherwise than the search, since they\n"
    "              take the first line holding \"title\"; past ten pages, one\n"
    "              line tells how many more.\n"
    "search        a page whose name fails the search's extension rule\n"
    "              (index.ru.html, Lesson.HTML) is a warning; a page whose path\n"
    "              holds one of the words that keep it out of the results is a\n"
    "              note naming the word.\n"
    "preparation   a <pre> or <textarea> over several lines, and a \"//\"\n"
    "              comment in an inline script: preparation joins the lines.\n"
    "data          a FIFO, socket or device, and a symbolic link out of the\n"
    "              course folder, are errors: the program passes over them.\n"
    "              A folder or a broken link named like a page is an error:\n"
    "              every search fails on it. Pages past the 65535 that the\n"
    "              search reads are a warning naming the first of them.\n"
    "encoding      a page or include saved as UTF-8 (or with its byte order\n"
    "              mark), or naming another encoding than windows-1251 in a\n"
    "              <meta>, is a warning: the learner sees other letters.\n"
    "reach         a page no button, link, include or template leads to is a\n"
    "              warning: only the search finds it.\n"
    "media         every button's medium is opened with GStreamer, as the\n"
    "              player does: one no decoder plays is an error, one of no\n"
    "              length a warning.\n"
    "learner files save.cfg missing or not two whole numbers, fav.dat of\n"
    "              another size than 54016 bytes or with records the program\n"
    "              leaves out, and a started.dat left behind.\n"
    "\n"
    "--format=json prints a JSON array of {file, line, severity, kind,\n"
    "message} and nothing else; --format=github prints GitHub Actions\n"
    "annotations titled by kind, then the summary as a notice.\n"
    "\n"
    "Example: tavrel-tool check --format=json ./course\n";

class CourseCheck {
 public:
  explicit CourseCheck(const std::string& app_dir)
      // The search's own walk lists the folders again, and skin.dll needs
      // no listing: both run beside the listing and everything after it.
      : search_walk_(std::async(std::launch::async, [app_dir] { return CheckSearchWalk(app_dir); })),
        skin_(std::async(std::launch::async, [app_dir] { return ParseSkin(app_dir); })),
        c_(app_dir) {}

  void Run() {
    c_.findings.kind = "skin";
    ReadSkin(c_, skin_.get());
    c_.findings.kind = "settings";
    CheckConfiguration(c_);
    media_.Start(c_.media);
    c_.findings.kind = "learner files";
    CheckLearnerFiles(c_);
    c_.findings.kind = "patterns";
    CheckPatterns(c_);
    c_.findings.kind = "data";
    CheckDataEntries(c_);
    CheckStyleSheets(c_);
    c_.findings.Append(search_walk_.get());
    CheckPages(c_);
    c_.findings.kind = "media";
    media_.Report(c_);
    c_.findings.kind = "reach";
    CheckReachable(c_);
  }
  const Findings& findings() const { return c_.findings; }
  std::size_t pages() const { return c_.checked_pages.size(); }

 private:
  std::future<Findings> search_walk_;
  std::future<std::optional<skin::SkinArchive>> skin_;
  CheckContext c_;
  MediaCheck media_;
};

}  // namespace

int RunCheckCommand(const Args& args) {
  if (WantsHelp(args)) {
    WriteStdout(kUsage);
    return kExitOk;
  }
  std::optional<ParsedArgs> parsed;
  std::string format = "text";
  Args rest;
  for (std::string_view arg : args) {
    if (arg.starts_with("--format=")) {
      format = std::string(arg.substr(9));
    } else {
      rest.push_back(arg);
    }
  }
  parsed = ParseArgs(rest, {});
  if (!parsed || parsed->positional.size() != 1 || (format != "text" && format != "json" && format != "github")) {
    std::fprintf(stderr, "tavrel-tool check: give one course folder, and --format=text, json or github\n%.*s",
                 static_cast<int>(kUsage.size()), kUsage.data());
    return kExitUsage;
  }
  std::string native(parsed->positional.front());
  if (base::KindOfNative(native) != base::FileKind::Directory) throw Failure("'" + native + "' is not a folder");
  if (!native.ends_with('/')) native += '/';
  // The application folder is the system's own name, as the program keeps it.
  CourseCheck check(native);
  check.Run();
  const Findings& f = check.findings();
  const std::string out = Report(f, check.pages(), format);
  WriteStdout(out);
  return f.count(Severity::Error) == 0 ? kExitOk : kExitFailed;
}

}  // namespace tavrel::tool
