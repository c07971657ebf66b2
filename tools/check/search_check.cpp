#include "check/search_check.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "base/cp1251.h"
#include "base/folder_scan.h"
#include "base/text.h"
#include "search/page_index.h"

namespace tavrel::tool {
namespace {

bool InData(const std::string& name) { return base::Lower1251(name).starts_with("data/"); }

}  // namespace

void CheckDataEntries(CheckContext& c) {
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& [name, what] : c.files.odd()) {
    if (InData(name)) {
      found.emplace_back(name, "is " + what +
                                   ", not a file: the search passes over it and the program finds no "
                                   "page there");
    }
  }
  for (const auto& [name, native] : c.files.links()) {
    if (InData(name) && !c.files.bounds().HoldsNative(native)) {
      found.emplace_back(name,
                         "is a symbolic link out of the course folder: the search passes over it and the "
                         "program takes it for a missing file");
    }
  }
  std::sort(found.begin(), found.end());
  for (const auto& [name, text] : found) c.out().Error(name, 1, text);
}

// What the search meets on its walk: entries named like pages that fail
// as pages, and the pages past the most it reads.
Findings CheckSearchWalk(const std::string& app_dir) {
  Findings found;
  found.kind = "search";
  std::size_t count = 0;
  std::string first_passed;
  const auto take = [&](search::PageFile&& page) {
    const std::string name = "data/" + base::ReplaceAll(page.page_path, "\\", "/");
    if (count++ >= search::kMaxIndexEntries) {
      if (first_passed.empty()) first_passed = name;
      return;
    }
    const base::EntryKind kind = base::TargetKind(page.native_path);
    if (kind == base::EntryKind::Folder) {
      found.Error(name, 1, "is a folder named like a page: every search fails on it with a read error");
    } else if (kind == base::EntryKind::Missing) {
      found.Error(name, 1,
                  "is a symbolic link to nothing, named like a page: every search fails on it with a read "
                  "error");
    }
  };
  search::WalkPages(app_dir, take, std::numeric_limits<std::size_t>::max());
  if (count > search::kMaxIndexEntries) {
    const std::size_t more = count - search::kMaxIndexEntries - 1;
    found.Warning(first_passed, 1,
                  "the search reads the first " + std::to_string(search::kMaxIndexEntries) +
                      " pages of its walk only: it passes over this one" +
                      (more == 0 ? std::string() : " and the " + std::to_string(more) + " after it"));
  }
  return found;
}

// Whether the search can find the page at all; a page it passes over is
// told.
bool CheckSearched(CheckContext& c, const std::string& file) {
  const std::string page_path = base::ReplaceAll(file.substr(5), "/", "\\");
  const std::size_t slash = file.rfind('/');
  const std::string leaf = file.substr(slash + 1);
  if (!search::IsPageName(leaf)) {
    const std::size_t dot = leaf.find('.');
    const std::string extension = dot == std::string::npos ? leaf.substr(0, 9) : leaf.substr(dot + 1, 9);
    c.out().Warning(
        file, 1,
        "the search never finds this page: its extension, the text after the first \".\" of its name (" +
            Name(extension) + "), is not exactly htm, html or edf in lower case");
    return false;
  }
  if (const auto word = search::ExclusionOf(page_path)) {
    c.out().Note(file, 1,
                 "the search never shows this page: its path holds " + Name(*word) +
                     ", one of the words that keep a page out of the results");
    return false;
  }
  return true;
}

}  // namespace tavrel::tool
