#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/folder_scan.h"
#include "base/path.h"

// NativePath for many names at once, as a tool that checks a whole course
// asks it: each folder is listed once, and every later question about it is
// answered from that listing. The answers are NativePath's own as long as
// nothing changes on disk while the cache lives; it is meant for one pass.
// Safe to share between threads.
namespace tavrel::base {

class PathCache final : public EntryLookup {
 public:
  PathCache();
  PathCache(const PathCache&) = delete;
  PathCache& operator=(const PathCache&) = delete;

  // Exactly NativePath(path).
  std::string NativePath(std::string_view path) { return base::NativePath(path, *this); }

  // The entries of a native folder in the file system's order, as
  // ReadFolder gives them, listed once; null when it cannot be listed.
  const std::vector<RawEntry>* Entries(const std::string& native_folder);

  // What a native name below `native_folder` stands for, read from the
  // listings: Missing when a listing lacks one of its components. Nothing
  // where only the system can tell: a component below the folder that is a
  // link, "." or "..", a folder that cannot be listed, or a trailing "/".
  // When there is an answer, the name lies inside the folder.
  std::optional<EntryKind> KindBelow(const std::string& native_folder, const std::string& native);

  bool Exists(const std::string& folder, const std::string& name) override;
  std::optional<std::string> FindIgnoringCase(const std::string& folder, const std::string& lower) override;

 private:
  struct Listing {
    bool read = false;
    std::vector<RawEntry> entries;
    std::unordered_map<std::string, std::size_t> by_name;  // into entries
    // Windows-1251 lower case to the smallest native name of that case.
    std::unordered_map<std::string, std::string> by_lower;
  };
  const Listing& Get(std::string_view folder);
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  const std::uint64_t id_;  // tells this cache's listings from another's in a thread's recent ones
  std::shared_mutex mutex_;
  std::unordered_map<std::string, std::unique_ptr<Listing>, Hash, std::equal_to<>> listings_;
};

}  // namespace tavrel::base
