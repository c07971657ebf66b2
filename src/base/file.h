#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// File access for the core. Names are paths as the course builds them
// (see path.h); failures throw IoError with a text naming the file.
namespace tavrel::base {

// The whole file.
std::string ReadFile(std::string_view path);

// ReadWrite opens the file as a store that is later rewritten does, so a
// file that cannot be written fails already here.
enum class Access { Read, ReadWrite };

// Exactly `size` bytes from the start; IoError when the file is shorter.
std::string ReadFilePrefix(std::string_view path, std::size_t size, Access access = Access::Read);

// A text file line by line, as a text reader sees it: a line ends at CR LF,
// LF or CR; the line end is not part of the line; a file that ends with a line
// end has no empty last line; an empty file has no lines.
std::vector<std::string> ReadLines(std::string_view path);

// Writes the bytes to a temporary file in the same folder and renames it over
// the target, so a failure never leaves a half-written file.
void WriteFileAtomic(std::string_view path, std::string_view bytes);

// Copies a file the same way (temporary file, then rename).
void CopyFileAtomic(std::string_view from, std::string_view to);

// True when files can be created in the folder: it exists, its medium is
// not read-only and this process may write there.
bool FolderWritable(std::string_view path);

}  // namespace tavrel::base
