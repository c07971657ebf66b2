#include "check/course_files.h"

#include <algorithm>

#include "base/cp1251.h"
#include "base/file.h"
#include "base/folder_scan.h"

namespace tavrel::tool {

bool Generated(std::string_view lower_relative) {
  return lower_relative == "data/tmp.html" || lower_relative == "data/fav.tmp" ||
         lower_relative == "data/vorna_search.tmp";
}

std::optional<std::string> Normalise(std::string_view path) {
  // Most names need nothing: "/" only, no empty, "." or ".." part.
  const bool plain = !path.empty() && path.front() != '/' && path.back() != '/' &&
                     path.find('\\') == std::string_view::npos && path.find("//") == std::string_view::npos &&
                     !path.starts_with("./") && !path.starts_with("../") &&
                     path.find("/./") == std::string_view::npos && path.find("/../") == std::string_view::npos &&
                     !path.ends_with("/.") && !path.ends_with("/..") && path != "." && path != "..";
  if (plain) return std::string(path);
  std::vector<std::string> parts;
  std::string part;
  const auto flush = [&]() -> bool {
    if (part.empty() || part == ".") {
    } else if (part == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
    } else {
      parts.push_back(part);
    }
    part.clear();
    return true;
  };
  for (const char c : path) {
    if (c == '/' || c == '\\') {
      if (!flush()) return std::nullopt;
    } else {
      part += c;
    }
  }
  if (!flush()) return std::nullopt;
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += '/';
    out += p;
  }
  return out;
}

bool DiffersInCase(const std::string& found, const std::optional<std::string>& written) {
  return written && found != *written && base::Lower1251(found) == base::Lower1251(*written);
}

namespace {

bool HasDots(std::string_view native) {
  for (std::size_t from = 0; from <= native.size();) {
    std::size_t end = native.find('/', from);
    if (end == std::string_view::npos) end = native.size();
    const std::string_view part = native.substr(from, end - from);
    if (part == "." || part == "..") return true;
    from = end + 1;
  }
  return false;
}

}  // namespace

CourseFiles::CourseFiles(const std::string& app_dir)
    : app_dir_(app_dir), root_(cache_.NativePath(app_dir)), bounds_(app_dir) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  std::vector<std::string> found;
  List(root_, "", found);
  std::sort(links_.begin(), links_.end());
  std::sort(odd_.begin(), odd_.end());
  std::sort(found.begin(), found.end());
  all_files_ = std::move(found);
}

// One folder and, below it, every folder that is no link. The listing tells
// each entry's type; only links and file systems that leave it out cost a
// stat, and what a name leads to is never opened: a FIFO would block the
// open. The listings stay in the cache for the look-ups after.
void CourseFiles::List(const std::string& folder, const std::string& relative, std::vector<std::string>& found) {
  const std::vector<base::RawEntry>* entries = cache_.Entries(folder);
  if (entries == nullptr) return;  // as a folder the program cannot read
  for (const base::RawEntry& entry : *entries) {
    const std::string native = relative + entry.native_name;
    auto name = base::FromUtf8(native);
    if (!name) continue;  // the program cannot name it, nor anything below it
    const std::string full = (folder == "/" ? folder : folder + "/") + entry.native_name;
    base::FileKind kind = base::FileKind::Other;
    switch (entry.kind) {
      case base::EntryKind::File:
        kind = base::FileKind::Regular;
        break;
      case base::EntryKind::Folder:
        kind = base::FileKind::Directory;
        break;
      case base::EntryKind::Missing:
        continue;
      default:
        kind = base::KindOfNative(full);
        break;
    }
    const bool is_link = entry.kind == base::EntryKind::Link;
    if (kind == base::FileKind::Missing) continue;  // a link to nothing
    if (kind == base::FileKind::Fifo || kind == base::FileKind::Socket || kind == base::FileKind::Device) {
      odd_.emplace_back(*name, kind == base::FileKind::Fifo     ? "a FIFO"
                               : kind == base::FileKind::Socket ? "a socket"
                                                                : "a device");
      continue;
    }
    if (kind != base::FileKind::Regular && kind != base::FileKind::Directory) continue;
    const bool is_dir = kind == base::FileKind::Directory;
    if (is_link) links_.emplace_back(*name, full);
    if (!is_dir) {
      native_.emplace(*name, full);
      found.push_back(std::move(*name));
    }
    // A link to a folder is listed, not entered: names below it are looked
    // up on disk when asked for.
    if (is_dir && !is_link) List(full, native + "/", found);
  }
}

