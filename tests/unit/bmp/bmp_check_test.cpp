// BMP files written byte by byte: the pictures the program's bitmap reader
// makes of them, and the files it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/bmp_check.h"

namespace tavrel::platform {
namespace {

void Put16(std::string& b, std::uint32_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// What goes into one file; the offsets and sizes follow from it.
struct Bmp {
  std::uint32_t header_size = 40;
  std::int32_t width = 1;
  std::int32_t height = 1;
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;
  std::uint32_t colours_used = 0;           // 0: as many as the palette has
  std::vector<std::uint32_t> palette = {};  // 0xRRGGBB
  std::vector<std::uint32_t> masks = {};    // after a 40-byte header, or inside a V4/V5 one
  std::string pixels = {};                  // as stored
};

std::string Build(const Bmp& s) {
  std::string body;
  Put32(body, s.header_size);
  if (s.header_size == 12) {
    Put16(body, static_cast<std::uint32_t>(s.width));
    Put16(body, static_cast<std::uint32_t>(s.height));
    Put16(body, 1);
    Put16(body, s.bits);
  } else {
    Put32(body, static_cast<std::uint32_t>(s.width));
    Put32(body, static_cast<std::uint32_t>(s.height));
    Put16(body, 1);
    Put16(body, s.bits);
    Put32(body, s.compression);
    Put32(body, static_cast<std::uint32_t>(s.pixels.size()));
    Put32(body, 2835);
    Put32(body, 2835);
    Put32(body, s.colours_used != 0 ? s.colours_used : static_cast<std::uint32_t>(s.palette.size()));
    Put32(body, 0);
    if (s.header_size >= 108) {
      for (std::uint32_t m : s.masks) Put32(body, m);
    }
    body.resize(s.header_size, '\0');
    if (s.header_size < 108) {
      for (std::uint32_t m : s.masks) Put32(body, m);
    }
  }
  for (std::uint32_t c : s.palette) {
    body += static_cast<char>(c & 0xFF);
    body += static_cast<char>((c >> 8) & 0xFF);
    body += static_cast<char>((c >> 16) & 0xFF);
    if (s.header_size != 12) body += '\0';
  }
  const auto offset = static_cast<std::uint32_t>(14 + body.size());
  std::string file = "BM";
  Put32(file, offset + static_cast<std::uint32_t>(s.pixels.size()));
  Put32(file, 0);
  Put32(file, offset);
  return file + body + s.pixels;
}

// One stored row of 24-bit pixels: blue, green, red, padded to four bytes.
std::string Row24(const std::vector<std::uint32_t>& rgb) {
  std::string row;
  for (std::uint32_t c : rgb) {
    row += static_cast<char>(c & 0xFF);
    row += static_cast<char>((c >> 8) & 0xFF);
    row += static_cast<char>((c >> 16) & 0xFF);
  }
  row.resize((row.size() + 3) / 4 * 4, '\0');
  return row;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string b;
  for (int v : values) b += static_cast<char>(v);
  return b;
}

using Pixels = std::vector<std::uint32_t>;

Pixels Decoded(const Bmp& bmp) {
  BmpCheck check;
  const platform::PictureRef picture = check.DecodeBmp(Build(bmp));
  if (!picture) {
    ADD_FAILURE() << "refused: " << check.fault();
    return {};
  }
  EXPECT_EQ(picture->width, bmp.width);
  EXPECT_EQ(picture->height, bmp.height < 0 ? -bmp.height : bmp.height);
  return picture->pixels;
}

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kGrey = 0x808080;
constexpr std::uint32_t kOpaque = 0xFF000000;

TEST(BmpCheck, twentyFourBit_rowsComeBottomUpAndPaddedToFourBytes) {
  Bmp bmp{.width = 3, .height = 2};
  bmp.pixels = Row24({kRed, kGreen, kBlue}) + Row24({kGrey, 0x123456, 0xFFFFFF});
  EXPECT_EQ(Decoded(bmp), (Pixels{kOpaque | kGrey, kOpaque | 0x123456, kOpaque | 0xFFFFFF, kOpaque | kRed,
                                  kOpaque | kGreen, kOpaque | kBlue}));
}

TEST(BmpCheck, negativeHeight_rowsComeTopDown) {
  Bmp bmp{.width = 3, .height = -2};
  bmp.pixels = Row24({kRed, kGreen, kBlue}) + Row24({kGrey, 0x123456, 0xFFFFFF});
  EXPECT_EQ(Decoded(bmp), (Pixels{kOpaque | kRed, kOpaque | kGreen, kOpaque | kBlue, kOpaque | kGrey,
                                  kOpaque | 0x123456, kOpaque | 0xFFFFFF}));
}

TEST(BmpCheck, thirtyTwoBit_alphaOnlyWithAnAlphaMask) {
  const std::string pixel = Bytes({0x33, 0x22, 0x11, 0x80});
  // Without masks the fourth byte is padding.
  EXPECT_EQ(Decoded({.width = 1, .height = 1, .bits = 32, .pixels = pixel}), Pixels{0xFF112233});
  // A V5 header with bit fields and an alpha mask keeps it.
  Bmp v5{.header_size = 124, .width = 1, .height = 1, .bits = 32, .compression = 3};
  v5.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  v5.pixels = pixel;
  EXPECT_EQ(Decoded(v5), Pixels{0x80112233});
}

TEST(BmpCheck, sixteenBit_channelsScaleByShiftingUp) {
  // 5-5-5 without masks: full white reads as F8F8F8, as the reader scales.
  EXPECT_EQ(Decoded({.width = 2, .height = 1, .bits = 16, .pixels = Bytes({0xFF, 0x7F, 0x1F, 0x00})}),
            (Pixels{0xFFF8F8F8, 0xFF0000F8}));
  // 5-6-5 bit fields: green has six bits.
  Bmp rgb565{.width = 2, .height = 1, .bits = 16, .compression = 3};
  rgb565.masks = {0xF800, 0x07E0, 0x001F};
  rgb565.pixels = Bytes({0xFF, 0xFF, 0xE0, 0x07});
  EXPECT_EQ(Decoded(rgb565), (Pixels{0xFFF8FCF8, 0xFF00FC00}));
}

TEST(BmpCheck, palettes_indexesLookUpColoursAndMissingOnesAreTransparentBlack) {
  Bmp eight{.width = 3, .height = 1, .bits = 8, .palette = {kRed, kBlue}};
  eight.pixels = Bytes({1, 0, 7, 0});
  EXPECT_EQ(Decoded(eight), (Pixels{kOpaque | kBlue, kOpaque | kRed, 0}));

  // High nibble first, then low; most significant bit first.
  Bmp four{.width = 3, .height = 1, .bits = 4, .palette = {kRed, kGreen, kBlue}};
  four.pixels = Bytes({0x21, 0x00, 0, 0});
  EXPECT_EQ(Decoded(four), (Pixels{kOpaque | kBlue, kOpaque | kGreen, kOpaque | kRed}));
  Bmp one{.width = 3, .height = 1, .bits = 1, .palette = {kRed, kGreen}};
  one.pixels = Bytes({0b10100000, 0, 0, 0});
  EXPECT_EQ(Decoded(one), (Pixels{kOpaque | kGreen, kOpaque | kRed, kOpaque | kGreen}));

  // A core header's palette is full (16 colours at 4 bits), three bytes each.
  Bmp core{.header_size = 12, .width = 2, .height = 1, .bits = 4};
  core.palette.assign(16, kRed);
  core.palette[0] = kGrey;
  core.palette[15] = kGreen;
  core.pixels = Bytes({0xF0, 0, 0, 0});
  EXPECT_EQ(Decoded(core), (Pixels{kOpaque | kGreen, kOpaque | kGrey}));
}

TEST(BmpCheck, rle8_runsAbsoluteRunsAndLineEnds) {
  Bmp bmp{.width = 4, .height = 2, .bits = 8, .compression = 1, .palette = {kGrey, kRed, kBlue}};
  bmp.pixels = Bytes({4, 1,              // the bottom row: four of colour 1
                      0, 0,              // end of the row
                      0, 3, 2, 1, 2, 0,  // three pixels as stored, padded to a word
                      1, 0,              // one of colour 0
                      0, 1});            // end of the picture
  EXPECT_EQ(Decoded(bmp), (Pixels{kOpaque | kBlue, kOpaque | kRed, kOpaque | kBlue, kOpaque | kGrey,
                                  kOpaque | kRed, kOpaque | kRed, kOpaque | kRed, kOpaque | kRed}));
}

TEST(BmpCheck, rle4_nibblesAlternateWithinARun) {
  Bmp bmp{.width = 5, .height = 1, .bits = 4, .compression = 2, .palette = {kGrey, kRed, kBlue}};
  bmp.pixels = Bytes({5, 0x12, 0, 1});
  EXPECT_EQ(Decoded(bmp),
            (Pixels{kOpaque | kRed, kOpaque | kBlue, kOpaque | kRed, kOpaque | kBlue, kOpaque | kRed}));
}

TEST(BmpCheck, pixelData_completeIsReadAndOneByteShortIsRefused) {
  Bmp bmp{.width = 3, .height = 2};
  bmp.pixels = Row24({kRed, kGreen, kBlue}) + Row24({kGrey, kGrey, kGrey});
  const std::string whole = Build(bmp);
  BmpCheck check;
  EXPECT_TRUE(check.DecodeBmp(whole));
  EXPECT_EQ(check.fault(), "");
  EXPECT_FALSE(check.DecodeBmp(whole.substr(0, whole.size() - 1)));
  EXPECT_EQ(check.fault(), "the pixel data is cut short");
}

Bmp Valid24() {
  Bmp bmp{.width = 2, .height = 2};
  bmp.pixels = Row24({kRed, kGreen}) + Row24({kBlue, kGrey});
  return bmp;
}

// A picture the reader would allocate without storing its pixels.
Bmp EmptyRle8(std::int32_t width, std::int32_t height) {
  return {
      .width = width, .height = height, .bits = 8, .compression = 1, .palette = {kGrey}, .pixels = Bytes({0, 1})};
}

struct Refused {
  const char* what;
  std::string bytes;
};

TEST(BmpCheck, filesTheReaderRefuses) {
  auto with = [](auto change) {
    Bmp bmp = Valid24();
    change(bmp);
    return Build(bmp);
  };
  std::string wrong_signature = Build(Valid24());
  wrong_signature[1] = 'A';
  std::string offset_past_end = Build(Valid24());
  offset_past_end[10] = '\x7F';
  const std::vector<Refused> cases = {
      {"nothing", ""},
      {"wrong signature", wrong_signature},
      {"signature only", "BM"},
      {"headers cut short", Build(Valid24()).substr(0, 40)},
      {"pixel data offset past the end", offset_past_end},
      {"2 bits per pixel", with([](Bmp& b) { b.bits = 2; })},
      {"RLE8 at 24 bits", with([](Bmp& b) { b.compression = 1; })},
      {"bit fields at 24 bits", with([](Bmp& b) { b.compression = 3; })},
      {"compression 4 (JPEG)", with([](Bmp& b) { b.compression = 4; })},
      {"width 0", with([](Bmp& b) { b.width = 0; })},
      {"negative width", with([](Bmp& b) { b.width = -2; })},
      {"height 0", with([](Bmp& b) { b.height = 0; })},
      // Read as a core header: the height is the top half of the width.
      {"an unknown 56-byte header", with([](Bmp& b) { b.header_size = 56; })},
      {"a palette of 257 colours", Build({.width = 1,
                                          .height = 1,
                                          .bits = 8,
                                          .colours_used = 257,
                                          .palette = {kRed},
                                          .pixels = Bytes({0, 0, 0, 0})})},
      {"a palette cut short", Build({.width = 1,
                                     .height = 1,
                                     .bits = 8,
                                     .colours_used = 200,
                                     .palette = {kRed},
                                     .pixels = Bytes({0, 0, 0, 0})})},
      {"an absolute RLE8 run cut short", Build({.width = 8,
                                                .height = 1,
                                                .bits = 8,
                                                .compression = 1,
                                                .palette = {kRed},
                                                .pixels = Bytes({0, 6, 0, 0})})},
      {"more than 16384 x 16384", Build(EmptyRle8(16385, 16385))},
      {"more than 128 MiB of pixels", Build(EmptyRle8(8192, 4097))},
  };
  for (const Refused& c : cases) {
    for (auto pixels : {BmpCheck::Pixels::Decode, BmpCheck::Pixels::Skip}) {
      BmpCheck check(pixels);
      EXPECT_FALSE(check.DecodeBmp(c.bytes)) << c.what;
      EXPECT_NE(check.fault(), "") << c.what;
    }
  }
}

TEST(BmpCheck, skip_givesTheSizeWithoutPixels) {
  // Right at the allocation limit, which decoding would fill with 128 MiB.
  BmpCheck check(BmpCheck::Pixels::Skip);
  const platform::PictureRef picture = check.DecodeBmp(Build(EmptyRle8(8192, -4096)));
  ASSERT_TRUE(picture) << check.fault();
  EXPECT_EQ(picture->width, 8192);
  EXPECT_EQ(picture->height, 4096);
  EXPECT_TRUE(picture->pixels.empty());
}

// The size a picture would take is read before anything is decoded, from
// the same header fields the reader takes its size from.
TEST(BmpDecodedBytes, widthTimesHeightTimesFourFromTheHeaders) {
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<std::uint64_t> expected;
  };
  const std::string info = Build({.width = 3, .height = 2, .pixels = std::string(24, '\0')});
  const Case cases[] = {
      {"info header", info, 24},
      {"top-down rows", Build({.width = 3, .height = -2, .pixels = std::string(24, '\0')}), 24},
      {"core header", Build({.header_size = 12, .width = 5, .height = 7}), 140},
      {"V5 header", Build({.header_size = 124, .width = 2, .height = 2, .bits = 32}), 16},
      {"run-length data claiming 128 MiB", Build(EmptyRle8(8192, 4096)), 8192ull * 4096 * 4},
      {"a claim far past any limit", Build({.width = 0x7FFFFFFF, .height = -0x7FFFFFFF}),
       0x7FFFFFFFull * 0x7FFFFFFF * 4},
      {"no signature", "XM" + info.substr(2), std::nullopt},
      {"header cut short", info.substr(0, 25), std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(BmpDecodedBytes(c.bytes), c.expected) << c.what;

  // And it agrees with what the picture takes once decoded.
  BmpCheck check;
  const PictureRef picture = check.DecodeBmp(info);
  ASSERT_TRUE(picture) << check.fault();
  EXPECT_EQ(*check.DecodedBytes(info), picture->pixels.size() * 4);
}

}  // namespace
}  // namespace tavrel::platform
