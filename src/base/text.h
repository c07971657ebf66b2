#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Text helpers shared by every subsystem. Positions are 1-based, 0 = absent,
// as the course formats count them.
namespace tavrel::base {

// 1-based position of the first occurrence of needle in text; 0 when absent
// or when needle is empty.
std::size_t Pos(std::string_view needle, std::string_view text);
bool Contains(std::string_view text, std::string_view needle);

// The substring of count bytes beginning at the 1-based index, clamped to the
// text; an index below 1 counts from 1, a count below 1 gives "".
std::string Copy(std::string_view text, long long index, long long count);

// While pattern occurs, replace its first occurrence (searching again from the
// start each time). Computed in one pass, with the same result. An empty
// pattern changes nothing; a replacement that holds its own pattern is
// replaced once per occurrence, so the call always ends.
std::string ReplaceAll(std::string_view text, std::string_view pattern, std::string_view replacement);

// Blanks and control characters (bytes 0x00..0x20) off both ends / one end.
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);

// The integer rule of the configuration: the value is cut to max_length bytes
// first; then blanks before the number, an optional sign, decimal digits and
// nothing else, within 32 bits. Nothing when the value does not fit the rule.
std::optional<std::int32_t> ParseInt(std::string_view value, std::size_t max_length = std::string_view::npos);

// ParseInt that throws ConvertError with the value (cut to max_length), for
// the places where a bad number escapes to the general error report.
std::int32_t StrToInt(std::string_view value, std::size_t max_length = std::string_view::npos);

}  // namespace tavrel::base
