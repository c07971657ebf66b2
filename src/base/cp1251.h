#pragma once

#include <optional>
#include <string>
#include <string_view>

// The Windows-1251 code page, our own table: no locale, no ICU.
namespace tavrel::base {

// Lower-cases A..Z only; every other byte stays as it is.
// Inline: the page scans call it for every byte they compare.
inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
std::string LowerAscii(std::string_view text);

// Lower/upper case for ASCII and the Cyrillic letters of the code page
// (А..Я <-> а..я, Ё <-> ё, and the Ukrainian and Belarusian letters).
char Lower1251(char c);
char Upper1251(char c);
std::string Lower1251(std::string_view text);
std::string Upper1251(std::string_view text);

// Windows-1251 bytes to UTF-8. The one unassigned byte (0x98) becomes U+FFFD.
std::string ToUtf8(std::string_view cp1251);

// UTF-8 to Windows-1251; nothing when the text is not valid UTF-8 or holds a
// character the code page does not have.
std::optional<std::string> FromUtf8(std::string_view utf8);

// For literals of the program, written in UTF-8 in the source. Throws
// std::logic_error for a character the code page lacks: a programming fault.
std::string W(std::string_view utf8);

}  // namespace tavrel::base
