#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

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
  bool IsFree(std::size_t k) const { return PagePath(k).empty(); }
};

// Reads the first 54016 bytes of app_dir + "fav.dat" into the block. No file:
// nothing changes. A shorter file, or one that cannot be opened for reading
// and writing, is an IoError and leaves the block as it was.
void LoadFavorites(const std::string& app_dir, TFavFile& store);

}  // namespace tavrel::favourites
