#include "search/page_index.h"

#include <algorithm>
#include <array>
#include <functional>

#include "base/cp1251.h"
#include "base/file.h"
#include "base/folder_scan.h"
#include "base/path.h"
#include "base/text.h"

namespace tavrel::search {
namespace {

constexpr std::array<std::string_view, 18> kExcluded = {
    "print",         "shablon",          "patterns",        "images",          "del.html",
    ".css",          "tmp",              "search",          "list_of.html",    "list_map.html",
    "about.html",    "help.html",        "index.html",      "vocabulary",      "game_puzzle.html",
    "game_paint.html", "game_memory.html", "content_list.html",
};

// One pass: each "  " becomes " ", scanning on after the replacement.
std::string HalveBlankPairs(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ') ++i;
  }
  return out;
}

// Every occurrence of `block` taken out in one left-to-right pass.
std::string RemoveEvery(std::string_view text, std::string_view block) {
  std::string out;
  out.reserve(text.size());
  const std::boyer_moore_horspool_searcher searcher(block.begin(), block.end());
  auto from = text.begin();
  for (;;) {
    const auto at = std::search(from, text.end(), searcher);
    out.append(from, at);
    if (at == text.end()) break;
    from = at + static_cast<std::ptrdiff_t>(block.size());
  }
  return out;
}

}  // namespace

bool BlockTitle(std::string_view block, std::string& title) {
  const std::string lowered = base::LowerAscii(block);
  const std::size_t at = lowered.find("title");
  if (at == std::string::npos || block.find(';') == std::string_view::npos) return false;
  const std::string part = base::Trim(block.substr(at));
  const std::size_t semicolon = part.find(';');
  // The ";" of the block may stand before "title" only: the piece before the
  // part's own first ";" is then empty.
  const std::string piece =
      semicolon == std::string::npos ? std::string() : base::Trim(std::string_view(part).substr(0, semicolon));
  const std::size_t equals = piece.find('=');
  title = piece.substr(equals == std::string::npos ? 0 : equals + 1, 999);
  return true;
}

namespace {

struct Walk {
  const std::function<void(PageFile&&)>& take;
  std::size_t pages = 0;
  std::vector<base::RawEntry> scratch;
};

struct Named {
  std::string name;  // Windows-1251
  std::string key;   // its upper-case form
  base::RawEntry entry;
};

bool KeyLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

void WalkFolder(Walk& walk, const std::string& native_folder, const std::string& sub_folder) {
  if (!base::ReadFolder(native_folder, walk.scratch)) return;
  std::vector<Named> entries;
  entries.reserve(walk.scratch.size());
  for (base::RawEntry& raw : walk.scratch) {
    auto name = base::FromUtf8(raw.native_name);
    if (!name) continue;
    std::string key = base::Upper1251(*name);
    entries.push_back({std::move(*name), std::move(key), std::move(raw)});
  }
  // ListingLess, with each name's upper-case form made once.
  std::sort(entries.begin(), entries.end(), [](const Named& a, const Named& b) {
    if (a.key != b.key) return KeyLess(a.key, b.key);
    return KeyLess(a.name, b.name);
  });
  for (const Named& e : entries) {
    if (walk.pages >= kMaxIndexEntries) return;
    const std::string native = native_folder + e.entry.native_name;
    if (e.entry.kind == base::EntryKind::Folder && e.name.front() != '.') {
      WalkFolder(walk, native + "/", sub_folder + e.name + "\\");
      if (walk.pages >= kMaxIndexEntries) return;
    }
    // Made for folders too: one named like a page is opened as a page.
    if (IsPageName(e.name)) {
      ++walk.pages;
      walk.take({sub_folder + e.name, native});
    }
  }
}

}  // namespace

bool IsPageName(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view extension = name.substr(dot == std::string_view::npos ? 0 : dot + 1, 9);
  return extension == "htm" || extension == "html" || extension == "edf";
}

bool IsExcludedPage(std::string_view page_path) {
  return std::any_of(kExcluded.begin(), kExcluded.end(), [page_path](std::string_view text) {
    return page_path.find(text) != std::string_view::npos;
  });
}

std::string PageTextOf(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() + 1);
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t end = bytes.find_first_of("\r\n", i);
    if (end == std::string_view::npos) {
      text.append(bytes, i, std::string_view::npos);
      break;
    }
    text.append(bytes, i, end - i);
    text += ' ';
    i = end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
  }
  // The last line has its blank too when no line end closes it.
  if (!bytes.empty() && bytes.back() != '\r' && bytes.back() != '\n') text += ' ';
  return text;
}

std::string CollapseBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != ' ') {
      const std::size_t next = text.find(' ', i);
      const std::size_t end = next == std::string_view::npos ? text.size() : next;
      out.append(text, i, end - i);
      i = end;
      continue;
    }
    std::size_t run = 0;
    while (i < text.size() && text[i] == ' ') {
      ++run;
      ++i;
    }
    // Each pass halves a run, rounding up.
    out.append((run + 7) / 8, ' ');
  }
  return out;
}

void TakeOutBlocks(std::string text, std::string& title, std::string& page_text) {
  title.clear();
  for (;;) {
    const std::size_t open = text.find("<?");
    if (open == std::string::npos) break;
    const std::size_t close = text.find("?>");
    if (close == std::string::npos || close < open) break;
    const std::string block = text.substr(open, close + 2 - open);
    BlockTitle(block, title);
    text = RemoveEvery(text, block);
  }
  page_text = std::move(text);
}

TSearch_header ReadIndexEntry(const std::string& app_dir, std::string_view page_path) {
  std::string text;
  for (const std::string& line : base::ReadLines(app_dir + "data\\" + std::string(page_path))) {
    text += line;
    text += ' ';
  }
  for (int pass = 0; pass < 3; ++pass) text = HalveBlankPairs(text);
  TSearch_header entry;
  TakeOutBlocks(std::move(text), entry.page_title, entry.page_text);
  return entry;
}

bool ListingLess(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto ua = static_cast<unsigned char>(base::Upper1251(a[i]));
    const auto ub = static_cast<unsigned char>(base::Upper1251(b[i]));
    if (ua != ub) return ua < ub;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  // Same upper-case form: the plain bytes decide, unsigned.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

void WalkPages(const std::string& app_dir, const std::function<void(PageFile&&)>& take) {
  std::string root = base::NativePath(app_dir + "data\\");
  if (root.empty() || !base::DirectoryExists(app_dir + "data\\")) return;
  if (root.back() != '/') root += '/';
  Walk walk{take, 0, {}};
  WalkFolder(walk, root, "");
}

std::vector<PageFile> ListPages(const std::string& app_dir) {
  std::vector<PageFile> pages;
  WalkPages(app_dir, [&pages](PageFile&& page) { pages.push_back(std::move(page)); });
  return pages;
}

TSearch_res BuildPageIndex(const std::string& app_dir) {
  TSearch_res index;
  for (PageFile& page : ListPages(app_dir)) {
    TSearch_header entry = ReadIndexEntry(app_dir, page.page_path);
    entry.page_path = std::move(page.page_path);
    index.push_back(std::move(entry));
  }
  return index;
}

}  // namespace tavrel::search
