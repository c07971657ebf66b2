#include "base/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/error.h"
#include "base/path.h"

namespace tavrel::base {
namespace {

constexpr std::string_view kTempMark = ".tavrel-";
constexpr std::size_t kTempRandom = 6;

class Fd final {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Reset(); }
  int get() const { return fd_; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// O_NONBLOCK so that a FIFO under a course file name cannot hang the open;
// anything but a regular file is refused before it is read.
int OpenRegular(std::string_view path, int access = O_RDONLY) {
  const std::string native = NativePath(path);
  Fd fd(::open(native.c_str(), access | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) throw IoError(IoStep::Open, std::string(path), errno);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) throw IoError(IoStep::Open, std::string(path), errno);
  if (!S_ISREG(st.st_mode)) {
    throw IoError(IoStep::NotAFile, std::string(path), S_ISDIR(st.st_mode) ? EISDIR : 0);
  }
  return fd.Release();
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
      throw IoError(IoStep::Read, std::string(path), errno);
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

std::string RandomSuffix() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char raw[kTempRandom];
  if (::getrandom(raw, sizeof raw, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof raw)) {
    // Unlikely; O_EXCL and the retries make a poor seed only slower.
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    unsigned long long seed =
        static_cast<unsigned long long>(now.tv_nsec) ^ (static_cast<unsigned long long>(::getpid()) << 20);
    for (unsigned char& c : raw) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      c = static_cast<unsigned char>(seed >> 56);
    }
  }
  std::string out;
  for (unsigned char c : raw) out += kAlphabet[c % (sizeof kAlphabet - 1)];
  return out;
}

// A fresh, locked temporary file beside the target. The lock tells a cleaner
// that the file is in use; a file the cleaner removed between our open and
// our lock is seen by its link count and replaced by another.
int CreateTemp(const std::string& folder, const std::string& name, std::string& temp, int& err) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Kept well under NAME_MAX so that a long target name still gets one.
    temp = folder + "." + name.substr(0, 200) + std::string(kTempMark) + RandomSuffix();
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (fd.get() < 0) {
      if (errno == EEXIST) continue;
      err = errno;
      return -1;
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;  // a cleaner has it
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) {
      err = errno;
      ::unlink(temp.c_str());
      return -1;
    }
    if (st.st_nlink == 0) continue;
    return fd.Release();
  }
  err = EEXIST;
  return -1;
}

// Gives the filled temp file the target's mode and renames it over the
// target; 0 or the errno of the step that failed. The rename comes before the
// close so that the lock covers the file until it has its final name.
int Replace(int fd, const std::string& temp, const std::string& target, Durability durability, WriteCalls& calls) {
  struct stat old;
  const bool replaces_file = ::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  if (replaces_file) {
    // The replaced file keeps its mode; a new one has 0666 less the umask
    // from its creation. Set-id bits are not carried over to new content.
    if (::fchmod(fd, old.st_mode & 0777) != 0) return errno;
  }
  if (durability == Durability::Learner) {
    if (calls.Sync(fd) != 0) return errno;
    return calls.Rename(temp.c_str(), target.c_str()) != 0 ? errno : 0;
  }
  // A rename over an existing file makes ext4 write the new file out at once
  // and then wait for the old one's pages on the disk when it is dropped;
  // swapping the two names and removing the old file does neither, and is
  // just as atomic for a reader. Where there is no target yet, or the file
  // system cannot swap, the plain rename does.
  if (replaces_file) {
    if (calls.Exchange(temp.c_str(), target.c_str()) == 0) {
      // The old content now; if a folder took the file's place meanwhile,
      // it goes back. A file left over is the clean-up's.
      if (::unlink(temp.c_str()) != 0 && (errno == EISDIR || errno == EPERM)) {
        calls.Exchange(temp.c_str(), target.c_str());
        return EISDIR;
      }
      return 0;
    }
    if (errno != ENOENT && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  }
  return calls.Rename(temp.c_str(), target.c_str()) != 0 ? errno : 0;
}

// After the rename: without this a power cut may bring back the old entry.
// The new file is already in place, so only a failure that may lose it
// (EIO) is reported; a file system that cannot sync folders is fine.
int SyncFolder(const std::string& folder, WriteCalls& calls) {
  Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return 0;
  if (calls.Sync(dir.get()) != 0 && errno == EIO) return EIO;
  return 0;
}

bool AllLettersOrDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

// Removes one leftover unless a writer holds it. The lock is taken on the
// open file and the name checked to be that file still, so a writer that
// renames it meanwhile loses nothing.
bool RemoveIfAbandoned(const std::string& full) {
  Fd fd(::open(full.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return false;
  struct stat held;
  if (::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode)) return false;
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return false;
  struct stat named;
  if (::lstat(full.c_str(), &named) != 0 || named.st_dev != held.st_dev || named.st_ino != held.st_ino) {
    return false;
  }
  return ::unlink(full.c_str()) == 0;
}

}  // namespace

ssize_t WriteCalls::Write(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }
int WriteCalls::Sync(int fd) { return ::fsync(fd); }
int WriteCalls::Rename(const char* from, const char* to) { return ::rename(from, to); }
int WriteCalls::Exchange(const char* from, const char* to) {
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE);
}

