#include "pages/page_text.h"

#include <cstring>

#include "base/file.h"

namespace tavrel::pages {
namespace {

// Rewrites the bytes in place (the result is never longer): each line end is
// replaced by a blank when `blank`, dropped otherwise. The runs between line
// ends are found with memchr and moved in one piece.
void RewriteLineEnds(std::string& bytes, bool blank) {
  char* const data = bytes.data();
  const std::size_t n = bytes.size();
  // A last line without a line end still gets its blank.
  const bool open_last_line = n > 0 && data[n - 1] != '\r' && data[n - 1] != '\n';
  const auto find = [&](char c, std::size_t from) {
    const void* hit = std::memchr(data + from, c, n - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - data) : n;
  };
  std::size_t next_cr = find('\r', 0);
  std::size_t next_lf = find('\n', 0);
  std::size_t read = 0;
  std::size_t write = 0;
  while (read < n) {
    const std::size_t stop = next_cr < next_lf ? next_cr : next_lf;
    if (write != read) std::memmove(data + write, data + read, stop - read);
    write += stop - read;
    if (stop == n) break;
    read = stop + 1;
    if (data[stop] == '\r' && read < n && data[read] == '\n') ++read;
    if (blank) data[write++] = ' ';
    if (next_cr < read) next_cr = find('\r', read);
    if (next_lf < read) next_lf = find('\n', read);
  }
  bytes.resize(write);
  if (blank && open_last_line) bytes.push_back(' ');
}

}  // namespace

void LineEndsToBlanks(std::string& bytes) { RewriteLineEnds(bytes, true); }
void DropLineEnds(std::string& bytes) { RewriteLineEnds(bytes, false); }

std::string ReadPageText(std::string_view path) {
  std::string text = base::ReadFile(path);
  LineEndsToBlanks(text);
  return text;
}

std::string ReadTemplateText(std::string_view path) {
  std::string text = base::ReadFile(path);
  DropLineEnds(text);
  return text;
}

}  // namespace tavrel::pages
