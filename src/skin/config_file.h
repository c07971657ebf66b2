#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The encoded settings.cfg: 100,001 little-endian 32-bit words, of which
// w[0]..w[10000] carry one character or one line end each.
namespace tavrel::skin {

inline constexpr std::size_t kConfigFileSize = 400004;
inline constexpr std::size_t kConfigWords = 10001;

// The decoded lines of the configuration, in file order.
using TDovDecoded = std::vector<std::string>;

// Decodes the first kConfigFileSize bytes (the caller makes sure there are
// that many; fewer is an input/output failure). Empty lines never appear; a
// line still open after w[10000] is dropped.
TDovDecoded DecodeConfig(std::string_view bytes);

// The word that stores character c (1..255) at position i.
std::int32_t EncodeConfigChar(unsigned char c, std::size_t i);

// Encodes lines (Windows-1251, no line ends inside) into a whole file of
// kConfigFileSize bytes, each line followed by a line-end word. Returns false
// when the text does not fit in kConfigWords words.
bool EncodeConfig(const std::vector<std::string>& lines, std::string& file);

}  // namespace tavrel::skin
