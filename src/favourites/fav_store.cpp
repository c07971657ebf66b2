#include "favourites/fav_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/cp1251.h"
#include "base/error.h"
#include "base/file.h"
#include "base/path.h"

namespace tavrel::favourites {

namespace {

std::size_t RecordOffset(std::size_t k) { return kFavHeaderSize + k * kFavRecordSize; }

std::string ShortString(const std::array<std::uint8_t, kFavFileSize>& b, std::size_t at, std::size_t max) {
  const std::size_t length = std::min<std::size_t>(b[at], max);
  return std::string(reinterpret_cast<const char*>(b.data()) + at + 1, length);
}

void SetShortString(std::array<std::uint8_t, kFavFileSize>& b, std::size_t at, std::size_t max,
                    std::string_view text) {
  const std::size_t length = std::min(text.size(), max);
  b[at] = static_cast<std::uint8_t>(length);
  std::copy_n(text.begin(), length, b.begin() + static_cast<std::ptrdiff_t>(at) + 1);
}

// An older copy that cannot be read counts as other bytes: the next name.
bool SameBytes(const std::string& path, const std::string& bytes) {
  try {
    return base::ReadFile(path) == bytes;
  } catch (const base::IoError&) {
    return false;
  }
}

}  // namespace

std::string AddedAtText(const platform::LocalTime& at) {
  // Each field held to its digits: a clock gone wrong gives a wrong date,
  // never a longer text.
  const auto in = [](int value, int low, int high) { return std::clamp(value, low, high); };
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", in(at.day, 0, 99), in(at.month, 0, 99),
                in(at.year, 0, 9999), in(at.hour, 0, 99), in(at.minute, 0, 99), in(at.second, 0, 99));
  return text;
}

std::uint16_t TFavFile::TextStyle() const { return static_cast<std::uint16_t>(bytes[4] | (bytes[5] << 8)); }

void TFavFile::SetTextStyle(std::uint16_t style) {
  bytes[4] = static_cast<std::uint8_t>(style & 0xFF);
  bytes[5] = static_cast<std::uint8_t>(style >> 8);
}

std::string TFavFile::PagePath(std::size_t k) const { return ShortString(bytes, RecordOffset(k), 255); }
std::string TFavFile::AddedAt(std::size_t k) const { return ShortString(bytes, RecordOffset(k) + 256, 19); }
std::string TFavFile::Title(std::size_t k) const { return ShortString(bytes, RecordOffset(k) + 276, 255); }
std::uint8_t TFavFile::VideoFlag(std::size_t k) const { return bytes[RecordOffset(k) + 532]; }

void TFavFile::SetPagePath(std::size_t k, std::string_view path) {
  SetShortString(bytes, RecordOffset(k), 255, path);
}
void TFavFile::SetAddedAt(std::size_t k, std::string_view added_at) {
  SetShortString(bytes, RecordOffset(k) + 256, 19, added_at);
}
void TFavFile::SetTitle(std::size_t k, std::string_view title) {
  SetShortString(bytes, RecordOffset(k) + 276, 255, title);
}
void TFavFile::SetVideoFlag(std::size_t k, std::uint8_t flag) { bytes[RecordOffset(k) + 532] = flag; }

void TFavFile::Free(std::size_t k) {
  bytes[RecordOffset(k)] = 0;
  bytes[RecordOffset(k) + 256] = 0;
  bytes[RecordOffset(k) + 276] = 0;
}

void LoadFavorites(const std::string& app_dir, TFavFile& store) {
  const std::string path = app_dir + "fav.dat";
  if (!base::FileExists(path)) return;
  // Opened for reading and writing, as the store is: a read-only medium
  // fails here rather than at the first add.
  const std::string block = base::ReadFilePrefix(path, kFavFileSize, base::Access::ReadWrite);
  std::copy(block.begin(), block.end(), store.bytes.begin());
}

std::string KeepUnloadedFavorites(const std::string& app_dir) {
  const std::string path = app_dir + "fav.dat";
  if (base::KindOf(path) != base::FileKind::Regular) return "";
  // The program writes 54016 bytes; anything far larger is no list of the
  // learner's, and is not read whole into memory.
  if (base::RegularFileSize(path) > kMaxKeptFavoritesBytes) {
    throw base::IoError(base::W("Файл ") + base::DisplayPath(path) +
                        base::W(" слишком велик, чтобы сохранить его копию; избранное не записано"));
  }
  const std::string old_bytes = base::ReadFile(path);
  for (unsigned n = 0;; ++n) {
    const std::string kept = path + ".bad" + (n == 0 ? "" : "." + std::to_string(n));
    const base::FileKind kind = base::KindOf(kept);
    if (kind == base::FileKind::Missing) {
      // One copy of the program runs at a time (started.dat): nobody else
      // takes the free name before the rename.
      base::WriteFileAtomic(kept, old_bytes, base::Durability::Learner);
      return kept;
    }
    if (kind == base::FileKind::Regular && base::RegularFileSize(kept) == old_bytes.size() &&
        SameBytes(kept, old_bytes)) {
      return kept;
    }
  }
}

}  // namespace tavrel::favourites

namespace tavrel::favourites {

void SaveFavorites(const std::string& app_dir, const TFavFile& store, base::WriteCalls& calls) {
  base::WriteFileAtomic(app_dir + "fav.dat",
                        std::string_view(reinterpret_cast<const char*>(store.bytes.data()), kFavFileSize),
                        base::Durability::Learner, calls);
}

void SaveFavorites(const std::string& app_dir, const TFavFile& store) {
  base::WriteCalls calls;
  SaveFavorites(app_dir, store, calls);
}

bool DeleteRecord(TFavFile& store, std::size_t index) {
  if (index >= kFavRecords) return false;
  store.Free(index);
  // One pass; a number is not looked at again after the records behind it
  // have moved up, so a run of free records closes one place per pass.
  for (std::size_t i = 0; i < kFavCapacity; ++i) {
    if (!store.IsFree(i)) continue;
    auto* first = store.bytes.data() + RecordOffset(i);
    auto* last = store.bytes.data() + RecordOffset(kFavCapacity);
    std::memmove(first, first + kFavRecordSize, static_cast<std::size_t>(last - first));
  }
  if (!store.IsFree(kFavCapacity)) store.Free(kFavCapacity);
  return true;
}

}  // namespace tavrel::favourites
