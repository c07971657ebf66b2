#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/picture.h"

namespace tavrel::platform {

// Reads BMP files without a toolkit, accepting exactly what the program's
// bitmap reader gives a picture for: "BM"; an info header of 40, 64, 108 or
// 124 bytes, any other size being read as a core header; one plane; 1, 4, 8,
// 16, 24 or 32 bits; no compression, bit fields at 16 or 32 bits, or RLE4 and
// RLE8 at their own depth; a positive width, a non-zero height, at most 128
// MiB of pixels; and all the pixel data the headers describe. The program's
// decoder asks it first (the toolkit's reader takes truncated files), and
// the author's tool uses it to tell which skin entries the program shows.
// Width times height times four as the reader takes them from the headers
// of a BMP file: nothing without "BM" or with the headers cut short.
std::optional<std::uint64_t> BmpDecodedBytes(std::string_view bytes);

class BmpCheck final : public ImageDecoder {
 public:
  enum class Pixels { Decode, Skip };

  // With Pixels::Skip a picture has its width and height but no pixels:
  // enough to know the program would hold it, without the memory.
  explicit BmpCheck(Pixels pixels = Pixels::Decode) : pixels_(pixels) {}

  PictureRef DecodeBmp(std::string_view bytes) override;
  std::optional<std::uint64_t> DecodedBytes(std::string_view bytes) override { return BmpDecodedBytes(bytes); }

  // Why the last refused file was refused; empty after a success.
  const std::string& fault() const { return fault_; }

 private:
  Pixels pixels_;
  std::string fault_;
};

}  // namespace tavrel::platform
