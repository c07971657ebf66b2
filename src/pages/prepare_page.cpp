#include "pages/prepare_page.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <exception>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/cp1251.h"
#include "base/error.h"
#include "base/file.h"
#include "base/message_text.h"
#include "base/path.h"
#include "base/text.h"
#include "pages/link_rewriter.h"
#include "pages/page_text.h"

namespace tavrel::pages {
namespace {

constexpr std::size_t kNone = std::string::npos;
// Split so that it is not read as a trigraph.
constexpr std::string_view kEmptyBlock =
    "<?"
    "?>";

// Once this much include text has been spliced in, the page is taken to
// include itself in a way the chain check below cannot see, and the rest of
// the body is left as it stands.
constexpr std::size_t kMaxIncludedBytes = 16u << 20;

long long At(std::string_view needle, std::string_view text) {
  return static_cast<long long>(base::Pos(needle, text));
}

// At for one byte, by memchr: the include loop asks it twice per block.
long long AtChar(char needle, std::string_view text) {
  const void* hit = text.empty() ? nullptr : std::memchr(text.data(), needle, text.size());
  return hit ? static_cast<const char*>(hit) - text.data() + 1 : 0;
}

// h is the header, l the same lowered; the piece runs from the key to the
// header's first ";", so a key standing after that ";" gives no name.
std::string TemplateName(const std::string& h, const std::string& l, std::string_view key) {
  if (!base::Contains(l, key) || !base::Contains(l, ";")) return {};
  const long long from = At(key, l);
  const std::string piece = base::Trim(base::Copy(h, from, At(";", l) - from));
  return base::Copy(piece, At("=", piece) + 1, 99);
}

// base::Copy and base::Trim on a view of the text, without copying it.
std::string_view CopyView(std::string_view text, long long index, long long count) {
  if (count < 1) return {};
  if (index < 1) index = 1;
  const auto start = static_cast<unsigned long long>(index - 1);
  if (start >= text.size()) return {};
  return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count));
}

std::string_view TrimView(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  return text;
}

// The parentheses and the quote character inside each are skipped.
std::string_view IncludeName(std::string_view block) {
  const long long p = AtChar('(', block);
  const long long q = AtChar(')', block);
  return TrimView(CopyView(block, p + 2, q - p - 3));
}

// A page may name the same include many times; within one call the files do
// not change, so each is read once. Entries are keyed by the name in the
// block (the folder in front is the same for all) and never move.
class IncludeTexts final {
 public:
  struct Entry {
    std::string text;
    int in_chain = 0;       // regions of the scan's chain holding this file
    bool oversize = false;  // never read: more than all includes may splice in
  };

  IncludeTexts(const std::string& f, const base::FolderBounds& course) : f_(f), course_(course) {}

  Entry& Get(std::string_view name) {
    // A page names a few files again and again: the last ones looked up are
    // compared before the name is hashed.
    for (const Recent& r : recent_) {
      if (r.entry != nullptr && r.name == name) return *r.entry;
    }
    auto found = entries_.find(name);
    if (found == entries_.end()) {
      const std::string path = f_ + std::string(name);
      Entry entry;
      // A file outside the course is as good as missing.
      if (base::FileExists(path) && course_.Holds(path)) {
        if (base::RegularFileSize(path) > kMaxIncludedBytes) {
          entry.oversize = true;
        } else {
          entry.text = ReadPageText(path);
        }
      }
      found = entries_.emplace(std::string(name), std::move(entry)).first;
    }
    recent_[next_recent_] = {found->first, &found->second};
    next_recent_ = (next_recent_ + 1) % recent_.size();
    return found->second;
  }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  struct Recent {
    std::string_view name;  // the key in entries_, whose nodes never move
    Entry* entry = nullptr;
  };
  const std::string& f_;
  const base::FolderBounds& course_;
  std::unordered_map<std::string, Entry, Hash, std::equal_to<>> entries_;
  std::array<Recent, 4> recent_{};
  std::size_t next_recent_ = 0;
};

// The part of the body not yet scanned: the tail of `buf_` from `begin_`.
// Include text is put in front of it into the room that the scanned text and
// the replaced block leave, so a splice costs the length of the include.
class Unscanned final {
 public:
  // Takes over the page text; the body starts at `from`.
  Unscanned(std::string&& text, std::size_t from) : buf_(std::move(text)), begin_(from) {}

  std::size_t size() const { return buf_.size() - begin_; }
  char operator[](std::size_t k) const { return buf_[begin_ + k]; }
  std::string_view View() const { return std::string_view(buf_).substr(begin_); }

