#include "platform/qt/image_decoder_qt.h"

#include "platform/bmp_check.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace tavrel::platform::qt {

namespace {

// Rows converted at a time from a palette image: the conversion's own copy
// stays small next to the picture.
constexpr int kBandRows = 64;

void CopyRows(const QImage& argb, int top, Picture& picture) {
  const std::size_t width = static_cast<std::size_t>(picture.width);
  for (int y = 0; y < argb.height(); ++y) {
    // Format_ARGB32 rows are native 32-bit 0xAARRGGBB values, the picture's own layout.
    std::memcpy(picture.pixels.data() + static_cast<std::size_t>(top + y) * width, argb.constScanLine(y),
                width * sizeof(std::uint32_t));
  }
}

}  // namespace

PictureRef QtImageDecoder::DecodeBmp(std::string_view bytes) {
  // Qt's reader accepts truncated files and fills in the missing rows, where
  // Windows refuses them: the core's check, which follows the reader's rules
  // otherwise, decides what is a picture, and gives its size.
  const PictureRef checked = BmpCheck(BmpCheck::Pixels::Skip).DecodeBmp(bytes);
  if (!checked) return nullptr;
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer device(&data);
  device.open(QIODevice::ReadOnly);
  QImageReader reader(&device, "BMP");
  const QImage::Format format = reader.imageFormat();

  auto picture = std::make_shared<Picture>();
  picture->width = checked->width;
  picture->height = checked->height;
  picture->pixels.resize(static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height));
  // The picture is the only copy of the pixels the program keeps: the view
  // draws from it. True-colour files are read straight into it; palette
  // files, which the reader keeps as indexes, are spread into it in bands.
  QImage image;
  if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32) {
    image = QImage(reinterpret_cast<uchar*>(picture->pixels.data()), picture->width, picture->height,
                   static_cast<qsizetype>(picture->width) * 4, format);
  } else if (format == QImage::Format_Indexed8) {
    // The reader leaves what run-length data does not reach as it found it:
    // index 0, as the check counts it, rather than whatever the memory held.
    image = QImage(picture->width, picture->height, format);
    image.fill(0);
  }
  if (!reader.read(&image) || image.width() != picture->width || image.height() != picture->height) {
    return nullptr;
  }
  if (image.constBits() != reinterpret_cast<const uchar*>(picture->pixels.data())) {
    for (int top = 0; top < image.height(); top += kBandRows) {
      const int rows = std::min(kBandRows, image.height() - top);
      const QImage band = image.copy(0, top, image.width(), rows).convertToFormat(QImage::Format_ARGB32);
      if (band.isNull()) return nullptr;
      CopyRows(band, top, *picture);
    }
  }
  image = QImage();
  // A bitmap is drawn opaque whatever its fourth byte holds; so made here,
  // the view can draw these very pixels.
  for (std::uint32_t& pixel : picture->pixels) pixel |= 0xFF000000u;
  return picture;
}

std::optional<std::uint64_t> QtImageDecoder::DecodedBytes(std::string_view bytes) {
  return BmpDecodedBytes(bytes);
}

}  // namespace tavrel::platform::qt
