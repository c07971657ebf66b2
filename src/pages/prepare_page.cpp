#include "pages/prepare_page.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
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
#include "base/file.h"
#include "base/message_text.h"
#include "base/path.h"
#include "base/text.h"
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

using base::LowerAscii;

// `lower` (already lower case) at text[at], ignoring the case of A..Z.
bool MatchesAt(std::string_view text, std::size_t at, std::string_view lower) {
  if (at > text.size() || text.size() - at < lower.size()) return false;
  for (std::size_t i = 0; i < lower.size(); ++i) {
    if (LowerAscii(text[at + i]) != lower[i]) return false;
  }
  return true;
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
    int in_chain = 0;  // regions of the scan's chain holding this file
  };

  explicit IncludeTexts(const std::string& f) : f_(f) {}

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
      if (base::FileExists(path)) entry.text = ReadPageText(path);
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
    std::size_t from = 0;
    while ((open == kNone || close == kNone) && from < n) {
      const void* hit = std::memchr(s + from, '?', n - from);
      if (hit == nullptr) break;
      const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - s);
      if (open == kNone && at > 0 && s[at - 1] == '<') open = at - 1;
      if (close == kNone && at + 1 < n && s[at + 1] == '>') close = at;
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
    if (begin_ < text.size()) Regrow(begin_, text.size());
    else begin_ -= text.size();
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

// Link rewriting. The table's eight rules and the two clean-ups are defined
// as ten passes over the body, each handling every occurrence left to right.
// They are done here in one scan, which gives the same result because:
// - no two sought texts can overlap or hold one another (their ends and
//   starts never agree), and none shares a byte with "data//" or "data\\",
//   so in the page's own text every occurrence of every pattern is found
//   apart from all others;
// - the text a rule inserts ends with "data\" and lies between the sought
//   text (ending in a quote) and page text, so later rules can only find
//   occurrences wholly inside it, in the folder name: these are worked out
//   once per rule below, by running the passes on the inserted text alone;
// - the one match that straddles an insertion is "data\" at its end with a
//   "\" of the page right after it, which the clean-up joins into "data\".
// (kLinkRules, the rules in their order, is in the header.)
constexpr std::array<std::string_view, 2> kCleanUps = {"data//", "data\\\\"};

// One pass of the definition: every occurrence of `sought` (lower case),
// ignoring case, becomes `replacement`, left to right.
std::string ReplaceEach(std::string_view text, std::string_view sought,
                        std::string_view replacement) {
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = 0; at + sought.size() <= text.size();) {
    if (MatchesAt(text, at, sought)) {
      out.append(text, from, at - from);
      out += replacement;
      at += sought.size();
      from = at;
    } else {
      ++at;
    }
  }
  out.append(text, from);
  return out;
}

std::string CleanUps(std::string text) {
  text = ReplaceEach(text, kCleanUps[0], "data/");
  return ReplaceEach(text, kCleanUps[1], "data\\");
}

class LinkRewriter final {
 public:
  explicit LinkRewriter(const std::string& f) {
    for (std::size_t k = 0; k < kLinkRules.size(); ++k) {
      std::string inserted = std::string(kLinkRules[k].file_scheme ? "file://" : "") + f + "data\\";
      for (std::size_t j = k + 1; j < kLinkRules.size(); ++j) {
        inserted = ReplaceEach(inserted, kLinkRules[j].sought,
                               std::string(kLinkRules[j].sought) + Inserted(f, j));
      }
      const std::string cleaned = CleanUps(inserted);
      emitted_[k] = std::string(kLinkRules[k].sought) + cleaned;
      // Which page byte right after the insertion the clean-ups swallow.
      for (const char next : {'\\', '/'}) {
        if (CleanUps(inserted + next) == cleaned) swallows_[k] = next;
      }
    }
  }

  // Rewrites the front of `text` into `out` as far as the text itself
  // settles it and returns how much of it that took; with `last`, all of it.
  // The bytes left over may still begin a match with what follows: the next
  // call gets them again, in front of the text that comes after them.
  std::size_t Rewrite(std::string_view text, bool last, base::AtomicFileWriter& out) const {
    const char* const s = text.data();
    const std::size_t n = text.size();
    std::size_t pos = 0;  // text before pos is written out
    std::size_t at = NextAnchor(s, 0, n);
    for (; at < n; at = NextAnchor(s, at + 1, n)) {
      // A match ends at most kLookAhead bytes after its anchor, and the byte
      // after a match may be swallowed.
      if (!last && n - at <= kLookAhead) break;
      if (s[at] == '=') {
        const int found = RuleAt(text, at, pos);
        if (found < 0) continue;
        const auto rule = static_cast<std::size_t>(found);
        const std::size_t start = at - kLinkRules[rule].sought.find('=');
        out.Append(s + pos, start - pos);
        out.Append(emitted_[rule]);
        pos = start + kLinkRules[rule].sought.size();
        if (pos < n && swallows_[rule] != '\0' && s[pos] == swallows_[rule]) ++pos;
      } else {
        // A separator: a clean-up when it is doubled and "data" stands before.
        const char sep = s[at];
        if (at + 1 >= n || s[at + 1] != sep || at < pos + 4 || !MatchesAt(text, at - 4, "data")) {
          continue;
        }
        out.Append(s + pos, at - 4 - pos);
        out.Append("data", 4);
        out.Append(&sep, 1);
        pos = at + 2;
      }
      at = pos - 1;
    }
    // A match for an anchor not yet looked at starts at most kLookBehind
    // bytes in front of it.
    const std::size_t done = last ? n : std::max(pos, at >= kLookBehind ? at - kLookBehind : 0);
    out.Append(s + pos, done - pos);
    return done;
  }

