#include "pages/page_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/file.h"
#include "base/path.h"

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

// The whole file in one read into a string of its size and one byte more,
// for a last line's blank, where base::ReadFile grows its string as it goes.
// Any failure is left to base::ReadFile, which reads the file again and
// reports it as everywhere.
std::string ReadWhole(std::string_view path) {
  const std::string native = base::NativePath(path);
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return base::ReadFile(path);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return base::ReadFile(path);
  }
  std::string bytes;
  const auto size = static_cast<std::size_t>(st.st_size);
  bytes.reserve(size + 1);
  bytes.resize(size);
  std::size_t done = 0;
  for (;;) {
    char* into = bytes.data() + done;
    std::size_t want = bytes.size() - done;
    char probe;
    // At the expected end, one byte more tells whether the file grew.
    if (want == 0) {
      into = &probe;
      want = 1;
    }
    const ssize_t n = ::read(fd, into, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return base::ReadFile(path);
    }
    if (n == 0) break;
    if (into == &probe) {
      bytes.resize(done + done / 2 + 4096);
      bytes[done] = probe;
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(done);
  return bytes;
}

}  // namespace

void LineEndsToBlanks(std::string& bytes) { RewriteLineEnds(bytes, true); }
void DropLineEnds(std::string& bytes) { RewriteLineEnds(bytes, false); }

std::string ReadPageText(std::string_view path) {
  std::string text = ReadWhole(path);
  LineEndsToBlanks(text);
  return text;
}

std::string ReadTemplateText(std::string_view path) {
  std::string text = ReadWhole(path);
  DropLineEnds(text);
  return text;
}

}  // namespace tavrel::pages
