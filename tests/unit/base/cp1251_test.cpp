#include "base/cp1251.h"

#include <iconv.h>

#include <clocale>
#include <cwchar>
#include <cwctype>
#include <optional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace tavrel::base {
namespace {

std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }

// The C library's view of one Windows-1251 byte, as UTF-8.
std::optional<std::string> IconvToUtf8(int b) {
  iconv_t cd = iconv_open("UTF-8", "WINDOWS-1251");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  char in[1] = {static_cast<char>(b)};
  char out[8] = {};
  char* in_ptr = in;
  char* out_ptr = out;
  std::size_t in_left = 1;
  std::size_t out_left = sizeof out;
  const std::size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1)) return std::nullopt;
  return std::string(out, sizeof out - out_left);
}

TEST(Cp1251Table, everyHighByte_matchesIconv) {
  ASSERT_TRUE(IconvToUtf8('A').has_value()) << "iconv lacks WINDOWS-1251";
  for (int b = 0x80; b <= 0xFF; ++b) {
    if (b == 0x98) continue;
    const auto expected = IconvToUtf8(b);
    ASSERT_TRUE(expected.has_value()) << "byte " << b;
    EXPECT_EQ(ToUtf8(Byte(b)), *expected) << "byte " << b;
  }
}

TEST(Cp1251Table, everyByteButUnassigned_roundTrips) {
  for (int b = 0x00; b <= 0xFF; ++b) {
    if (b == 0x98) continue;
    EXPECT_EQ(FromUtf8(ToUtf8(Byte(b))), Byte(b)) << "byte " << b;
  }
  EXPECT_EQ(ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Cp1251Table, unassignedByte_becomesReplacementCharacterAndNothingMapsBack) {
  EXPECT_EQ(ToUtf8("x\x98y"), "x\xEF\xBF\xBDy");
  EXPECT_EQ(FromUtf8("\xEF\xBF\xBD"), std::nullopt);
}

TEST(Cp1251Utf8, russianText_convertsBothWays) {
  const std::string utf8 = "Привет, Ёжик! №5 «цитата» – €";
  const std::string cp =
      "\xCF\xF0\xE8\xE2\xE5\xF2, \xA8\xE6\xE8\xEA! \xB9"
      "5 \xAB\xF6\xE8\xF2\xE0\xF2\xE0\xBB \x96 \x88";
  EXPECT_EQ(FromUtf8(utf8), cp);
  EXPECT_EQ(ToUtf8(cp), utf8);
}

TEST(Cp1251Utf8, malformedOrForeignInput_isRejected) {
  const char* const cases[] = {
      "\xC0\xAF",          // overlong "/"
      "\xC1\xBF",          // overlong two-byte
      "\xE0\x80\xAF",      // overlong three-byte
      "\xF0\x80\x80\xAF",  // overlong four-byte
      "\xED\xA0\x80",      // surrogate
      "\xED\xBF\xBF",      // surrogate
      "\xD0",              // cut after the lead byte
      "ab\xE2\x80",        // cut inside a sequence at the end
      "\xD0"
      "a",     // lead byte followed by ASCII
      "\x80",  // lone continuation byte
      "\xFF",
      "\xF4\x90\x80\x80",  // past U+10FFFF
      "\xC3\xA9",          // e acute: not in the code page
      "\xF0\x9F\x98\x80",  // emoji
      "\xE4\xB8\xAD",      // CJK
  };
  for (const char* c : cases)
    EXPECT_EQ(FromUtf8(c), std::nullopt) << "input " << testing::PrintToString(std::string(c));
  EXPECT_EQ(FromUtf8(""), "");
}

TEST(Cp1251Literal, convertibleLiteral_givesBytesAndForeignOneThrows) {
  EXPECT_EQ(W("Ёж"), "\xA8\xE6");
  EXPECT_THROW(W("caf\xC3\xA9"), std::logic_error);
  EXPECT_THROW(W("\xD0"), std::logic_error);
}

TEST(Cp1251Case, lowerAscii_changesOnlyLatinCapitals) {
  for (int b = 0; b <= 0xFF; ++b) {
    const char c = static_cast<char>(b);
    const char expected = (b >= 'A' && b <= 'Z') ? static_cast<char>(b + 32) : c;
    EXPECT_EQ(LowerAscii(c), expected) << "byte " << b;
  }
  EXPECT_EQ(LowerAscii("AbZ\xC0\xA8"), "abz\xC0\xA8");
}

// Decodes the UTF-8 form of one byte with the C library under C.UTF-8.
wint_t CodeOf(int b) {
  const std::string utf8 = ToUtf8(Byte(b));
  std::mbstate_t state{};
  wchar_t wc = 0;
  const std::size_t n = std::mbrtowc(&wc, utf8.data(), utf8.size(), &state);
  return n == utf8.size() || (b == 0 && n == 0) ? static_cast<wint_t>(wc) : WEOF;
}

// Expected case mapping of a byte: the C library's mapping of its character
// when the page holds the result, else the byte itself.
int Mapped(int b, wint_t (*map)(wint_t)) {
  const wint_t target = map(CodeOf(b));
  for (int t = 0; t <= 0xFF; ++t) {
    if (t != 0x98 && CodeOf(t) == target) return t;
  }
  return b;
}

class Cp1251CaseUnicode : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::setlocale(LC_CTYPE, nullptr);
    saved_ = old != nullptr ? old : "C";
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  }
  void TearDown() override { std::setlocale(LC_CTYPE, saved_.c_str()); }

 private:
  std::string saved_;
};

TEST_F(Cp1251CaseUnicode, everyByte_followsUnicodeCaseMapping) {
  ASSERT_EQ(CodeOf(0xC0), 0x0410u);
  int letters = 0;
  for (int b = 0; b <= 0xFF; ++b) {
    if (b == 0x98) continue;
    const int lower = Mapped(b, [](wint_t c) { return std::towlower(c); });
    const int upper = Mapped(b, [](wint_t c) { return std::towupper(c); });
    EXPECT_EQ(static_cast<unsigned char>(Lower1251(static_cast<char>(b))), lower) << "byte " << b;
    EXPECT_EQ(static_cast<unsigned char>(Upper1251(static_cast<char>(b))), upper) << "byte " << b;
    if (lower != b || upper != b) ++letters;
  }
  // 26 + 32 Latin and Russian pairs, 15 further Cyrillic pairs.
  EXPECT_EQ(letters, 2 * (26 + 32 + 15));
}

TEST(Cp1251Case, stringForms_mapEveryByte) {
  EXPECT_EQ(Lower1251(W("ПрИвЕт ЁЖ Ї І Ґ Ў QZ")), W("привет ёж ї і ґ ў qz"));
  EXPECT_EQ(Upper1251(W("привет ёж ї і ґ ў qz")), W("ПРИВЕТ ЁЖ Ї І Ґ Ў QZ"));
  EXPECT_EQ(Lower1251(W("№«»µ")), W("№«»µ"));
}

}  // namespace
}  // namespace tavrel::base