CourseFiles::Resolved CourseFiles::Resolve(std::string_view relative) {
  const std::string native = cache_.NativePath(app_dir_ + std::string(relative));
  const auto rest = [&]() -> std::optional<std::string> {
    const std::size_t start = root_ == "/" ? 1 : root_.size() + 1;
    if (native.size() <= start || native.compare(0, root_.size(), root_) != 0 || native[start - 1] != '/' ||
        HasDots(native)) {
      return std::nullopt;
    }
    return base::FromUtf8(std::string_view(native).substr(start));
  };
  // A name that goes through no link and no "..", with every part listed,
  // lies inside as it stands; any other is asked of the system, as the
  // program asks it.
  if (const auto kind = cache_.KindBelow(root_, native)) {
    switch (*kind) {
      case base::EntryKind::File:
        return {base::FileKind::Regular, rest(), true};
      case base::EntryKind::Folder:
        return {base::FileKind::Directory, rest(), true};
      case base::EntryKind::Missing:
        return {base::FileKind::Missing, std::nullopt, false};
      default:
        return {base::FileKind::Other, std::nullopt, true};
    }
  }
  const base::FileKind kind = base::KindOfNative(native);
  if (kind == base::FileKind::Missing) return {kind, std::nullopt, false};
  std::optional<std::string> inside = bounds_.InsideName(native);
  const bool holds = inside.has_value();
  // Through a link the name is kept as given, so that a link of the course
  // counts as the page it is; after ".." only the resolved name is left.
  std::optional<std::string> found = rest();
  if (!found && inside) found = base::FromUtf8(*inside);
  return {kind, std::move(found), holds};
}

Target CourseFiles::Locate(std::string_view relative) {
  Resolved r = Resolve(relative);
  // A name that leaves the course as written is outside, found or not.
  if (r.kind == base::FileKind::Missing) return {Normalise(relative) ? Reach::Missing : Reach::Outside, {}};
  if (!r.inside) return {Reach::Outside, {}};
  if (r.kind != base::FileKind::Regular && r.kind != base::FileKind::Directory) return {Reach::NotAFile, {}};
  if (!r.found) return {Reach::Missing, {}};  // a name the program cannot spell
  return {r.kind == base::FileKind::Regular ? Reach::File : Reach::Folder, std::move(*r.found)};
}

std::optional<std::string> CourseFiles::FindFile(std::string_view relative) {
  Resolved r = Resolve(relative);
  if (r.kind != base::FileKind::Regular) return std::nullopt;
  return r.found;
}

Target CourseFiles::LocatePage(const std::string& name) {
  if (!base::IsAbsolute(name)) return Locate("data/" + name);
  if (base::FileExists(name) && bounds_.Holds(name)) return {Reach::File, name};
  return {Reach::Outside, {}};
}

std::string CourseFiles::NativeOf(const std::string& found) {
  const auto it = native_.find(found);
  return it != native_.end() ? it->second : cache_.NativePath(app_dir_ + found);
}

const std::string* CourseFiles::LinkNative(const std::string& found) const {
  const auto it = std::lower_bound(links_.begin(), links_.end(), found,
                                   [](const auto& link, const std::string& name) { return link.first < name; });
  return it != links_.end() && it->first == found ? &it->second : nullptr;
}

}  // namespace tavrel::tool
