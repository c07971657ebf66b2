// The course's style sheets as the start-up reads them for the fonts to warm
// up: data\style.css and one more sheet, split at the first NUL. What comes
// out must stay within the limits and be plain family names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "pages/font_hints.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrel;
  const auto parts = fuzz::SplitInput(data, size, 2);
  fuzz::WriteCourseFile("data/style.css", parts[0]);
  fuzz::WriteCourseFile("data/other.css", parts[1]);

  const pages::FontHints hints = pages::ReadFontHints(fuzz::CourseFolder());
  if (hints.families.size() > pages::kMaxHintFamilies || hints.pixel_sizes.size() > pages::kMaxHintSizes)
    std::abort();
  for (const std::string& family : hints.families) {
    if (family.empty() || family.find_first_of(";{}()<>\\:/") != std::string::npos) std::abort();
  }
  for (const double pixels : hints.pixel_sizes) {
    if (!(pixels >= 6 && pixels <= 96)) std::abort();
  }
  return 0;
}