  // Offsets of the first "<?" and the first "?>" (kNone where absent),
  // reading only as far as is needed to know both. Both hold a "?".
  std::pair<std::size_t, std::size_t> FindMarkers() const {
    std::size_t open = kNone;
    std::size_t close = kNone;
    const char* s = buf_.data() + begin_;
    const std::size_t n = size();
    const auto look = [&](std::size_t at) {
      if (open == kNone && at > 0 && s[at - 1] == '<') open = at - 1;
      if (close == kNone && at + 1 < n && s[at + 1] == '>') close = at;
      return open != kNone && close != kNone;
    };
    std::size_t from = 0;
#if defined(__SSE2__)
    // The markers are mostly a few dozen bytes apart: a mask per block is
    // cheaper than a search call per "?".
    const __m128i question = _mm_set1_epi8('?');
    for (; from + 16 <= n; from += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + from));
      for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, question))); mask != 0;
           mask &= mask - 1) {
        if (look(from + static_cast<std::size_t>(__builtin_ctz(mask)))) return {open, close};
      }
    }
#endif
    while (from < n) {
      const void* hit = std::memchr(s + from, '?', n - from);
      if (hit == nullptr) break;
      const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - s);
      if (look(at)) break;
      from = at + 1;
    }
    return {open, close};
  }

  void MoveFrontTo(std::size_t count, std::string& out) {
    out.append(buf_, begin_, count);
    begin_ += count;
  }

  // Replaces [at, at + count) by text; `at` is 0 or 1 here, and the byte in
  // front stays in front.
  void Replace(std::size_t at, std::size_t count, std::string_view text) {
    const std::size_t tail_from = begin_ + at + count;
    const char held = at > 0 ? buf_[begin_] : '\0';
    if (tail_from < at + text.size()) {
      Regrow(tail_from, at + text.size());
    } else {
      begin_ = tail_from - at - text.size();
    }
    if (at > 0) buf_[begin_] = held;
    if (!text.empty()) std::memcpy(buf_.data() + begin_ + at, text.data(), text.size());
  }

  void PutFront(char c) { Prepend(std::string_view(&c, 1)); }

  void Prepend(std::string_view text) {
    if (begin_ < text.size())
      Regrow(begin_, text.size());
    else
      begin_ -= text.size();
    if (!text.empty()) std::memcpy(buf_.data() + begin_, text.data(), text.size());
  }

 private:
  // Keeps buf_[tail_from, end) behind `front` bytes of room that begin_ then
  // points at, in a new buffer with more room in front for later splices.
  void Regrow(std::size_t tail_from, std::size_t front) {
    const std::size_t tail = buf_.size() - tail_from;
    const std::size_t spare = tail / 2 + 64;
    std::string grown(spare + front + tail, '\0');
    std::memcpy(grown.data() + spare + front, buf_.data() + tail_from, tail);
    buf_ = std::move(grown);
    begin_ = spare;
  }

  std::string buf_;
  std::size_t begin_ = 0;
};

// Text spliced in for one include, while the scan is still inside it.
struct Region {
  IncludeTexts::Entry* file;
  std::size_t start;  // from the body's start: text before a block never changes
  std::size_t tail;   // from the region's end to the body's end: nor does text after it
  int before;         // the byte in front of the region, -1 at the body's start
};

// Where the body goes as it is finished: through the link rewriting into
// the file.
class BodyOut final {
 public:
  BodyOut(const LinkRewriter& links, base::AtomicFileWriter& file) : links_(links), file_(file) {}

  // Writes out the front of `text`, which the include loop has done with,
  // but for its last bytes (see ExpandIncludes), and erases what it wrote.
  // Returns how much that was.
  std::size_t Settle(std::string& text) const {
    const std::size_t other = text.find_last_not_of('<');
    const std::size_t opens = other == kNone ? text.size() : text.size() - 1 - other;
    const std::size_t keep = std::max<std::size_t>(64, opens + 2);
    if (text.size() <= keep) return 0;
    const std::size_t used = links_.Rewrite(std::string_view(text).substr(0, text.size() - keep), false, file_);
    text.erase(0, used);
    return used;
  }

  void Finish(std::string_view text) const { links_.Rewrite(text, true, file_); }

 private:
  const LinkRewriter& links_;
  base::AtomicFileWriter& file_;
};

