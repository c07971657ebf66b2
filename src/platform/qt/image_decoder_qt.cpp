#include "platform/qt/image_decoder_qt.h"

#include "platform/bmp_check.h"

#include <QByteArrayView>
#include <QImage>
#include <cstdint>
#include <cstring>

namespace tavrel::platform::qt {

PictureRef QtImageDecoder::DecodeBmp(std::string_view bytes) {
  // Qt's reader accepts truncated files and fills in the missing rows, where
  // Windows refuses them: the core's check, which follows the reader's rules
  // otherwise, decides what is a picture.
  if (!BmpCheck(BmpCheck::Pixels::Skip).DecodeBmp(bytes)) return nullptr;
  QImage image;
  if (!image.loadFromData(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                          "BMP")) {
    return nullptr;
  }
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  if (argb.isNull()) return nullptr;
  auto picture = std::make_shared<Picture>();
  picture->width = argb.width();
  picture->height = argb.height();
  picture->pixels.resize(static_cast<std::size_t>(argb.width()) * argb.height());
  const std::size_t row_bytes = static_cast<std::size_t>(argb.width()) * sizeof(std::uint32_t);
  for (int y = 0; y < argb.height(); ++y) {
    // Format_ARGB32 rows are native 32-bit 0xAARRGGBB values, the picture's own layout.
    std::memcpy(picture->pixels.data() + static_cast<std::size_t>(y) * argb.width(),
                argb.constScanLine(y), row_bytes);
  }
  return picture;
}

std::optional<std::uint64_t> QtImageDecoder::DecodedBytes(std::string_view bytes) {
  return BmpDecodedBytes(bytes);
}

}  // namespace tavrel::platform::qt
