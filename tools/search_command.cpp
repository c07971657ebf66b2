// tavrel-tool search: what a learner finds for a query, found exactly as the
// program finds it, with the results page written as the program writes it.
#include <cstdio>
#include <string>
#include <string_view>

#include "base/cp1251.h"
#include "base/error.h"
#include "base/file.h"
#include "base/path.h"
#include "command.h"
#include "pages/patterns.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "search/search_mod.h"
#include "tool_io.h"

namespace tavrel::tool {
namespace {

constexpr std::string_view kUsage =
    "Usage:\n"
    "  tavrel-tool search COURSE QUERY\n"
    "\n"
    "Runs the program's search for QUERY over the pages of COURSE/data, with\n"
    "the same pages, order, exclusions and letter case, and writes the results\n"
    "page COURSE/data/vorna_search.tmp from data/patterns/search.tpl as the\n"
    "program does. Prints one line per hit, in result order: the page's path as\n"
    "the results page links it (with \\), a TAB and the page's title. No hits\n"
    "print nothing. COURSE is the course folder, where the program lies; QUERY\n"
    "is one phrase, blanks included. An empty query, a missing pattern file or\n"
    "a page that cannot be read is reported on stderr, with exit code 1.\n";

int Usage(std::string_view reason) {
  std::fprintf(stderr, "tavrel-tool: %.*s\n%.*s", static_cast<int>(reason.size()), reason.data(),
               static_cast<int>(kUsage.size()), kUsage.data());
  return kExitUsage;
}

// The pattern file reader's message box and the exit it leads to: the
// message becomes the tool's failure.
class MessageKeeper final : public platform::MessageBoxes, public platform::Process {
 public:
  platform::Answer Show(platform::Icon, platform::Buttons, const std::string& text) override {
    message = base::ToUtf8(text);
    return platform::Answer::Ok;
  }
  void Exit(int) override { throw Failure(message); }
  std::string message;
};

int Search(std::string_view course, std::string_view query_utf8) {
  const std::string app_dir = CourseFolder(course);
  const std::string query = Utf8To1251(query_utf8, "QUERY");
  if (query.empty()) throw Failure("Задан пустой поисковый запрос.");

  MessageKeeper keeper;
  pages::TDovTemplate pattern;
  std::string hits_text;
  try {
    base::RemoveLeftoverTempFiles(app_dir);
    pages::LoadPatternFile(app_dir + "data\\patterns\\search.tpl", pages::SearchPatternKeys(),
                           base::W("Файл шаблона поиска поврежден. Пожалуйста, переустановите программу."),
                           pattern, keeper, keeper);
    for (const search::TSearch_header& hit : search::SearchCourse(app_dir, query, pattern)) {
      hits_text += base::ToUtf8(hit.page_path) + "\t" + base::ToUtf8(hit.page_title) + "\n";
    }
  } catch (const base::Error& e) {
    throw FailureOf(e);
  }
  WriteStdout(hits_text);
  return kExitOk;
}

}  // namespace

int RunSearchCommand(const Args& args) {
  if (WantsHelp(args)) {
    WriteStdout(kUsage);
    return kExitOk;
  }
  const auto parsed = ParseArgs(args, {});
  if (!parsed) return Usage("unknown option for search");
  if (parsed->positional.size() != 2) return Usage("search takes COURSE and QUERY");
  return Search(parsed->positional[0], parsed->positional[1]);
}

}  // namespace tavrel::tool
