#pragma once

#include <string>
#include <string_view>

namespace tavrel::favourites {

// The title a line gives: the text between its first "=" and its first ";",
// empty when ";" does not stand after "=" (or either is missing), cut to 255
// bytes, nothing trimmed.
std::string TitleOfLine(std::string_view line);

// Reads the file line by line from the start; the first line that contains
// "title" (ASCII letters in any case) gives the title, and reading stops
// there. No such line: empty. A file that cannot be opened also gives an
// empty title (the add goes on with the record it has filled).
std::string LookUpTitle(const std::string& file_name);

}  // namespace tavrel::favourites
