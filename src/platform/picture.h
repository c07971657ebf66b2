#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace tavrel::platform {

/// A decoded bitmap: immutable once made, shared by every control that shows
/// it ("a copy of the picture" is a shared reference). An opaque picture is
/// drawn from these very pixels, so it costs its width x height x 4 bytes
/// however often it is shown.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, row by row from the top
};
using PictureRef = std::shared_ptr<const Picture>;

/// Decodes Windows bitmap (BMP) files held in memory.
class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;
  /// @param bytes a whole BMP file, starting with its file header
  /// @return the picture, or nullptr when the data is not a bitmap it can read
  virtual PictureRef DecodeBmp(std::string_view bytes) = 0;
  /// The memory the picture would take once decoded, four bytes a pixel,
  /// read from its headers without decoding anything.
  /// @return nothing when the headers cannot be read (DecodeBmp then fails)
  virtual std::optional<std::uint64_t> DecodedBytes(std::string_view bytes) = 0;
};

}  // namespace tavrel::platform
