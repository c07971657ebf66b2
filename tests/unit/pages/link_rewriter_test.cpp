// The link rewriting handed a text in pieces, as page preparation hands it
// the body while includes are still being expanded, writes exactly what it
// writes for the whole text at once, wherever the pieces end.
#include "pages/link_rewriter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::pages {
namespace {

struct Collect {
  std::string bytes;
  void Append(const char* data, std::size_t size) { bytes.append(data, size); }
};

std::string Whole(const LinkRewriter& links, std::string_view text) {
  Collect out;
  EXPECT_EQ(links.Rewrite(text, true, out), text.size());
  return out.bytes;
}

// The texts near every match: the sought texts in all cases and spacings,
// the clean-ups and the bytes they swallow.
const std::vector<std::string> kPieces = {
    "x",      " ",        "=",         "\"",    "'",       "/",        "\\",    "href",  "HREF", "src",
    "Src",    "href=\"",  "HREF = \"", "src='", "SRC = '", "href = '", "= \"",  " = ",   "data", "DATA",
    "data//", "data\\\\", "\\\\",      "//",    "href=",   "src = ",   "ata\\", "\xC0=",
};

std::string RandomText(std::mt19937& rng, std::size_t pieces) {
  std::uniform_int_distribution<std::size_t> pick(0, kPieces.size() - 1);
  std::string text;
  for (std::size_t i = 0; i < pieces; ++i) text += kPieces[pick(rng)];
  return text;
}

class LinkRewriterPieces : public ::testing::TestWithParam<const char*> {};

TEST_P(LinkRewriterPieces, oneCut_anywhere_writesWhatTheWholeTextGives) {
  const LinkRewriter links(GetParam());
  std::mt19937 rng(20261224u);
  for (int round = 0; round < 150; ++round) {
    const std::string text = RandomText(rng, 40);
    const std::string whole = Whole(links, text);
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      Collect out;
      const std::size_t used = links.Rewrite(std::string_view(text).substr(0, cut), false, out);
      ASSERT_LE(used, cut);
      // What is left for the next call stays within the reach of one match.
      ASSERT_LE(cut - used, LinkRewriter::kLookBehind + LinkRewriter::kLookAhead) << text;
      EXPECT_EQ(links.Rewrite(std::string_view(text).substr(used), true, out), text.size() - used);
      ASSERT_EQ(out.bytes, whole) << "text: " << text << "\ncut at " << cut;
    }
  }
}

// Many calls in a row, each given what the last one left and a new piece of
// random length, down to nothing.
TEST_P(LinkRewriterPieces, manyCuts_writeWhatTheWholeTextGives) {
  const LinkRewriter links(GetParam());
  std::mt19937 rng(7u);
  for (int round = 0; round < 300; ++round) {
    const std::string text = RandomText(rng, 200);
    std::uniform_int_distribution<std::size_t> step(0, 12);
    Collect out;
    std::string pending;
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t take = std::min(step(rng), text.size() - at);
      pending += text.substr(at, take);
      at += take;
      pending.erase(0, links.Rewrite(pending, false, out));
    }
    links.Rewrite(pending, true, out);
    ASSERT_EQ(out.bytes, Whole(links, text)) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, LinkRewriterPieces,
                         ::testing::Values("/c/course/", "/c/src=\"q/", "/c/data//x/", "/c/DATA\\\\/"),
                         [](const ::testing::TestParamInfo<const char*>& param_info) {
                           return "folder" + std::to_string(param_info.index);
                         });

}  // namespace
}  // namespace tavrel::pages
