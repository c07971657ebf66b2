#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A course page written in UTF-8, as an author or another tool wrote it,
// made into the Windows-1251 page the program prepares: its lines are joined
// with blanks, its links counted from data\ and its header read from the
// first "<?" block, so whatever those rules would break is rewritten here.
namespace tavrel::authoring {

// What a page is to the program decides which rules apply: a page has a
// name of its own (links, header); a fragment (include, template) is joined
// into other pages and keeps its links as written.
enum class Role { Page, Fragment };

enum class Change : std::size_t {
  Reference,        // a character outside Windows-1251 written as a reference or escape
  Charset,          // a charset declaration set to windows-1251
  Prolog,           // an XML prolog dropped
  Header,           // a header added from <title>
  LineEnd,          // a line end kept inside <pre>, <textarea> or a script template
  ScriptComment,    // a "//" comment of a script made a block comment
  Fragment,         // a bare "#fragment" link given the page's own name
  RelativeLink,     // a link relative to a page in a sub-folder counted from data\ again
  ScriptSemicolon,  // a ";" where a script's line end ended a statement
};
inline constexpr std::size_t kChangeKinds = 9;
// How a report names a kind of change, in the plural ("3 charset declarations").
std::string_view ChangeName(Change change);

struct ImportedPage {
  std::string bytes;  // Windows-1251
  std::array<std::size_t, kChangeKinds> changes{};
  // Things left as written that the author should know of (UTF-8), each
  // with its line.
  struct Note {
    std::size_t line;
    std::string text;
  };
  std::vector<Note> notes;
};

// Where no reference can stand (script code, an invalid byte). Line and
// column count from 1, columns in characters.
class ImportError : public std::runtime_error {
 public:
  ImportError(std::size_t line, std::size_t column, const std::string& text)
      : std::runtime_error(text), line_(line), column_(column) {}
  std::size_t line() const { return line_; }
  std::size_t column() const { return column_; }

 private:
  std::size_t line_;
  std::size_t column_;
};

// page_path: the page's name relative to data\, "/" between folders
// (guide/intro.html). A leading UTF-8 byte order mark is dropped.
ImportedPage ImportPage(std::string_view utf8, std::string_view page_path, Role role);

// Any other text file of a course: a style sheet takes CSS escapes, pattern
// pieces (HTML) references, and plain text neither, so there a character
// outside Windows-1251 is an ImportError. Line ends stay as they are.
enum class TextKind { Plain, StyleSheet, HtmlPieces };
ImportedPage EncodeText(std::string_view utf8, TextKind kind);

}  // namespace tavrel::authoring
