#include "pages/link_rewriter.h"

#include <array>
#include <string>
#include <string_view>

namespace tavrel::pages {
namespace {

constexpr std::array<std::string_view, 2> kCleanUps = {"data//", "data\\\\"};

// One pass of the definition: every occurrence of `sought` (lower case),
// ignoring case, becomes `replacement`, left to right.
std::string ReplaceEach(std::string_view text, std::string_view sought, std::string_view replacement) {
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = 0; at + sought.size() <= text.size();) {
    if (MatchesLowerAt(text, at, sought)) {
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

std::string Inserted(const std::string& f, std::size_t rule) {
  return std::string(kLinkRules[rule].file_scheme ? "file://" : "") + f + "data\\";
}

}  // namespace

LinkRewriter::LinkRewriter(const std::string& f) {
  for (std::size_t k = 0; k < kLinkRules.size(); ++k) {
    std::string inserted = Inserted(f, k);
    for (std::size_t j = k + 1; j < kLinkRules.size(); ++j) {
      inserted = ReplaceEach(inserted, kLinkRules[j].sought, std::string(kLinkRules[j].sought) + Inserted(f, j));
    }
    const std::string cleaned = CleanUps(inserted);
    emitted_[k] = std::string(kLinkRules[k].sought) + cleaned;
    // Which page byte right after the insertion the clean-ups swallow.
    for (const char next : {'\\', '/'}) {
      if (CleanUps(inserted + next) == cleaned) swallows_[k] = next;
    }
  }
}

}  // namespace tavrel::pages
