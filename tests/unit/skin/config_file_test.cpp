#include "skin/config_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace tavrel::skin {
namespace {

// A file image from words at chosen positions; every other word is zero.
class Words {
 public:
  Words() : bytes_(kConfigFileSize, '\0') {}
  Words& Set(std::size_t i, std::int32_t w) {
    const auto u = static_cast<std::uint32_t>(w);
    for (int b = 0; b < 4; ++b) bytes_[i * 4 + b] = static_cast<char>((u >> (8 * b)) & 0xFF);
    return *this;
  }
  // The word that decodes to v at position i.
  Words& SetDecoded(std::size_t i, std::int64_t v) {
    return Set(i,
               static_cast<std::int32_t>(static_cast<std::uint32_t>(v + 13 + 17 * static_cast<std::int64_t>(i))));
  }
  Words& SetChar(std::size_t i, unsigned char c) { return SetDecoded(i, c * c); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

TEST(DecodeConfig, charactersAndLineEnds_handComputedWords) {
  // "Ab" then a line end, "c", a line end: c*c + 17*i + 13.
  Words w;
  w.Set(0, 65 * 65 + 0 + 13).Set(1, 98 * 98 + 17 + 13).Set(2, 17 * 2 + 13).Set(3, 99 * 99 + 17 * 3 + 13);
  EXPECT_EQ(DecodeConfig(w.bytes()), (TDovDecoded{"Ab", "c"}));
}

TEST(DecodeConfig, squareRootRoundsToNearest) {
  // sqrt(4290) = 65.498..., sqrt(4291) = 65.506...; (65.5)^2 = 4290.25 lies between.
  struct Case {
    std::int64_t v;
    char expected;
  };
  const Case cases[] = {{4290, 65}, {4291, 66}, {1, 1}, {2, 1}, {3, 2}, {6, 2}, {7, 3}, {4225, 65}};
  for (const Case& c : cases) {
    Words w;
    w.SetDecoded(5, c.v);
    EXPECT_EQ(DecodeConfig(w.bytes()), (TDovDecoded{std::string(1, c.expected)})) << "v=" << c.v;
  }
}

TEST(DecodeConfig, largeValues_keepLowEightBitsOfTheRoot) {
  Words w;
  // sqrt(65536 + 256*2 + 1) = 257 -> low byte 1; INT32_MIN - 13 wraps to
  // 2147483635, root 46341 = 181 * 256 + 5.
  w.SetDecoded(0, 257 * 257).Set(1, INT32_MIN);
  EXPECT_EQ(DecodeConfig(w.bytes()), (TDovDecoded{std::string("\x01\x05", 2)}));
}

TEST(DecodeConfig, zeroAndNegativeWordsAreLineEnds_noEmptyLines) {
  Words w;
  w.SetChar(0, 'x').Set(1, 0).Set(2, -5).SetDecoded(3, 0).SetDecoded(4, -1000).SetChar(5, 'y');
  w.Set(6, 0);
  EXPECT_EQ(DecodeConfig(w.bytes()), (TDovDecoded{"x", "y"}));
}

TEST(DecodeConfig, allLineEnds_giveNoLines) { EXPECT_TRUE(DecodeConfig(Words().bytes()).empty()); }

TEST(DecodeConfig, lineOpenAfterLastDecodedWord_isDropped) {
  Words w;
  w.SetChar(9990, 'a').SetDecoded(9991, 0);    // complete line "a"
  w.SetChar(9999, 'b').SetChar(10000, 'c');    // still open at w[10000]
  w.SetDecoded(10001, 0).SetChar(10002, 'z');  // never seen
  EXPECT_EQ(DecodeConfig(w.bytes()), (TDovDecoded{"a"}));
}

TEST(EncodeConfig, roundTripsEveryByteValue) {
  std::vector<std::string> lines;
  std::string all;
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  lines.push_back(all);
  lines.push_back("second");
  std::string file;
  ASSERT_TRUE(EncodeConfig(lines, file));
  EXPECT_EQ(file.size(), kConfigFileSize);
  EXPECT_EQ(DecodeConfig(file), lines);
}

TEST(EncodeConfig, capacityIsTenThousandAndOneWords) {
  std::string file;
  EXPECT_TRUE(EncodeConfig({std::string(10000, 'a')}, file));
  EXPECT_EQ(DecodeConfig(file), (TDovDecoded{std::string(10000, 'a')}));
  EXPECT_FALSE(EncodeConfig({std::string(10001, 'a')}, file));
}

}  // namespace
}  // namespace tavrel::skin
