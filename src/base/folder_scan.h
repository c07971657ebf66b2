#pragma once

#include <string>
#include <vector>

// Raw access to a folder tree for the search, which reads every page of the
// course at each search: native names in and out, no case matching and no
// exceptions, so that thousands of files cost no more than the reads.
namespace tavrel::base {

// Other: a FIFO, socket or device, which the walk never opens. Missing: a
// link that leads nowhere, or an entry gone since the listing.
enum class EntryKind { File, Folder, Link, Other, Missing };

struct RawEntry {
  std::string native_name;  // as the file system gives it (UTF-8 on POSIX)
  EntryKind kind = EntryKind::Other;
};

// The entries of a native folder in the file system's own order, without "."
// and ".."; a symbolic link is a Link whatever it points to. False when the
// folder cannot be listed.
bool ReadFolder(const std::string& native_folder, std::vector<RawEntry>& entries);

// What a native name leads to once every link is followed: File, Folder,
// Other or Missing. Never opens it.
EntryKind TargetKind(const std::string& native_path);

// The whole regular file into `bytes` (reusing its storage). The open does
// not block and anything but a regular file is refused without being read,
// so a FIFO or a device put in a file's place cannot hold the caller.
enum class ReadStep {
  Done,
  Open,        // it cannot be opened
  NotRegular,  // a folder, FIFO or device, or its kind cannot be told
  Read,        // the read failed part-way
};
struct ReadOutcome {
  ReadStep step = ReadStep::Done;
  int error = 0;  // the errno of the failure; EISDIR or EINVAL when not regular
};
ReadOutcome ReadNativeFileSteps(const std::string& native_path, std::string& bytes);

// The same, for a caller that needs no more than whether it worked: 0 or
// the errno of the failure.
inline int ReadNativeFile(const std::string& native_path, std::string& bytes) {
  return ReadNativeFileSteps(native_path, bytes).error;
}

// The processors this process may run on (its affinity mask), at least 1.
unsigned UsableProcessors();

}  // namespace tavrel::base
