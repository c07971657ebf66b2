#pragma once

#include "platform/picture.h"

namespace tavrel::platform::qt {

// Decodes with Qt's BMP reader. A bitmap whose pixel data is cut short is
// refused, as Windows refuses it; Qt alone would fill the missing rows. The
// pictures come opaque (every fourth byte 0xFF), as they are drawn, and hold
// the only copy of their pixels: nothing of the reader's stays behind.
class QtImageDecoder final : public ImageDecoder {
 public:
  PictureRef DecodeBmp(std::string_view bytes) override;
  std::optional<std::uint64_t> DecodedBytes(std::string_view bytes) override;
};

}  // namespace tavrel::platform::qt