 private:
  // From a sought text's "=" to its end, and the swallowed byte.
  static constexpr std::size_t kLookAhead = 3;
  // From a sought text's start to its "=", or from "data" to the separators.
  static constexpr std::size_t kLookBehind = 5;

  static std::string Inserted(const std::string& f, std::size_t rule) {
    return std::string(kLinkRules[rule].file_scheme ? "file://" : "") + f + "data\\";
  }

  static std::size_t Find(std::string_view text, std::size_t from, char c) {
    if (from >= text.size()) return text.size();
    const void* hit = std::memchr(text.data() + from, c, text.size() - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data())
               : text.size();
  }

  static bool IsAnchor(char c) { return c == '=' || c == '/' || c == '\\'; }

  // The next "=", "/" or "\" at or after `from` (n when none): every sought
  // text holds a "=", every clean-up two separators. Anchors come every few
  // bytes in a page's markup, so a block's anchors are read off one mask.
  static std::size_t NextAnchor(const char* s, std::size_t from, std::size_t n) {
    std::size_t at = from;
#if defined(__SSE2__)
    const __m128i eq = _mm_set1_epi8('=');
    const __m128i slash = _mm_set1_epi8('/');
    const __m128i backslash = _mm_set1_epi8('\\');
    for (; at + 16 <= n; at += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
      const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, eq), _mm_cmpeq_epi8(v, slash)),
                                        _mm_cmpeq_epi8(v, backslash));
      const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
      if (mask != 0) return at + static_cast<std::size_t>(__builtin_ctz(mask));
    }
#else
    // Eight bytes at a time, by the "has a zero byte" test on the word
    // xor-ed with each anchor.
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    const auto has_zero = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
    for (; at + 8 <= n; at += 8) {
      std::uint64_t word;
      std::memcpy(&word, s + at, 8);
      if ((has_zero(word ^ (kOnes * '=')) | has_zero(word ^ (kOnes * '/')) |
           has_zero(word ^ (kOnes * '\\'))) != 0) {
        break;
      }
    }
#endif
    for (; at < n; ++at) {
      if (IsAnchor(s[at])) return at;
    }
    return n;
  }

  // The rule whose sought text has its "=" at `eq` and starts at or after
  // `from`, or -1.
  static int RuleAt(std::string_view text, std::size_t eq, std::size_t from) {
    const std::size_t n = text.size();
    const bool spaced = eq > 0 && text[eq - 1] == ' ' && eq + 1 < n && text[eq + 1] == ' ';
    const std::size_t quote_at = eq + (spaced ? 2 : 1);
    if (quote_at >= n || (text[quote_at] != '"' && text[quote_at] != '\'')) return -1;
    const bool single = text[quote_at] == '\'';
    const std::size_t word_end = spaced ? eq - 1 : eq;
    const auto word = [&](std::string_view w) {
      return word_end >= from + w.size() && MatchesAt(text, word_end - w.size(), w);
    };
    // Rules in table order: href, src; spaced first; double quotes first.
    int rule = -1;
    if (word("href")) rule = spaced ? 0 : 1;
    else if (word("src")) rule = spaced ? 2 : 3;
    if (rule < 0) return -1;
    return single ? rule + 4 : rule;
  }

  std::array<std::string, kLinkRules.size()> emitted_;
  std::array<char, kLinkRules.size()> swallows_{};
};

static_assert([] {
  for (const LinkRule& rule : kLinkRules) {
    const std::size_t eq = rule.sought.find('=');
    if (eq > 5 || rule.sought.size() - eq > 3) return false;
  }
  return true;
}(), "the look-behind and look-ahead of LinkRewriter::Rewrite cover every sought text");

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
    const std::size_t used =
        links_.Rewrite(std::string_view(text).substr(0, text.size() - keep), false, file_);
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
void ExpandIncludes(std::string&& page_text, std::size_t body_from, IncludeTexts& includes,
                    const BodyOut& body) {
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
  std::exception_ptr failure;
  std::string text;
};

Template ReadTemplate(const std::string& f, const std::string& name) {
  Template t;
  if (name.empty()) return t;
  const std::string path = f + "data\\patterns\\" + name;
  t.missing = !base::FileExists(path);
  try {
    t.text = ReadTemplateText(path);
  } catch (...) {
    t.failure = std::current_exception();
  }
  return t;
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

std::string PreparePage(std::string_view name, const std::string& app_dir,
                        platform::MessageBoxes& boxes) {
  std::string f = app_dir;
  for (char& c : f) {
    if (c == '\\') c = '/';
  }

  std::string path = base::IsAbsolute(name) ? std::string(name) : f + "data\\" + std::string(name);
  if (!base::FileExists(path)) {
    boxes.Show(platform::Icon::Error, platform::Buttons::Ok,
               base::W("Файл \"") + base::CutPathForMessage(base::DisplayPath(path)) +
                   base::W("\" не найден."));
    return {};
  }
  // The existence test above was made with the "?" part on purpose.
  if (const std::size_t query = path.find('?'); query != kNone) path.resize(query);

  std::string text = ReadPageText(path);
  const PageHeader header = ReadPageHeader(text);
  const Template top = ReadTemplate(f, header.top);
  const Template bottom = ReadTemplate(f, header.bottom);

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
      IncludeTexts includes(f);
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
  file.Commit();
  return result;
}

}  // namespace tavrel::pages
