#include "skin/config_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tavrel::skin {

namespace {

std::int32_t WordAt(std::string_view bytes, std::size_t i) {
  std::uint32_t u = 0;
  for (int b = 3; b >= 0; --b) {
    u = (u << 8) | static_cast<unsigned char>(bytes[i * 4 + static_cast<std::size_t>(b)]);
  }
  return static_cast<std::int32_t>(u);
}

// The square root rounded to the nearest integer, ties to the even one. An
// integer v never has sqrt(v) = k + 1/2 (v would be k*k + k + 1/4), so there
// is no tie to break; the integer checks below correct the double's rounding.
std::uint32_t RoundedSqrt(std::uint32_t v) {
  auto r = static_cast<std::uint64_t>(std::llround(std::sqrt(static_cast<double>(v))));
  // r is nearest iff (2r-1)^2 <= 4v < (2r+1)^2.
  const std::uint64_t four_v = 4ull * v;
  while (r > 0 && four_v < (2 * r - 1) * (2 * r - 1)) --r;
  while (four_v >= (2 * r + 1) * (2 * r + 1)) ++r;
  return static_cast<std::uint32_t>(r);
}

}  // namespace

TDovDecoded DecodeConfig(std::string_view bytes) {
  TDovDecoded lines;
  std::string current;
  const std::size_t words = std::min(kConfigWords, bytes.size() / 4);
  for (std::size_t i = 0; i < words; ++i) {
    // Wrapping 32-bit arithmetic, done unsigned to stay defined.
    const std::uint32_t v =
        static_cast<std::uint32_t>(WordAt(bytes, i)) - 13u - 17u * static_cast<std::uint32_t>(i);
    if (static_cast<std::int32_t>(v) >= 1) {
      current.push_back(static_cast<char>(RoundedSqrt(v) & 0xFFu));
    } else if (!current.empty()) {
      lines.push_back(std::move(current));
      current.clear();
    }
  }
  return lines;
}

std::int32_t EncodeConfigChar(unsigned char c, std::size_t i) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(c) * c + 17u * i + 13u);
}

bool EncodeConfig(const std::vector<std::string>& lines, std::string& file) {
  std::size_t needed = 0;
  for (const auto& line : lines) needed += line.size() + 1;
  if (needed > kConfigWords) return false;
  file.assign(kConfigFileSize, '\0');
  std::size_t i = 0;
  auto put = [&](std::int32_t w) {
    const auto u = static_cast<std::uint32_t>(w);
    for (int b = 0; b < 4; ++b)
      file[i * 4 + static_cast<std::size_t>(b)] = static_cast<char>((u >> (8 * b)) & 0xFFu);
    ++i;
  };
  for (const auto& line : lines) {
    for (unsigned char c : line) put(EncodeConfigChar(c, i));
    // A word that decodes to exactly 0: a line end.
    put(static_cast<std::int32_t>(17u * i + 13u));
  }
  // The zero words after the text decode to negative values: line ends.
  return true;
}

}  // namespace tavrel::skin