std::string ReadFile(std::string_view path) {
  Fd fd(OpenRegular(path));
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) throw IoError(IoStep::Read, std::string(path), errno);
  // Straight into a string of the file's size, with room for one byte more
  // (a page's last line gets a blank), instead of growing it as it comes; a
  // file that grows meanwhile is read on to its end.
  std::string out;
  const auto size = static_cast<std::size_t>(st.st_size);
  out.reserve(size + 1);
  out.resize(size);
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::read(fd.get(), out.data() + done, out.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw IoError(IoStep::Read, std::string(path), errno);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  out.resize(done);
  if (done == size) out += ReadUpTo(fd.get(), path, std::string::npos);
  return out;
}

std::string ReadFilePrefix(std::string_view path, std::size_t size, Access access) {
  Fd fd(OpenRegular(path, access == Access::ReadWrite ? O_RDWR : O_RDONLY));
  std::string out = ReadUpTo(fd.get(), path, size);
  if (out.size() < size) throw IoError(IoStep::TooShort, std::string(path), 0, size);
  return out;
}

std::vector<std::string> ReadLines(std::string_view path) { return SplitLines(ReadFile(path)); }

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines.emplace_back(text.substr(start, i - start));
    i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

FileKind KindOf(std::string_view path) { return KindOfNative(NativePath(path)); }

FileKind KindOfNative(const std::string& native) {
  struct stat st;
  if (::stat(native.c_str(), &st) != 0) return FileKind::Missing;
  if (S_ISREG(st.st_mode)) return FileKind::Regular;
  if (S_ISDIR(st.st_mode)) return FileKind::Directory;
  if (S_ISFIFO(st.st_mode)) return FileKind::Fifo;
  if (S_ISSOCK(st.st_mode)) return FileKind::Socket;
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return FileKind::Device;
  return FileKind::Other;
}

void WriteFileAtomic(std::string_view path, std::string_view bytes, Durability durability) {
  WriteCalls system;
  WriteFileAtomic(path, bytes, durability, system);
}

void WriteFileAtomic(std::string_view path, std::string_view bytes, Durability durability, WriteCalls& calls) {
  AtomicFileWriter writer(path, durability, calls);
  writer.Append(bytes);
  writer.Commit();
}

AtomicFileWriter::AtomicFileWriter(std::string_view path, Durability durability)
    : AtomicFileWriter(path, durability, own_calls_) {}