// The include loop searches again from the body's start after each splice,
// but nothing in front of the first "<?" can change any more, so `out` keeps
// that text and the scan goes on from there; the one byte just in front of a
// block stays unscanned, as it may pair with the spliced text into a marker.
// When the spliced text begins with "?" and the byte in front is "<", the
// block then starts at that byte and the one before it is taken back: a run
// of "<" at the end of `out` may be taken back whole, so it stays in `out`
// while the rest is handed on as it grows.
//
// Self-inclusion: the scan carries the chain of include regions it is inside.
// A block that lies wholly inside a region of the same file, with the same
// byte in front of it (or a text whose first byte cannot pair with that
// byte), would reproduce the same steps inside the new copy forever, so the
// loop stops there and leaves the rest of the body as it is. Blocks that
// start or end outside a region drop it from the chain; what that misses is
// ended by kMaxIncludedBytes.
void ExpandIncludes(std::string&& page_text, std::size_t body_from, IncludeTexts& includes, const BodyOut& body) {
  constexpr std::size_t kSettleAt = 64 * 1024;
  Unscanned rest(std::move(page_text), body_from);
  std::string out;
  out.reserve(2 * kSettleAt);
  std::size_t settled = 0;  // of the body, handed on from the front of `out`
  std::vector<Region> chain;
  std::size_t included = 0;
  const auto finish = [&] {
    rest.Prepend(out);
    body.Finish(rest.View());
  };

  for (;;) {
    auto [d, e] = rest.FindMarkers();
    if (d == kNone || e == kNone) break;
    if (d == 0 && !out.empty()) {
      // Keep the byte in front of the block unscanned (see above).
      rest.PutFront(out.back());
      out.pop_back();
      d = 1;
      e += 1;
    }
    if (e < d + 2) {
      // "?>" comes before the first "<?", or they overlap as "<?>": the block
      // is then empty, it stays so for good, and each round replaces the
      // first empty block "<?" "?>" only. That is ReplaceAll; once none is
      // left the loop as written would run forever, and we stop there.
      out += base::ReplaceAll(rest.View(), kEmptyBlock, includes.Get(IncludeName("")).text);
      body.Finish(out);
      return;
    }

    IncludeTexts::Entry& file = includes.Get(IncludeName(rest.View().substr(d + 2, e - d - 2)));
    const std::string& text = file.text;

    const std::size_t scanned = settled + out.size();
    const std::size_t total = scanned + rest.size();
    const std::size_t block_start = scanned + d;
    const std::size_t block_end = scanned + e + 2;
    while (!chain.empty()) {
      const Region& r = chain.back();
      if (r.start <= block_start && block_end <= total - r.tail) break;
      --r.file->in_chain;
      chain.pop_back();
    }
    const int before = d > 0 ? static_cast<unsigned char>(rest[d - 1]) : -1;

    if (file.oversize) break;
    if (!text.empty()) {
      if (included + text.size() > kMaxIncludedBytes) break;
      if (file.in_chain != 0) {
        const bool pairs_with_before = text[0] == '?' || text[0] == '>';
        for (const Region& r : chain) {
          if (r.file == &file && (r.before == before || !pairs_with_before)) {
            finish();
            return;
          }
        }
      }
      included += text.size();
    }

    const std::size_t held = d > 0 ? 1 : 0;
    for (std::size_t left = d - held; left > 0;) {
      const std::size_t step = std::min(left, kSettleAt);
      rest.MoveFrontTo(step, out);
      left -= step;
      if (out.size() >= kSettleAt) settled += body.Settle(out);
    }
    rest.Replace(held, e + 2 - d, text);
    if (!text.empty()) {
      chain.push_back({&file, block_start, total - block_end, before});
      ++file.in_chain;
    }
  }
  finish();
}

// A template, read before the body is written so that it can go in front of
// it; what went wrong is told only where the preparation comes to it.
struct Template {
  bool missing = false;
  bool too_large = false;
  std::exception_ptr failure;
  std::string text;
};

Template ReadTemplate(const std::string& f, const std::string& name, const base::FolderBounds& course) {
  Template t;
  if (name.empty()) return t;
  const std::string path = f + "data\\patterns\\" + name;
  t.missing = !base::FileExists(path);
  if (!t.missing && !course.Holds(path)) {
    // Outside the course: missing, and its read fails as a missing file's.
    t.missing = true;
    t.failure = std::make_exception_ptr(base::IoError(base::IoStep::Open, path, ENOENT));
    return t;
  }
  if (!t.missing && base::RegularFileSize(path) > kMaxPreparedBytes) {
    t.too_large = true;
    return t;
  }
  try {
    t.text = ReadTemplateText(path);
  } catch (...) {
    t.failure = std::current_exception();
  }
  return t;
}

