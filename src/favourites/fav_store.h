#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/file.h"
#include "platform/clock.h"

namespace tavrel::favourites {

inline constexpr std::size_t kFavHeaderSize = 183;
inline constexpr std::size_t kFavRecordSize = 533;
inline constexpr std::size_t kFavRecords = 101;
inline constexpr std::size_t kFavFileSize = kFavHeaderSize + kFavRecords * kFavRecordSize;  // 54016
static_assert(kFavFileSize == 54016);

// The favourites store: one block, mirrored byte for byte in fav.dat.
struct TFavFile {
  std::array<std::uint8_t, kFavFileSize> bytes{};

  // The text style word in header bytes 4 and 5 (little-endian).
  std::uint16_t TextStyle() const;
  void SetTextStyle(std::uint16_t style);

  // Fields of record k (0..100); strings are length-prefixed.
  std::string PagePath(std::size_t k) const;
  std::string AddedAt(std::size_t k) const;
  std::string Title(std::size_t k) const;
  std::uint8_t VideoFlag(std::size_t k) const;
  bool IsFree(std::size_t k) const { return bytes[kFavHeaderSize + k * kFavRecordSize] == 0; }

  // Each cut to its field's size (255, 19, 255 bytes).
  void SetPagePath(std::size_t k, std::string_view path);
  void SetAddedAt(std::size_t k, std::string_view added_at);
  void SetTitle(std::size_t k, std::string_view title);
  void SetVideoFlag(std::size_t k, std::uint8_t flag);
  // The three lengths to 0; the bytes behind them and the video flag stay.
  void Free(std::size_t k);
};

// The added-at text of a new record: "DD.MM.YYYY HH:MM:SS", the same under
// every locale and exactly as long as the field (19 bytes), so nothing is
// cut. Records written before, in whatever form, are read as they are.
std::string AddedAtText(const platform::LocalTime& at);

// Capacity: records 0 to 99; record 100 always stays free.
inline constexpr std::size_t kFavCapacity = 100;

// Reads the first 54016 bytes of app_dir + "fav.dat" into the block. No file:
// nothing changes. A shorter file, or one that cannot be opened for reading
// and writing, is an IoError and leaves the block as it was.
void LoadFavorites(const std::string& app_dir, TFavFile& store);

// Keeps the bytes of an app_dir + "fav.dat" that could not be loaded beside
// it, before the first save over it: as "fav.dat.bad", or where an older one
// holds other bytes, as the first free of "fav.dat.bad.1", "fav.dat.bad.2",
// ... A kept file is never written over, and bytes kept once are not kept
// twice. Returns the name that holds them; "" when there is no fav.dat. An
// IoError (the old file unreadable, or larger than kMaxKeptFavoritesBytes,
// or the copy not written) means nothing may be saved over it.
std::string KeepUnloadedFavorites(const std::string& app_dir);
inline constexpr std::uint64_t kMaxKeptFavoritesBytes = 16 * 1024 * 1024;

// Writes the 54016 bytes to app_dir + "fav.dat" through a temporary file, so
// a failure (IoError) leaves the old file whole.
void SaveFavorites(const std::string& app_dir, const TFavFile& store);
// The same through the given system calls (a test's failing disk).
void SaveFavorites(const std::string& app_dir, const TFavFile& store, base::WriteCalls& calls);

// Clears record `index` and closes the gap it leaves: the later entries move
// one place towards the front. An index above 100 changes nothing and gives
// false.
bool DeleteRecord(TFavFile& store, std::size_t index);

}  // namespace tavrel::favourites