AtomicFileWriter::AtomicFileWriter(std::string_view path, Durability durability, WriteCalls& calls)
    : path_(path),
      native_(NativePath(path)),
      durability_(durability),
      calls_(calls),
      buffer_(std::make_unique_for_overwrite<char[]>(kBuffer)) {
  const std::size_t slash = native_.rfind('/');
  folder_ = slash == std::string::npos ? "" : native_.substr(0, slash + 1);
  const std::string name = native_.substr(slash == std::string::npos ? 0 : slash + 1);
  if (name.empty() || name == "." || name == "..") {
    err_ = EISDIR;
    return;
  }
  fd_ = CreateTemp(folder_, name, temp_, err_);
}

AtomicFileWriter::~AtomicFileWriter() {
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(temp_.c_str());
}

void AtomicFileWriter::AppendSlow(const char* data, std::size_t size) {
  WriteOut(buffer_.get(), used_);
  used_ = 0;
  if (size >= kBuffer) {
    WriteOut(data, size);
  } else {
    std::memcpy(buffer_.get(), data, size);
    used_ = size;
  }
}

void AtomicFileWriter::WriteOut(const char* data, std::size_t size) {
  appended_ += size;
  std::size_t done = 0;
  while (err_ == 0 && fd_ >= 0 && done < size) {
    const ssize_t n = calls_.Write(fd_, data + done, size - done);
    if (n < 0) {
      if (errno != EINTR) err_ = errno;
      continue;
    }
    if (n == 0) err_ = EIO;
    done += static_cast<std::size_t>(n);
  }
}

void AtomicFileWriter::Commit() {
  WriteOut(buffer_.get(), used_);
  used_ = 0;
  if (err_ == 0 && fd_ >= 0) err_ = Replace(fd_, temp_, native_, durability_, calls_);
  if (err_ != 0) {
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
      ::unlink(temp_.c_str());
    }
    throw IoError(IoStep::Write, path_, err_);
  }
  ::close(fd_);
  fd_ = -1;
  if (durability_ == Durability::Learner) {
    if (const int sync_err = SyncFolder(folder_, calls_); sync_err != 0) {
      throw IoError(IoStep::Write, path_, sync_err);
    }
  }
}

void CopyFileAtomic(std::string_view from, std::string_view to, Durability durability) {
  WriteFileAtomic(to, ReadFile(from), durability);
}

bool IsOurTempName(std::string_view name) {
  if (name.size() < 2 + kTempMark.size() + kTempRandom || name.front() != '.') return false;
  const std::string_view suffix = name.substr(name.size() - kTempRandom);
  const std::string_view mark = name.substr(name.size() - kTempRandom - kTempMark.size(), kTempMark.size());
  return mark == kTempMark && AllLettersOrDigits(suffix);
}

std::size_t RemoveLeftoverTempFilesIn(std::string_view folder) {
  std::string native = NativePath(folder);
  if (native.empty()) native = ".";
  if (native.back() != '/') native += '/';
  DIR* dir = ::opendir(native.c_str());
  if (dir == nullptr) return 0;
  std::vector<std::string> candidates;
  while (const dirent* e = ::readdir(dir)) {
    if (IsOurTempName(e->d_name)) candidates.emplace_back(e->d_name);
  }
  ::closedir(dir);
  std::size_t removed = 0;
  for (const std::string& name : candidates) {
    if (RemoveIfAbandoned(native + name)) ++removed;
  }
  return removed;
}

std::size_t RemoveLeftoverTempFiles(std::string_view app_dir) {
  const std::string dir(app_dir);
  return RemoveLeftoverTempFilesIn(dir) + RemoveLeftoverTempFilesIn(dir + "data\\");
}

bool FolderWritable(std::string_view path) {
  // access() also answers for root, for whom a read-only medium (EROFS) or
  // an immutable folder (EPERM) still refuses writes.
  return ::access(NativePath(path).c_str(), W_OK | X_OK) == 0;
}

}  // namespace tavrel::base
