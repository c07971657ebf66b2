#include "search/page_index.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>

#include "base/cp1251.h"
#include "base/file.h"
#include "base/folder_scan.h"
#include "base/path.h"
#include "base/text.h"

namespace tavrel::search {
namespace {

constexpr std::array<std::string_view, 18> kExcluded = {
    "print",      "shablon",    "patterns",         "images",          "del.html",         ".css",
    "tmp",        "search",     "list_of.html",     "list_map.html",   "about.html",       "help.html",
    "index.html", "vocabulary", "game_puzzle.html", "game_paint.html", "game_memory.html", "content_list.html",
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
  const std::string& app_dir;
  const std::function<void(PageFile&&)>& take;
  std::size_t limit;
  std::size_t pages = 0;
  std::vector<base::RawEntry> scratch;
  std::optional<base::FolderBounds> course;  // made at the first link

  bool Inside(const std::string& native) {
    if (!course) course.emplace(app_dir);
    return course->HoldsNative(native);
  }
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
    if (walk.pages >= walk.limit) return;
    const std::string native = native_folder + e.entry.native_name;
    base::EntryKind kind = e.entry.kind;
    if (kind == base::EntryKind::Link) {
      kind = base::TargetKind(native);
      // What a link leads to outside the course is no part of it.
      if ((kind == base::EntryKind::File || kind == base::EntryKind::Folder) && !walk.Inside(native)) continue;
    } else if (kind == base::EntryKind::Folder && e.name.front() != '.') {
      WalkFolder(walk, native + "/", sub_folder + e.name + "\\");
      if (walk.pages >= walk.limit) return;
    }
    // A FIFO, socket or device is no file of the listing: opening one could
    // block or act on a device.
    if (kind == base::EntryKind::Other) continue;
    // Made for folders too: one named like a page is opened as a page, and
    // so is a link that leads nowhere; both fail as the read does.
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

std::optional<std::string_view> ExclusionOf(std::string_view page_path) {
  for (const std::string_view text : kExcluded) {
    if (page_path.find(text) != std::string_view::npos) return text;
  }
  return std::nullopt;
}

bool IsExcludedPage(std::string_view page_path) { return ExclusionOf(page_path).has_value(); }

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

namespace {

// A hash of a candidate block's bytes, built from its last byte to its
// first, and the number of bytes.
class BlockHash final {
 public:
  void Prepend(char c) {
    const auto b = static_cast<unsigned char>(c) + 1u;
    a_ = (a_ * kBaseA + b) % kModA;
    b_ = (b_ * kBaseB + b) % kModB;
    ++length_;
  }
  std::uint64_t Key() const { return (a_ << 32 | b_) ^ (length_ * 0x9E3779B97F4A7C15ull); }

 private:
  static constexpr std::uint64_t kModA = 2147483647, kBaseA = 911382323;
  static constexpr std::uint64_t kModB = 2147483629, kBaseB = 972663749;
  std::uint64_t a_ = 0, b_ = 0, length_ = 0;
};

std::uint64_t BlockKey(std::string_view block) {
  BlockHash hash;
  for (std::size_t i = block.size(); i-- > 0;) hash.Prepend(block[i]);
  return hash.Key();
}

// The block that could start at each "<?" of a text (up to the first "?>"
// after it), by hash. A copy of a block can only stand at such a place, so a
// block whose hash is not found after a position has no copy there.
class Candidates final {
 public:
  explicit Candidates(std::string_view text) {
    for (std::size_t open = text.find("<?"); open != std::string_view::npos;) {
      const std::size_t close = text.find("?>", open + 1);
      if (close == std::string_view::npos) break;
      // Every "<?" up to this "?>" ends its block there.
      BlockHash hash;
      for (std::size_t i = close + 2; i-- > open;) {
        hash.Prepend(text[i]);
        if (text[i] == '<' && text[i + 1] == '?') starts_.emplace_back(hash.Key(), i);
      }
      open = text.find("<?", close + 2);
    }
    std::sort(starts_.begin(), starts_.end());
  }

  bool AnyAtOrAfter(std::uint64_t key, std::size_t from) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), std::pair(key, std::string_view::npos));
    return after != starts_.begin() && std::prev(after)->first == key && std::prev(after)->second >= from;
  }

