#include "favourites/fav_store.h"

#include <algorithm>

#include "base/file.h"
#include "base/path.h"

namespace tavrel::favourites {

namespace {

std::size_t RecordOffset(std::size_t k) { return kFavHeaderSize + k * kFavRecordSize; }

std::string ShortString(const std::array<std::uint8_t, kFavFileSize>& b, std::size_t at,
                        std::size_t max) {
  const std::size_t length = std::min<std::size_t>(b[at], max);
  return std::string(reinterpret_cast<const char*>(b.data()) + at + 1, length);
}

}  // namespace

std::uint16_t TFavFile::TextStyle() const {
  return static_cast<std::uint16_t>(bytes[4] | (bytes[5] << 8));
}

void TFavFile::SetTextStyle(std::uint16_t style) {
  bytes[4] = static_cast<std::uint8_t>(style & 0xFF);
  bytes[5] = static_cast<std::uint8_t>(style >> 8);
}

std::string TFavFile::PagePath(std::size_t k) const { return ShortString(bytes, RecordOffset(k), 255); }
std::string TFavFile::AddedAt(std::size_t k) const {
  return ShortString(bytes, RecordOffset(k) + 256, 19);
}
std::string TFavFile::Title(std::size_t k) const {
  return ShortString(bytes, RecordOffset(k) + 276, 255);
}
std::uint8_t TFavFile::VideoFlag(std::size_t k) const { return bytes[RecordOffset(k) + 532]; }

void LoadFavorites(const std::string& app_dir, TFavFile& store) {
  const std::string path = app_dir + "fav.dat";
  if (!base::FileExists(path)) return;
  // Opened for reading and writing, as the store is: a read-only medium
  // fails here rather than at the first add.
  const std::string block = base::ReadFilePrefix(path, kFavFileSize, base::Access::ReadWrite);
  std::copy(block.begin(), block.end(), store.bytes.begin());
}

}  // namespace tavrel::favourites
