#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The texts page preparation reads, each built in one pass over the file's
// bytes. A line ends at CR LF, LF or CR, as base::ReadLines has it.
namespace tavrel::pages {

// Pages and include files: every line followed by one blank (the line end
// becomes the blank; a last line without one gets one).
std::string ReadPageText(std::string_view path);

// Templates: the lines with nothing between them.
std::string ReadTemplateText(std::string_view path);

// The same on bytes already read.
void LineEndsToBlanks(std::string& bytes);
void DropLineEnds(std::string& bytes);

}  // namespace tavrel::pages
