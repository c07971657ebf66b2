#include "platform/qt/image_decoder_qt.h"

#include <QByteArrayView>
#include <QImage>
#include <cstdint>
#include <cstring>

namespace tavrel::platform::qt {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
enum Compression : std::uint32_t {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitFields = 3,
  kAlphaBitFields = 6
};

std::uint32_t U16(std::string_view b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 1])) << 8;
}
std::uint32_t U32(std::string_view b, std::size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }
std::int32_t I32(std::string_view b, std::size_t at) {
  return static_cast<std::int32_t>(U32(b, at));
}

// Whether the file holds all the pixel data its headers describe. Only the
// layouts whose size follows from the header are checked; the others are
// left to the reader.
bool PixelDataComplete(std::string_view b) {
  if (b.size() < kFileHeaderSize + 4) return false;
  const std::uint64_t pixels_at = U32(b, 10);
  const std::uint32_t header_size = U32(b, kFileHeaderSize);
  std::int64_t width = 0, height = 0;
  std::uint32_t bit_count = 0, compression = kRgb, image_size = 0;
  if (header_size == kCoreHeaderSize) {
    if (b.size() < kFileHeaderSize + kCoreHeaderSize) return false;
    width = U16(b, 18);
    height = U16(b, 20);
    bit_count = U16(b, 24);
  } else if (header_size >= kInfoHeaderSize) {
    if (b.size() < kFileHeaderSize + kInfoHeaderSize) return false;
    width = I32(b, 18);
    height = I32(b, 22);
    bit_count = U16(b, 28);
    compression = U32(b, 30);
    image_size = U32(b, 34);
  } else {
    return false;
  }
  if (width <= 0 || height == 0 || bit_count == 0 || pixels_at > b.size()) return false;
  const std::uint64_t available = b.size() - pixels_at;
  switch (compression) {
    case kRgb:
    case kBitFields:
    case kAlphaBitFields: {
      const std::uint64_t row = (static_cast<std::uint64_t>(width) * bit_count + 31) / 32 * 4;
      const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
      return rows <= available / row;
    }
    case kRle8:
    case kRle4:
      return image_size <= available;
    default:
      return true;
  }
}

}  // namespace

PictureRef QtImageDecoder::DecodeBmp(std::string_view bytes) {
  if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') return nullptr;
  if (!PixelDataComplete(bytes)) return nullptr;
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

}  // namespace tavrel::platform::qt
