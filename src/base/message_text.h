#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Input quoted in a message is cut to a readable length: a box or a terminal
// line that holds megabytes of a damaged file helps nobody.
namespace tavrel::base {

// About how many characters of a quoted input a message shows.
inline constexpr std::size_t kQuoteLimit = 100;
// Paths get more room: a course folder alone often takes half of 100.
inline constexpr std::size_t kPathQuoteLimit = 160;

// Windows-1251 text: at most `limit` characters, else the first ones and "…".
std::string CutForMessage(std::string_view cp1251, std::size_t limit = kQuoteLimit);

// A path keeps its head and its end (the file name matters most), with "…"
// between them; Windows-1251.
std::string CutPathForMessage(std::string_view cp1251_path, std::size_t limit = kPathQuoteLimit);

// The same for UTF-8 text (the tool's terminal): counted in characters, cut
// only between them, "..." as the mark.
std::string CutUtf8ForMessage(std::string_view utf8, std::size_t limit = kQuoteLimit);
std::string CutUtf8PathForMessage(std::string_view utf8_path, std::size_t limit = kPathQuoteLimit);

}  // namespace tavrel::base
