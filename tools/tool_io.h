#pragma once

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "command.h"

// What every command needs: argument splitting, files named on the command
// line, stdout, and the UTF-8 boundary with its messages.
namespace tavrel::tool {

// Bad input, reported as "tavrel-tool: <text>" with exit code 1. UTF-8 text.
class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ParsedArgs {
  std::vector<std::string_view> positional;
  std::vector<std::string_view> options;
  bool Has(std::string_view option) const;
};

// An error of the core (Windows-1251, Russian, for the learner) as the tool
// says it: in English, from the data the error keeps.
Failure FailureOf(const std::exception& error);

// Input quoted in a message, cut to a readable length: a file name or path
// keeps its head and its end, any other value its head.
std::string ShownName(std::string_view utf8_name);
std::string QuotedInput(std::string_view utf8_value);

// Course text (Windows-1251) for one line of a listing or a message: UTF-8,
// with control characters escaped as \xNN so that one entry stays on one line.
std::string OneLine(std::string_view cp1251);

// The course folder named on the command line as the program has its
// application folder: absolute and normalised, the system's own bytes,
// ending with "/". A Failure when it is empty or missing.
std::string CourseFolder(std::string_view course);

// Splits options ("--x") from the other arguments; "--" ends the options.
// Nothing when an option is not among the known ones.
std::optional<ParsedArgs> ParseArgs(const Args& args, std::initializer_list<std::string_view> known);

// True when any argument before "--" asks for help.
bool WantsHelp(const Args& args);

// Files named on the command line, in the terminal's UTF-8. They go through
// the same path rules as the program's own files. Anything but a regular file
// is a Failure that says what stands there ("is a directory", "is a FIFO").
std::string ReadInputFile(std::string_view name);
std::vector<std::string> ReadInputLines(std::string_view name);
// Exactly `size` bytes from the start; a shorter file is a Failure that says
// how long it is.
std::string ReadInputPrefix(std::string_view name, std::size_t size, std::string_view what);
// Written whole or not at all, by the program's rule for the learner's files;
// what killed writers left in the same folder is removed first.
void WriteOutputFile(std::string_view name, std::string_view bytes);

// Writes to stdout and flushes; a failed write is a Failure.
void WriteStdout(std::string_view bytes);

// A leading UTF-8 byte order mark, which editors on Windows like to add, has
// no Windows-1251 code; it is dropped rather than refused.
std::string_view StripUtf8Bom(std::string_view text);

// UTF-8 to Windows-1251 with line ends kept. A Failure names the file, the
// line (counted from first_line), the column and the character or byte.
std::string Utf8To1251(std::string_view utf8, std::string_view file, std::size_t first_line = 1);

// Windows-1251 to UTF-8. The one unassigned byte, 0x98, is a Failure rather
// than a silent replacement character.
std::string Cp1251ToUtf8(std::string_view text, std::string_view file, std::size_t first_line = 1);

}  // namespace tavrel::tool
