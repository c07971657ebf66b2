#include "base/cp1251.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace tavrel::base {
namespace {

constexpr char32_t kUnassigned = 0xFFFD;

// Bytes 0x80..0xFF; the lower half is ASCII.
// Sixteen to a row, as the code page's charts show them.
// clang-format off
constexpr std::array<char16_t, 128> kHighHalf = {
    // 0x80
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    // 0x90
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    // 0xA0
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    // 0xB0
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    // 0xC0
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    // 0xD0
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    // 0xE0
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    // 0xF0
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};
// clang-format on

// Upper/lower pairs outside the regular blocks A..Z and 0xC0..0xFF.
// clang-format off
constexpr std::array<std::pair<unsigned char, unsigned char>, 15> kOddPairs = {{
    {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D},
    {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4},
    {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE},
}};
// clang-format on

struct CaseTables {
  std::array<unsigned char, 256> lower{};
  std::array<unsigned char, 256> upper{};
};

constexpr CaseTables MakeCaseTables() {
  CaseTables t;
  for (int b = 0; b < 256; ++b) {
    t.lower[b] = static_cast<unsigned char>(b);
    t.upper[b] = static_cast<unsigned char>(b);
  }
  for (int b = 'A'; b <= 'Z'; ++b) {
    t.lower[b] = static_cast<unsigned char>(b + 32);
    t.upper[b + 32] = static_cast<unsigned char>(b);
  }
  for (int b = 0xC0; b <= 0xDF; ++b) {
    t.lower[b] = static_cast<unsigned char>(b + 32);
    t.upper[b + 32] = static_cast<unsigned char>(b);
  }
  for (const auto& [up, low] : kOddPairs) {
    t.lower[up] = low;
    t.upper[low] = up;
  }
  return t;
}

constexpr CaseTables kCase = MakeCaseTables();

struct Reverse {
  char16_t code;
  unsigned char byte;
};

// Sorted by code point for a binary search; 0x98 is left out so that no
// character (U+FFFD included) turns into it.
constexpr std::array<Reverse, 127> MakeReverse() {
  std::array<Reverse, 127> r{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
    if (kHighHalf[i] == kUnassigned) continue;
    r[n++] = {kHighHalf[i], static_cast<unsigned char>(0x80 + i)};
  }
  std::sort(r.begin(), r.end(), [](const Reverse& a, const Reverse& b) { return a.code < b.code; });
  return r;
}

constexpr std::array<Reverse, 127> kReverse = MakeReverse();

std::optional<unsigned char> ByteFor(char32_t code) {
  if (code < 0x80) return static_cast<unsigned char>(code);
  auto it = std::lower_bound(kReverse.begin(), kReverse.end(), code,
                             [](const Reverse& r, char32_t c) { return r.code < c; });
  if (it == kReverse.end() || it->code != code) return std::nullopt;
  return it->byte;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// One strictly well-formed UTF-8 sequence at text[i]; advances i. Nothing for
// overlong forms, surrogates, values past U+10FFFF and cut-off sequences.
std::optional<char32_t> DecodeOne(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int extra = 0;
  char32_t code = 0;
  char32_t min = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    code = lead & 0x1F;
    min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    code = lead & 0x0F;
    min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    code = lead & 0x07;
    min = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() - i - 1 < static_cast<std::size_t>(extra)) return std::nullopt;
  for (int k = 1; k <= extra; ++k) {
    const auto cont = static_cast<unsigned char>(text[i + k]);
    if ((cont & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (cont & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  i += static_cast<std::size_t>(extra) + 1;
  return code;
}

}  // namespace

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

char Lower1251(char c) { return static_cast<char>(kCase.lower[static_cast<unsigned char>(c)]); }
char Upper1251(char c) { return static_cast<char>(kCase.upper[static_cast<unsigned char>(c)]); }

std::string Lower1251(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower1251(c);
  return out;
}

std::string Upper1251(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Upper1251(c);
  return out;
}

std::string ToUtf8(std::string_view cp1251) {
  std::string out;
  out.reserve(cp1251.size() * 2);
  for (char c : cp1251) {
    const auto b = static_cast<unsigned char>(c);
    AppendUtf8(out, b < 0x80 ? char32_t{b} : char32_t{kHighHalf[b - 0x80]});
  }
  return out;
}

std::optional<std::string> FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto code = DecodeOne(utf8, i);
    if (!code) return std::nullopt;
    const auto byte = ByteFor(*code);
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
  }
  return out;
}

std::string W(std::string_view utf8) {
  auto converted = FromUtf8(utf8);
  if (!converted) {
    throw std::logic_error("literal has no Windows-1251 form: " + std::string(utf8));
  }
  return std::move(*converted);
}

}  // namespace tavrel::base