void TellTooLarge(const std::string& path, platform::MessageBoxes& boxes) {
  boxes.Show(platform::Icon::Error, platform::Buttons::Ok,
             base::W("Страница \"") + base::CutPathForMessage(base::DisplayPath(path)) +
                 base::W("\" слишком велика для показа: больше ") + std::to_string(kMaxPreparedBytes >> 20) +
                 base::W(" МБ."));
}

// A missing template is reported, and then the read is let fail: the error
// abandons the preparation before tmp.html is touched.
void CheckTemplate(const Template& t, platform::MessageBoxes& boxes) {
  if (t.missing) {
    boxes.Show(platform::Icon::Error, platform::Buttons::Ok, base::W("Файл шаблона не найден"));
  }
  if (t.failure) std::rethrow_exception(t.failure);
}

}  // namespace

PageHeader ReadPageHeader(std::string_view text) {
  PageHeader header;
  const std::size_t h1 = text.find("<?");
  const std::size_t h2 = h1 == kNone ? kNone : text.find("?>");
  if (h1 == kNone || h2 == kNone) return header;
  header.present = true;
  header.open = h1;
  header.close = h2;
  std::string h = base::Trim(base::Copy(text, static_cast<long long>(h1) + 3,
                                        static_cast<long long>(h2) - static_cast<long long>(h1) - 2));
  std::string l = base::LowerAscii(h);
  header.top = TemplateName(h, l, "template_top");
  if (const std::size_t semi = l.find(';'); semi != kNone) {
    h.erase(0, semi + 1);
    l.erase(0, semi + 1);
  }
  header.bottom = TemplateName(h, l, "template_bot");
  return header;
}

std::string IncludeFileName(std::string_view block) { return std::string(IncludeName(block)); }

std::string PreparePage(std::string_view name, const std::string& app_dir, platform::MessageBoxes& boxes) {
  std::string f = app_dir;
  for (char& c : f) {
    if (c == '\\') c = '/';
  }

  std::string path = base::IsAbsolute(name) ? std::string(name) : f + "data\\" + std::string(name);
  // The existence test is made with the "?" part on purpose; the file read
  // is the one without it, and that one must lie inside the course.
  std::string read_path = path;
  if (const std::size_t query = read_path.find('?'); query != kNone) read_path.resize(query);
  const base::FolderBounds course(f);
  if (!base::FileExists(path) || !course.Holds(read_path)) {
    boxes.Show(platform::Icon::Error, platform::Buttons::Ok,
               base::W("Файл \"") + base::CutPathForMessage(base::DisplayPath(path)) + base::W("\" не найден."));
    return {};
  }
  path = std::move(read_path);
  if (base::RegularFileSize(path) > kMaxPreparedBytes) {
    TellTooLarge(path, boxes);
    return {};
  }

  std::string text = ReadPageText(path);
  const PageHeader header = ReadPageHeader(text);
  const Template top = ReadTemplate(f, header.top, course);
  const Template bottom = ReadTemplate(f, header.bottom, course);
  if (top.too_large || bottom.too_large) {
    TellTooLarge(path, boxes);
    return {};
  }

  // Rebuilt at every showing: no need to wait for the disk. The page is
  // written as it is made, top template, body and bottom template, each
  // ended by CR LF.
  const std::string result = f + "data\\tmp.html";
  base::AtomicFileWriter file(result, base::Durability::Scratch);
  file.Append(top.text);
  file.Append("\r\n", 2);
  const LinkRewriter links(f);
  const BodyOut body(links, file);

  std::size_t body_from = 0;
  bool expanded = false;
  if (header.present) {
    // A header further down stays in the body and goes as an include block.
    if (header.open == 0) body_from = header.close + 2;

    // The loop runs while the body holds both markers.
    const std::string_view rest = std::string_view(text).substr(body_from);
    if (rest.find("<?") != kNone && rest.find("?>") != kNone) {
      IncludeTexts includes(f, course);
      ExpandIncludes(std::move(text), body_from, includes, body);
      expanded = true;
    }
  }
  if (!expanded) body.Finish(std::string_view(text).substr(body_from));

  CheckTemplate(top, boxes);
  CheckTemplate(bottom, boxes);
  file.Append("\r\n", 2);
  file.Append(bottom.text);
  file.Append("\r\n", 2);
  if (file.Appended() > kMaxPreparedBytes) {
    // Not committed: tmp.html keeps the page on screen.
    TellTooLarge(path, boxes);
    return {};
  }
  file.Commit();
  return result;
}

}  // namespace tavrel::pages
