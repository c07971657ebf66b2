#include "check/page_text.h"

#include <cstring>

#include "base/folder_scan.h"
#include "base/url.h"
#include "tool_io.h"

namespace tavrel::tool {

Text ReadPageText(const std::string& native) {
  // The read neither blocks nor opens anything but a regular file: a FIFO
  // put in the file's place since the listing must not hold the check.
  std::string bytes;
  switch (base::ReadNativeFileSteps(native, bytes).step) {
    case base::ReadStep::Done:
      break;
    case base::ReadStep::Open:
      throw Failure("cannot be opened");
    case base::ReadStep::NotRegular:
      throw Failure("is not a regular file");
    case base::ReadStep::Read:
      throw Failure("cannot be read");
  }
  // The lines joined by one blank each, as SplitLines and a join would give
  // them, in place: every line end (CR LF, LF or CR) becomes one blank.
  Text t;
  std::size_t w = 0;
  const std::size_t n = bytes.size();
  const bool unterminated = n > 0 && bytes[n - 1] != '\r' && bytes[n - 1] != '\n';
  if (n > 0) t.line_starts.push_back(0);
  // The next CR and the next LF, each found by memchr and kept until passed.
  char* const b = bytes.data();
  const auto find = [&](char c, std::size_t from) {
    const void* at = from < n ? std::memchr(b + from, c, n - from) : nullptr;
    return at == nullptr ? n : static_cast<std::size_t>(static_cast<const char*>(at) - b);
  };
  std::size_t next_cr = find('\r', 0);
  std::size_t next_lf = find('\n', 0);
  for (std::size_t i = 0; i < n;) {
    const std::size_t end = std::min(next_cr, next_lf);
    if (w != i) std::memmove(b + w, b + i, end - i);
    w += end - i;
    if (end == n) break;
    i = end + ((b[end] == '\r' && end + 1 < n && b[end + 1] == '\n') ? 2 : 1);
    b[w++] = ' ';
    if (next_cr < i) next_cr = find('\r', i);
    if (next_lf < i) next_lf = find('\n', i);
    if (i < n) t.line_starts.push_back(w);
  }
  bytes.resize(w);
  if (unterminated) bytes += ' ';
  if (t.line_starts.empty()) t.line_starts.push_back(0);
  t.text = std::move(bytes);
  return t;
}

std::string EngineAddress(std::string_view link) {
  const std::size_t hash = link.find('#');
  const std::string_view before = link.substr(0, hash);
  const std::size_t query = before.find('?');
  std::string out = base::DecodeUrlComponent(before.substr(0, query));
  if (query != std::string_view::npos) out += before.substr(query);
  if (hash != std::string_view::npos) out += "#" + base::DecodeUrlComponent(link.substr(hash + 1));
  return out;
}

}  // namespace tavrel::tool
