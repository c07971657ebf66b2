#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// File access for the core. Names are paths as the course builds them
// (see path.h); failures throw IoError (error.h) naming the file.
//
// Every file the program writes goes through WriteFileAtomic or
// CopyFileAtomic. The rule:
// - The bytes go to a temporary file in the target's folder, which is then
//   renamed over the target: a reader, a crash or a full disk sees the old
//   file or the new one, never a part. On any failure the old file is left
//   as it was, the temporary file is removed and an IoError names the target.
// - Durability::Learner, for the files that hold what the learner did
//   (fav.dat, save.cfg, data\style.css): the temporary file is flushed to
//   disk (fsync) before the rename and the folder after it, so a power cut
//   cannot leave an empty file or take the rename back.
// - Durability::Scratch, for the pages the program rebuilds from the course
//   at every use (data\tmp.html, data\fav.tmp, data\vorna_search.tmp): no
//   fsync; the rename alone keeps them whole for readers. An existing target
//   is swapped with the temporary file, which is then removed, so that the
//   file system does not write out the pages at once.
// - A new file gets 0666 less the umask; a replaced file keeps its own mode.
// - Temporary files are named "." + target name + ".tavrel-" + six letters
//   or digits, and are locked (flock) by their writer. What a killed writer
//   leaves is removed by RemoveLeftoverTempFiles at start-up and before the
//   tool writes; files of any other name are never touched.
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
// The same split of bytes already read.
std::vector<std::string> SplitLines(std::string_view text);

// What stands under a name. Never opens it, so a FIFO cannot block.
enum class FileKind { Missing, Regular, Directory, Fifo, Socket, Device, Other };
FileKind KindOf(std::string_view path);
// The same for a native name, taken as its bytes are.
FileKind KindOfNative(const std::string& native);

enum class Durability {
  Learner,  // fsync the file before the rename and the folder after it
  Scratch,  // rename only
};

// The calls an atomic write makes on its temporary file, so that a test can
// make one of them fail (a disk that fills half-way, a failing rename). Each
// returns what the system call returns and sets errno the same way.
class WriteCalls {
 public:
  virtual ~WriteCalls() = default;
  virtual ssize_t Write(int fd, const char* data, std::size_t size);
  virtual int Sync(int fd);  // the temporary file, and the folder for Learner
  virtual int Rename(const char* from, const char* to);
  virtual int Exchange(const char* from, const char* to);  // both names must exist
};

// Writes the bytes by the rule above. Learner is the safe default; the
// callers of scratch pages say Scratch.
void WriteFileAtomic(std::string_view path, std::string_view bytes, Durability durability = Durability::Learner);
void WriteFileAtomic(std::string_view path, std::string_view bytes, Durability durability, WriteCalls& calls);

// The same write with the bytes handed over piece by piece, for a file too
// large to build whole first. Nothing throws before Commit: a failure is kept
// and the later pieces are dropped, so that the caller's own errors still
// come first. Without a Commit the target is left as it was.
class AtomicFileWriter final {
 public:
  AtomicFileWriter(std::string_view path, Durability durability);
  AtomicFileWriter(std::string_view path, Durability durability, WriteCalls& calls);
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
  ~AtomicFileWriter();

  void Append(const char* data, std::size_t size) {
    if (size <= kBuffer - used_) {
      std::memcpy(buffer_.get() + used_, data, size);
      used_ += size;
    } else {
      AppendSlow(data, size);
    }
  }
  void Append(std::string_view bytes) { Append(bytes.data(), bytes.size()); }
  std::uint64_t Appended() const { return appended_ + used_; }

  // Writes what is left and renames the file over the target; IoError naming
  // the target for the first failure of the whole write.
  void Commit();

 private:
  static constexpr std::size_t kBuffer = 64 * 1024;
  void AppendSlow(const char* data, std::size_t size);
  void WriteOut(const char* data, std::size_t size);

  std::string path_;
  std::string native_;
  std::string folder_;
  std::string temp_;
  Durability durability_;
  WriteCalls own_calls_;
  WriteCalls& calls_;
  int fd_ = -1;
  int err_ = 0;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::uint64_t appended_ = 0;  // handed to WriteOut
};

// Copies a file by the same rule. A missing source changes nothing.
void CopyFileAtomic(std::string_view from, std::string_view to, Durability durability = Durability::Learner);

// True for a name of the temporary files above.
bool IsOurTempName(std::string_view native_name);

// Removes the temporary files that killed writers left in one folder (not
// below): our naming, a regular file, and no writer holding its lock.
// Returns how many were removed; a folder that cannot be read gives 0.
std::size_t RemoveLeftoverTempFilesIn(std::string_view folder);

// The same for the two folders the program writes into: the application
// folder and its data\ folder. Called once the program holds started.dat,
// and by the tool before it writes into a course.
std::size_t RemoveLeftoverTempFiles(std::string_view app_dir);

// True when files can be created in the folder: it exists, its medium is
// not read-only and this process may write there.
bool FolderWritable(std::string_view path);

}  // namespace tavrel::base
