#include "base/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/cp1251.h"
#include "base/error.h"
#include "base/path.h"

namespace tavrel::base {
namespace {

// The reason part of a message. strerror() follows the user's locale and may
// answer in UTF-8, which a Windows-1251 message cannot carry.
std::string Reason(int err) {
  switch (err) {
    case ENOENT: return W("файл не найден");
    case ENOTDIR: return W("папка не найдена");
    case EACCES:
    case EPERM: return W("нет доступа");
    case EISDIR: return W("это папка");
    case ENOSPC: return W("нет места на диске");
    case EROFS: return W("диск только для чтения");
    default: break;
  }
  if (const char* text = strerrordesc_np(err)) return text;
  return "errno " + std::to_string(err);
}

[[noreturn]] void Fail(const char* what_utf8, std::string_view path, int err) {
  throw IoError(W(what_utf8) + DisplayPath(path) + ": " + Reason(err));
}

class Fd final {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closing can report a failed delayed write, so the writer checks it.
  int Close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

// O_NONBLOCK so that a FIFO under a course file name cannot hang the open;
// anything but a regular file is refused before it is read.
int OpenRegular(std::string_view path, int access = O_RDONLY) {
  const std::string native = NativePath(path);
  const int fd = ::open(native.c_str(), access | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) Fail("Не удалось открыть файл ", path, errno);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    Fail("Не удалось открыть файл ", path, err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    if (S_ISDIR(st.st_mode)) Fail("Не удалось открыть файл ", path, EISDIR);
    throw IoError(W("Не удалось открыть файл ") + DisplayPath(path) + W(": это не файл"));
  }
  return fd;
}

// Up to `limit` bytes from the current position.
std::string ReadUpTo(int fd, std::string_view path, std::size_t limit) {
  std::string out;
  char buffer[65536];
  while (out.size() < limit) {
    const std::size_t want = std::min(sizeof buffer, limit - out.size());
    const ssize_t n = ::read(fd, buffer, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("Не удалось прочитать файл ", path, errno);
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

// Writes the temp file and renames it over the target; 0 or the errno of the
// step that failed.
int FillAndReplace(Fd& fd, const std::string& temp, const std::string& target,
                   std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  // mkstemp creates 0600; the files we replace are ordinary readable files.
  if (::fchmod(fd.get(), 0644) != 0) return errno;
  // Without it a power cut soon after the rename may leave an empty file.
  if (::fsync(fd.get()) != 0) return errno;
  if (fd.Close() != 0) return errno;
  if (::rename(temp.c_str(), target.c_str()) != 0) return errno;
  return 0;
}

}  // namespace

std::string ReadFile(std::string_view path) {
  Fd fd(OpenRegular(path));
  return ReadUpTo(fd.get(), path, std::string::npos);
}

std::string ReadFilePrefix(std::string_view path, std::size_t size, Access access) {
  Fd fd(OpenRegular(path, access == Access::ReadWrite ? O_RDWR : O_RDONLY));
  std::string out = ReadUpTo(fd.get(), path, size);
  if (out.size() < size) {
    throw IoError(W("Файл ") + DisplayPath(path) + W(" короче ") + std::to_string(size) + W(" байт"));
  }
  return out;
}

std::vector<std::string> ReadLines(std::string_view path) {
  const std::string text = ReadFile(path);
  std::vector<std::string> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines.emplace_back(text, start, i - start);
    i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  if (start < text.size()) lines.emplace_back(text, start, std::string::npos);
  return lines;
}

void WriteFileAtomic(std::string_view path, std::string_view bytes) {
  const std::string native = NativePath(path);
  const std::size_t slash = native.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : native.substr(0, slash + 1);
  const std::string name = native.substr(slash == std::string::npos ? 0 : slash + 1);
  if (name.empty() || name == "." || name == "..") Fail("Не удалось записать файл ", path, EISDIR);

  // Kept well under NAME_MAX so that a long target name still gets a temp file.
  std::string temp = folder + "." + name.substr(0, 200) + ".XXXXXX";
  Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) Fail("Не удалось записать файл ", path, errno);

  if (const int err = FillAndReplace(fd, temp, native, bytes); err != 0) {
    ::unlink(temp.c_str());
    Fail("Не удалось записать файл ", path, err);
  }
}

void CopyFileAtomic(std::string_view from, std::string_view to) {
  WriteFileAtomic(to, ReadFile(from));
}

bool FolderWritable(std::string_view path) {
  // access() also answers for root, for whom a read-only medium (EROFS) or
  // an immutable folder (EPERM) still refuses writes.
  return ::access(NativePath(path).c_str(), W_OK | X_OK) == 0;
}

}  // namespace tavrel::base
