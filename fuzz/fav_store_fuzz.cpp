// fav.dat: loading the store from a file of any size, and every accessor of
// every record.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/error.h"
#include "favourites/fav_store.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrel;
  fuzz::WriteCourseFile("fav.dat", std::string_view(reinterpret_cast<const char*>(data), size));

  favourites::TFavFile store;
  try {
    favourites::LoadFavorites(fuzz::CourseFolder(), store);
  } catch (const base::IoError&) {
    // A short file leaves the block as it was: empty.
    for (std::uint8_t byte : store.bytes) {
      if (byte != 0) {
        std::fputs("a refused fav.dat changed the store\n", stderr);
        std::abort();
      }
    }
    return 0;
  }

  std::size_t total = store.TextStyle();
  for (std::size_t k = 0; k < favourites::kFavRecords; ++k) {
    total += store.PagePath(k).size() + store.AddedAt(k).size() + store.Title(k).size();
    total += store.VideoFlag(k);
    total += store.IsFree(k) ? 1 : 0;
  }
  // Keeps the reads from being optimised away.
  if (total == static_cast<std::size_t>(-1)) std::abort();
  store.SetTextStyle(static_cast<std::uint16_t>(total));
  return 0;
}
