// The two pattern files, data\patterns\favorities.tpl and search.tpl, read
// from a course folder. The input holds both, split at the first NUL.
#include <cstddef>
#include <cstdint>

#include "base/error.h"
#include "fuzz_support.h"
#include "pages/patterns.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrel;
  const auto parts = fuzz::SplitInput(data, size, 2);
  fuzz::WriteCourseFile("data/patterns/favorities.tpl", parts[0]);
  fuzz::WriteCourseFile("data/patterns/search.tpl", parts[1]);

  fuzz::QuietBoxes boxes;
  fuzz::ThrowingProcess process;
  pages::TDovTemplate favourites;
  pages::TDovTemplate search;
  try {
    pages::LoadPatternFiles(fuzz::CourseFolder(), favourites, search, boxes, process);
  } catch (const base::Error&) {
  } catch (const fuzz::Exited&) {
  }
  return 0;
}
