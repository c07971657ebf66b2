#include "base/path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include "base/cp1251.h"

namespace tavrel::base {
namespace {

std::string Join(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  if (folder.back() == '/') return folder + std::string(name);
  return folder + "/" + std::string(name);
}

// Raw UTF-8 names of a folder, without "." and "..".
std::vector<std::string> RawEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* e = readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    names.emplace_back(name);
  }
  closedir(dir);
  return names;
}

bool HasHighByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// The path with every link followed and "." and ".." gone; nothing when an
// entry of it does not exist.
std::optional<std::string> ResolvedNative(const std::string& native) {
  const std::unique_ptr<char, decltype(&std::free)> real(realpath(native.c_str(), nullptr), &std::free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

std::optional<std::string> Resolved(std::string_view path) { return ResolvedNative(NativePath(path)); }

bool StatFollowing(std::string_view path, struct stat& st) { return stat(NativePath(path).c_str(), &st) == 0; }

}  // namespace

bool IsAbsolute(std::string_view path) {
  if (path.find(":\\") != std::string_view::npos || path.find(":/") != std::string_view::npos) {
    return true;
  }
  return !path.empty() && (path.front() == '/' || path.front() == '\\');
}

bool EntryLookup::Exists(const std::string& folder, const std::string& name) {
  struct stat st;
  return lstat(Join(folder, name).c_str(), &st) == 0;
}

// The entry a Windows file system would open for the name.
std::optional<std::string> EntryLookup::FindIgnoringCase(const std::string& folder, const std::string& lower) {
  std::optional<std::string> best;
  for (std::string& name : RawEntries(folder)) {
    const auto converted = FromUtf8(name);
    if (!converted || Lower1251(*converted) != lower) continue;
    // readdir order is arbitrary; pick by name so the choice is stable.
    if (!best || name < *best) best = std::move(name);
  }
  return best;
}

std::string NativePath(std::string_view path) {
  EntryLookup system;
  return NativePath(path, system);
}

std::string NativePath(std::string_view path, EntryLookup& lookup) {
  std::string slashed(path);
  std::replace(slashed.begin(), slashed.end(), '\\', '/');

  std::string result = !slashed.empty() && slashed.front() == '/' ? "/" : "";
  bool resolving = true;
  std::size_t from = 0;
  while (from <= slashed.size()) {
    std::size_t end = slashed.find('/', from);
    if (end == std::string::npos) end = slashed.size();
    const std::string_view component = std::string_view(slashed).substr(from, end - from);
    from = end + 1;
    if (component.empty()) continue;

    const std::string utf8 = ToUtf8(component);
    if (!resolving || component == "." || component == ".." || lookup.Exists(result, utf8)) {
      result = Join(result, utf8);
      continue;
    }
    // The application folder is the system's own path, kept as the bytes the
    // system gave: an existing entry of exactly those bytes is taken as is.
    if (HasHighByte(component) && IsValidUtf8(component) && lookup.Exists(result, std::string(component))) {
      result = Join(result, std::string(component));
      continue;
    }
    if (auto found = lookup.FindIgnoringCase(result, Lower1251(component))) {
      result = Join(result, *found);
    } else {
      // Nothing below a missing entry can exist: keep the rest as given.
      resolving = false;
      result = Join(result, utf8);
    }
  }
  if (!slashed.empty() && slashed.back() == '/' && !result.empty() && result.back() != '/') {
    result += '/';
  }
  return result;
}

std::string DisplayPath(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

FolderBounds::FolderBounds(std::string_view folder) : root_(Resolved(folder).value_or("")) {}

bool FolderBounds::Holds(std::string_view path) const { return HoldsNative(NativePath(path)); }

bool FolderBounds::HoldsNative(const std::string& native) const { return InsideName(native).has_value(); }

std::optional<std::string> FolderBounds::InsideName(const std::string& native) const {
  if (root_.empty()) return std::nullopt;
  std::optional<std::string> target = ResolvedNative(native);
  if (!target) return std::nullopt;
  if (root_ == "/") {
    if (*target == "/") return std::nullopt;
    return target->substr(1);
  }
  if (target->size() > root_.size() + 1 && target->compare(0, root_.size(), root_) == 0 &&
      (*target)[root_.size()] == '/') {
    return target->substr(root_.size() + 1);
  }
  return std::nullopt;
}

bool LiesInside(std::string_view folder, std::string_view path) { return FolderBounds(folder).Holds(path); }

bool FileExists(std::string_view path) {
  struct stat st;
  return StatFollowing(path, st) && S_ISREG(st.st_mode);
}

std::uint64_t RegularFileSize(std::string_view path) {
  struct stat st;
  return StatFollowing(path, st) && S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
}

bool DirectoryExists(std::string_view path) {
  struct stat st;
  return StatFollowing(path, st) && S_ISDIR(st.st_mode);
}

std::vector<DirEntry> ListDirectory(std::string_view path) {
  const std::string folder = NativePath(path);
  std::vector<DirEntry> entries;
  if (folder.empty()) return entries;
  for (const std::string& raw : RawEntries(folder)) {
    auto name = FromUtf8(raw);
    if (!name) continue;
    struct stat st;
    const bool is_dir = stat(Join(folder, raw).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    entries.push_back({std::move(*name), is_dir});
  }
  std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return entries;
}

std::string ExecutableFolder() {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return "./";
    if (static_cast<std::size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(n));
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  const std::size_t slash = buffer.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : buffer.substr(0, slash);
  return folder + "/";
}

}  // namespace tavrel::base
