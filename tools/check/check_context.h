#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "check/course_files.h"
#include "check/page_text.h"
#include "check_findings.h"
#include "skin/skin_library.h"

// What the parts of tavrel-tool check share: the course, the findings, and
// what they learn of where the learner can go and what plays.
namespace tavrel::tool {

// A medium to open, and where it is named.
struct Medium {
  std::string native;
  std::size_t line;
  std::string label;
  std::string file = "settings.cfg";
};

// Where a page leads: its links, includes and templates.
struct Leads {
  std::vector<std::uint32_t> pages;  // by number
  std::vector<std::string> others;
};

// What a worker finds on one page, merged in page order afterwards.
struct PageWork {
  Findings findings;
  Leads leads;
  std::vector<Medium> media;
  std::vector<std::string> includes;  // in order, each time named
  std::vector<std::string> templates;
};

class CheckContext {
 public:
  // app_dir: the course folder as the system names it, ending in "/".
  explicit CheckContext(std::string app_dir);
  CheckContext(const CheckContext&) = delete;
  CheckContext& operator=(const CheckContext&) = delete;

  const std::string app_dir;
  CourseFiles files;
  Findings findings;

  // The page a worker thread checks now; null on the main thread.
  static inline thread_local PageWork* work = nullptr;
  Findings& out() { return work != nullptr ? work->findings : findings; }

  // The file being read is `from`; it leads to `to` (a found name).
  void Lead(const std::string& to);

  skin::TDovImages images;
  std::unordered_set<std::string> text_style_sheets;  // lower-cased, "data/..."

  // Found names (as on disk) where the learner starts, and where each file
  // leads.
  std::vector<std::string> roots;
  std::unordered_map<std::string, std::vector<std::string>> edges;  // of files other than pages
  std::unordered_map<std::string_view, std::uint32_t> page_index;   // into checked_pages
  std::vector<std::string> checked_pages;
  std::vector<Leads> page_leads;
  std::string from;

  // Include files checked, and templates and pattern files followed.
  std::unordered_set<std::string> includes_done;
  std::unordered_set<std::string> followed;

  // The media the buttons play, and those the pages embed.
  std::vector<Medium> media;
  std::vector<Medium> page_media;
};

// The text of a course file, or an error finding on its first line and
// nothing.
std::optional<Text> ReadOrReport(CheckContext& c, const std::string& file);

}  // namespace tavrel::tool
