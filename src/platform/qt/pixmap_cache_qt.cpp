#include "platform/qt/pixmap_cache_qt.h"

#include <QImage>
#include <cstdint>

namespace tavrel::platform::qt {

namespace {

bool Whole(const Picture& picture) {
  const std::size_t count = static_cast<std::size_t>(picture.width > 0 ? picture.width : 0) *
                            static_cast<std::size_t>(picture.height > 0 ? picture.height : 0);
  return count != 0 && picture.pixels.size() >= count;
}

bool Opaque(const Picture& picture) {
  std::uint32_t all = 0xFF000000u;
  for (const std::uint32_t pixel : picture.pixels) all &= pixel;
  return (all & 0xFF000000u) == 0xFF000000u;
}

// The picture's own pixels as an opaque image; the image holds the picture
// until the last pixmap made from it is gone.
QPixmap Shared(const PictureRef& picture) {
  const QImage image(
      reinterpret_cast<const uchar*>(picture->pixels.data()), picture->width, picture->height,
      static_cast<qsizetype>(picture->width) * static_cast<qsizetype>(sizeof(std::uint32_t)), QImage::Format_RGB32,
      [](void* held) { delete static_cast<PictureRef*>(held); }, new PictureRef(picture));
  // Format_RGB32 is the raster pixmap's own format: the pixmap takes the
  // image as it is.
  return QPixmap::fromImage(image);
}

QPixmap OpaqueCopy(const Picture& picture) {
  QImage image(picture.width, picture.height, QImage::Format_RGB32);
  if (image.isNull()) return {};
  for (int y = 0; y < picture.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
    const std::uint32_t* source = picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
    // A bitmap is drawn opaque whatever its fourth byte holds.
    for (int x = 0; x < picture.width; ++x) row[x] = source[x] | 0xFF000000u;
  }
  return QPixmap::fromImage(std::move(image));
}

}  // namespace

QPixmap PixmapCache::Get(const PictureRef& picture) {
  if (!picture || !Whole(*picture)) return {};
  auto it = entries_.find(picture.get());
  if (it == entries_.end() || it->second.picture.expired()) {
    std::erase_if(entries_, [](const auto& entry) { return entry.second.picture.expired(); });
    Entry& entry = entries_[picture.get()];
    entry.picture = picture;
    entry.opaque = Opaque(*picture);
    if (!entry.opaque) entry.copy = OpaqueCopy(*picture);
    it = entries_.find(picture.get());
  }
  return it->second.opaque ? Shared(picture) : it->second.copy;
}

}  // namespace tavrel::platform::qt