 private:
  std::vector<std::pair<std::uint64_t, std::size_t>> starts_;
};

}  // namespace

// The loop as defined searches the whole text again each round and copies it
// for each block, which takes minutes on a page of many blocks. Here the text
// stands as `out` + rest[from...]: nothing in front of the first "<?" changes
// any more (no block can start there), so it moves to `out`; only its last
// byte may still pair with the byte after a removed block into a marker.
// Past the first rounds, a block with no further copy is cut out in place;
// one with copies further on takes the defined pass over the rest. So a page
// of many blocks takes one pass unless they repeat (then it stays within
// twice the defined loop's time).
std::string PageTitle(std::string_view page_text) {
  // Blocks lie between the first "<?" and the last "?>". A removal joins
  // what stands on either side of it, so a run of "<" and "?" just in front
  // and of ">" just behind can still make markers; nothing further out can,
  // and blank runs end at those bytes, so they collapse alike. A "?>" in
  // front of the first "<?" ends the loop before any block.
  std::string title;
  const std::size_t open = page_text.find("<?");
  if (open == std::string_view::npos) return title;
  const std::size_t first_close = page_text.find("?>");
  if (first_close != std::string_view::npos && first_close < open) return title;
  // Forward: rfind compares at every byte from the end.
  std::size_t close = first_close;
  for (std::size_t next = close; next != std::string_view::npos; next = page_text.find("?>", next + 2))
    close = next;
  std::size_t from = 0;
  std::size_t to = page_text.size();
  if (close != std::string_view::npos) {
    from = open;
    while (from > 0 && (page_text[from - 1] == '<' || page_text[from - 1] == '?')) --from;
    to = close + 2;
    while (to < page_text.size() && page_text[to] == '>') ++to;
  }
  std::string rest;
  TakeOutBlocks(CollapseBlanks(page_text.substr(from, to - from)), title, rest);
  return title;
}

void TakeOutBlocks(std::string text, std::string& title, std::string& page_text) {
  title.clear();
  std::string out;
  std::string rest = std::move(text);
  std::size_t from = 0;
  std::optional<Candidates> candidates;
  // The few blocks of a usual page go sooner the defined way than indexed.
  int plain_rounds = 8;
  constexpr int kPlainRoundsAfterCopies = 32;
  for (;;) {
    const char before = out.empty() ? '\0' : out.back();
    const char next = from < rest.size() ? rest[from] : '\0';
    if (before == '?' && next == '>') break;  // the first "?>" stands before any "<?"
    const bool joined = before == '<' && next == '?';
    const std::size_t open = joined ? from : rest.find("<?", from);
    if (open == std::string::npos) break;
    const std::size_t close = rest.find("?>", from);
    if (close == std::string::npos || close < open) break;
    const std::string block = (joined ? "<" : "") + rest.substr(open, close + 2 - open);
    BlockTitle(block, title);
    if (joined) {
      out.pop_back();
    } else {
      out.append(rest, from, open - from);
    }
    from = close + 2;
    if (plain_rounds > 0) {
      --plain_rounds;
    } else {
      if (!candidates) candidates.emplace(rest);
      if (!candidates->AnyAtOrAfter(BlockKey(block), from)) continue;
      // The removal below moves the rest: the index is made again, but only
      // after enough rounds the defined way to pay for it.
      candidates.reset();
      plain_rounds = kPlainRoundsAfterCopies;
    }
    rest = RemoveEvery(std::string_view(rest).substr(from), block);
    from = 0;
  }
  out.append(rest, from);
  page_text = std::move(out);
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

void WalkPages(const std::string& app_dir, const std::function<void(PageFile&&)>& take, std::size_t limit) {
  std::string root = base::NativePath(app_dir + "data\\");
  if (root.empty() || !base::DirectoryExists(app_dir + "data\\")) return;
  if (root.back() != '/') root += '/';
  Walk walk{app_dir, take, limit, 0, {}, std::nullopt};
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
