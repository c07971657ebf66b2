#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Paths as the course builds them: application folder + "data\" + name, with
// "\" and "/" mixed. The application folder is the system's own path, kept as
// the bytes the system gave (it may hold any character); the course-relative
// rest is Windows-1251. Every file access goes through NativePath.
namespace tavrel::base {

// True when the name holds ":\" or ":/", or starts with "/" or "\" (both are
// separators here, so a leading "\" names the root as "/" does).
bool IsAbsolute(std::string_view path);

// The native file name (UTF-8 on POSIX). Every "\" is a separator. A
// component is converted from Windows-1251, unless only its bytes as given
// name an existing entry (a folder of the system's own path). Where no
// entry of the exact name exists, each component is matched without regard to
// letter case (ASCII and Cyrillic), as on Windows; the first exact match wins,
// then the first case-insensitive one in name order. Components that match
// nothing are kept as given, so the result names a file that can be created.
std::string NativePath(std::string_view path);

// The two questions NativePath asks of each folder on its way, so that a
// cache can answer them for many names (path_cache.h). `folder` is the part
// resolved so far ("" for the current folder), `name` a native name in it.
class EntryLookup {
 public:
  virtual ~EntryLookup() = default;
  // Whether an entry of exactly that name stands there (a link counts,
  // whatever it leads to).
  virtual bool Exists(const std::string& folder, const std::string& name);
  // The smallest native name there whose Windows-1251 lower case is
  // `lower`, or nothing.
  virtual std::optional<std::string> FindIgnoringCase(const std::string& folder, const std::string& lower);
};

// NativePath with its questions answered by `lookup`.
std::string NativePath(std::string_view path, EntryLookup& lookup);

// The path as a message shows it: native separators, still Windows-1251.
std::string DisplayPath(std::string_view path);

// Whether `path` names an existing entry inside `folder` once both are
// resolved as NativePath does and every symbolic link is followed: ".."
// out of the folder, an absolute name elsewhere and a link whose target lies
// outside are all outside. The folder itself is not inside itself.
bool LiesInside(std::string_view folder, std::string_view path);

// The same, with the folder resolved once for many questions.
class FolderBounds {
 public:
  explicit FolderBounds(std::string_view folder);
  bool Holds(std::string_view path) const;
  // For a native name, taken as its bytes are (no letter case, no code page).
  bool HoldsNative(const std::string& native) const;
  // Where a native name inside the folder leads once resolved, relative to
  // the resolved folder ("data/a.html"); nothing when it lies outside.
  std::optional<std::string> InsideName(const std::string& native) const;

 private:
  std::string root_;  // resolved; empty when the folder does not exist
};

bool FileExists(std::string_view path);  // a regular file (or link to one)
bool DirectoryExists(std::string_view path);
// The size of a regular file (links followed); 0 for anything else.
std::uint64_t RegularFileSize(std::string_view path);

struct DirEntry {
  std::string name;  // Windows-1251
  bool is_directory = false;
};
// Entries of a folder in name order, without "." and ".."; empty when the
// folder cannot be read. Names that do not convert to Windows-1251 are skipped.
std::vector<DirEntry> ListDirectory(std::string_view path);

// The folder of the running executable as the system spells it (not
// converted), with a trailing separator ("/" on POSIX).
std::string ExecutableFolder();

}  // namespace tavrel::base
