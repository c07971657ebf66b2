// The favourites page: fav.dat and the favourites template from the input,
// rendered into data\fav.tmp of a course folder that holds a few pages; the
// title look-up of an add; then a delete. The input: the record number to
// delete (one byte), the length of the store's bytes (two, little-endian),
// those bytes (padded with zeros to the store's size), then favorities.tpl
// and, after a NUL, the page whose title is looked up.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/error.h"
#include "favourites/fav_page.h"
#include "favourites/fav_store.h"
#include "favourites/title_lookup.h"
#include "fuzz_support.h"
#include "pages/patterns.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrel;
  static const bool course = [] {
    fuzz::WriteCourseFile("data/index.html", "<? TITLE=Index; ?>");
    fuzz::WriteCourseFile("data/lessons/noun.html", "x");
    return true;
  }();
  (void)course;

  if (size < 3) return 0;
  const std::size_t index = data[0];
  const std::size_t stored = std::min<std::size_t>(data[1] | data[2] << 8, size - 3);
  favourites::TFavFile store;
  std::copy_n(data + 3, std::min(stored, store.bytes.size()), store.bytes.begin());
  const auto parts = fuzz::SplitInput(data + 3 + stored, size - 3 - stored, 2);
  fuzz::WriteCourseFile("data/patterns/favorities.tpl", parts[0]);
  fuzz::WriteCourseFile("data/page.htm", parts[1]);

  fuzz::QuietBoxes boxes;
  fuzz::ThrowingProcess process;
  pages::TDovTemplate pattern;
  try {
    pages::LoadPatternFile(fuzz::CourseFolder() + "data\\patterns\\favorities.tpl", pages::FavouritesPatternKeys(),
                           "", pattern, boxes, process);
    favourites::RenderFavorites(fuzz::CourseFolder(), store, pattern);
  } catch (const base::Error&) {
  } catch (const fuzz::Exited&) {
  }
  const std::string text =
      favourites::FavouritesPageText(store, pattern, [](const std::string& path) { return path.size() % 2 == 0; });
  if (text.compare(0, pattern.prefix.size(), pattern.prefix) != 0) {
    std::fputs("the favourites page does not begin with the prefix\n", stderr);
    std::abort();
  }
  (void)favourites::LookUpTitle(fuzz::CourseFolder() + "data\\page.htm");

  if (favourites::DeleteRecord(store, index) && !store.IsFree(favourites::kFavCapacity)) {
    std::fputs("a delete left the record past the capacity occupied\n", stderr);
    std::abort();
  }
  return 0;
}
