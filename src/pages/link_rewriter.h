#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/cp1251.h"

namespace tavrel::pages {

// The link attributes made absolute, matched without regard to case: each is
// followed by the application folder and "data\", src with ' also by
// "file://" in front of it.
struct LinkRule {
  std::string_view sought;
  bool file_scheme;
};
inline constexpr std::array<LinkRule, 8> kLinkRules = {{
    {"href = \"", false},
    {"href=\"", false},
    {"src = \"", false},
    {"src=\"", false},
    {"href = '", false},
    {"href='", false},
    {"src = '", true},
    {"src='", true},
}};

// `lower` (already lower case) at text[at], ignoring the case of A..Z.
inline bool MatchesLowerAt(std::string_view text, std::size_t at, std::string_view lower) {
  if (at > text.size() || text.size() - at < lower.size()) return false;
  for (std::size_t i = 0; i < lower.size(); ++i) {
    if (base::LowerAscii(text[at + i]) != lower[i]) return false;
  }
  return true;
}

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
class LinkRewriter final {
 public:
  // From a sought text's "=" to its end, and the swallowed byte.
  static constexpr std::size_t kLookAhead = 3;
  // From a sought text's start to its "=", or from "data" to the separators.
  static constexpr std::size_t kLookBehind = 5;

  // f: the application folder with "/" for "\".
  explicit LinkRewriter(const std::string& f);

  // Rewrites the front of `text` into `out` as far as the text itself
  // settles it and returns how much of it that took; with `last`, all of it.
  // The bytes left over may still begin a match with what follows: the next
  // call gets them again, in front of the text that comes after them.
  // `out` takes the bytes by Append(const char*, std::size_t).
  template <typename Out>
  std::size_t Rewrite(std::string_view text, bool last, Out& out) const {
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
        out.Append(emitted_[rule].data(), emitted_[rule].size());
        pos = start + kLinkRules[rule].sought.size();
        if (pos < n && swallows_[rule] != '\0' && s[pos] == swallows_[rule]) ++pos;
      } else {
        // A separator: a clean-up when it is doubled and "data" stands before.
        const char sep = s[at];
        if (at + 1 >= n || s[at + 1] != sep || at < pos + 4 || !MatchesLowerAt(text, at - 4, "data")) {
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
      if ((has_zero(word ^ (kOnes * '=')) | has_zero(word ^ (kOnes * '/')) | has_zero(word ^ (kOnes * '\\'))) !=
          0) {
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
      return word_end >= from + w.size() && MatchesLowerAt(text, word_end - w.size(), w);
    };
    // Rules in table order: href, src; spaced first; double quotes first.
    int rule = -1;
    if (word("href"))
      rule = spaced ? 0 : 1;
    else if (word("src"))
      rule = spaced ? 2 : 3;
    if (rule < 0) return -1;
    return single ? rule + 4 : rule;
  }

  std::array<std::string, kLinkRules.size()> emitted_;
  std::array<char, kLinkRules.size()> swallows_{};
};

static_assert(
    [] {
      for (const LinkRule& rule : kLinkRules) {
        const std::size_t eq = rule.sought.find('=');
        if (eq > LinkRewriter::kLookBehind || rule.sought.size() - eq > LinkRewriter::kLookAhead) {
          return false;
        }
      }
      return LinkRewriter::kLookBehind >= 4;  // "data" in front of the separators
    }(),
    "the look-behind and look-ahead of LinkRewriter::Rewrite cover every sought text");

}  // namespace tavrel::pages
