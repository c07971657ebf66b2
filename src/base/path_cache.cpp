#include "base/path_cache.h"

#include <atomic>
#include <mutex>

#include "base/cp1251.h"

namespace tavrel::base {
namespace {

// The folder as NativePath builds it: no "/" at the end but for the root.
std::string_view FolderKey(std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  return folder;
}

// Every part of every name asks for its folder: each thread keeps the
// folders it has used, so that the workers of a check do not all meet on the
// lock for each of them. Listings never move nor change once made.
struct Known {
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::uint64_t owner = 0;
  std::unordered_map<std::string, const void*, Hash, std::equal_to<>> listings;
};
thread_local Known known;

std::atomic<std::uint64_t> caches{0};

// The system truncates a name at a NUL byte, a listing never holds one:
// such names are left to the system.
bool HasNul(const std::string& text) { return text.find('\0') != std::string::npos; }

}  // namespace

PathCache::PathCache() : id_(++caches) {}

const PathCache::Listing& PathCache::Get(std::string_view folder) {
  const std::string_view key = FolderKey(folder);
  if (known.owner != id_) {
    known.listings.clear();
    known.owner = id_;
  }
  if (const auto it = known.listings.find(key); it != known.listings.end()) {
    return *static_cast<const Listing*>(it->second);
  }
  const auto remember = [&](const Listing& listing) -> const Listing& {
    known.listings.emplace(std::string(key), &listing);
    return listing;
  };
  {
    std::shared_lock lock(mutex_);
    if (const auto it = listings_.find(key); it != listings_.end()) return remember(*it->second);
  }
  auto listing = std::make_unique<Listing>();
  listing->read = ReadFolder(std::string(key), listing->entries);
  listing->by_name.reserve(listing->entries.size());
  for (std::size_t i = 0; i < listing->entries.size(); ++i) {
    const std::string& name = listing->entries[i].native_name;
    listing->by_name.emplace(name, i);
    const auto converted = FromUtf8(name);
    if (!converted) continue;
    auto [it, added] = listing->by_lower.emplace(Lower1251(*converted), name);
    if (!added && name < it->second) it->second = name;
  }
  std::unique_lock lock(mutex_);
  // Another thread may have listed it meanwhile: the first listing stays,
  // so that answers given from it hold.
  const auto it = listings_.find(key);
  if (it != listings_.end()) return remember(*it->second);
  return remember(*listings_.emplace(std::string(key), std::move(listing)).first->second);
}

const std::vector<RawEntry>* PathCache::Entries(const std::string& native_folder) {
  const Listing& listing = Get(native_folder);
  return listing.read ? &listing.entries : nullptr;
}

bool PathCache::Exists(const std::string& folder, const std::string& name) {
  if (HasNul(folder) || HasNul(name)) return EntryLookup::Exists(folder, name);
  const Listing& listing = Get(folder);
  // A folder that may be searched but not read still answers a name.
  if (!listing.read) return EntryLookup::Exists(folder, name);
  return listing.by_name.count(name) != 0;
}

std::optional<std::string> PathCache::FindIgnoringCase(const std::string& folder, const std::string& lower) {
  if (HasNul(folder)) return EntryLookup::FindIgnoringCase(folder, lower);
  const Listing& listing = Get(folder);
  const auto it = listing.by_lower.find(lower);
  if (it == listing.by_lower.end()) return std::nullopt;
  return it->second;
}

std::optional<EntryKind> PathCache::KindBelow(const std::string& native_folder, const std::string& native) {
  std::string folder(FolderKey(native_folder));
  const std::size_t start = folder == "/" ? 1 : folder.size() + 1;
  if (native.size() <= start || native.compare(0, folder.size(), folder) != 0 ||
      (folder != "/" && native[folder.size()] != '/') || native.back() == '/' || HasNul(native)) {
    return std::nullopt;
  }
  EntryKind kind = EntryKind::Missing;
  for (std::size_t from = start; from < native.size();) {
    std::size_t end = native.find('/', from);
    if (end == std::string::npos) end = native.size();
    const std::string name = native.substr(from, end - from);
    from = end + 1;
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    const Listing& listing = Get(folder);
    if (!listing.read) return std::nullopt;
    const auto it = listing.by_name.find(name);
    if (it == listing.by_name.end()) return EntryKind::Missing;
    kind = listing.entries[it->second].kind;
    if (kind == EntryKind::Link || kind == EntryKind::Missing) return std::nullopt;
    if (end < native.size() && kind != EntryKind::Folder) return EntryKind::Missing;
    folder = folder == "/" ? "/" + name : folder + "/" + name;
  }
  return kind;
}

}  // namespace tavrel::base
