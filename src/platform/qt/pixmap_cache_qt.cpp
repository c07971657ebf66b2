#include "platform/qt/pixmap_cache_qt.h"

#include <QImage>
#include <cstdint>

namespace tavrel::platform::qt {

namespace {

QPixmap MakePixmap(const Picture& picture) {
  const std::size_t count = static_cast<std::size_t>(picture.width > 0 ? picture.width : 0) *
                            static_cast<std::size_t>(picture.height > 0 ? picture.height : 0);
  if (count == 0 || picture.pixels.size() < count) return {};
  QImage image(picture.width, picture.height, QImage::Format_RGB32);
  if (image.isNull()) return {};
  for (int y = 0; y < picture.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
    const std::uint32_t* source =
        picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
    // A bitmap is drawn opaque whatever its fourth byte holds.
    for (int x = 0; x < picture.width; ++x) row[x] = source[x] | 0xFF000000u;
  }
  return QPixmap::fromImage(std::move(image));
}

}  // namespace

QPixmap PixmapCache::Get(const PictureRef& picture) {
  if (!picture) return {};
  auto it = entries_.find(picture.get());
  if (it != entries_.end() && !it->second.picture.expired()) return it->second.pixmap;
  std::erase_if(entries_, [](const auto& entry) { return entry.second.picture.expired(); });
  Entry& entry = entries_[picture.get()];
  entry.picture = picture;
  entry.pixmap = MakePixmap(*picture);
  return entry.pixmap;
}

}  // namespace tavrel::platform::qt
