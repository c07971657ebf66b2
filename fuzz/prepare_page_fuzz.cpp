// Page preparation in a course folder: the input holds, split at NUL bytes,
// the page data\page.htm, two include files data\a.inc and data\b.inc, and
// the templates data\patterns\top.html and data\patterns\bot.html. An empty
// piece leaves that file out, so missing files are tried as well.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/error.h"
#include "fuzz_support.h"
#include "pages/prepare_page.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrel;
  static constexpr std::string_view kFiles[] = {"data/page.htm", "data/a.inc", "data/b.inc",
                                                "data/patterns/top.html", "data/patterns/bot.html"};
  const auto parts = fuzz::SplitInput(data, size, std::size(kFiles));
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The page itself is always there.
    const bool leave_out = i > 0 && parts[i].empty();
    fuzz::WriteCourseFile(kFiles[i], leave_out ? std::string_view() : parts[i]);
  }

  fuzz::QuietBoxes boxes;
  try {
    pages::PreparePage("page.htm", fuzz::CourseFolder(), boxes);
  } catch (const base::Error&) {
  }
  return 0;
}
