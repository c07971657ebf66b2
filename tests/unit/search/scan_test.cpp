// The fast scan against the defined way on random pages: the pre-filter never
// rules out a page whose text holds the phrase, and the hits of a whole
// course, on one thread and on many, are those of the index.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "search/page_index.h"
#include "search/page_scan.h"
#include "search/results_page.h"
#include "temp_course.h"

namespace tavrel::search {
namespace {

using base::W;

// Pages made of the pieces that matter: blanks and line ends, block markers,
// the title key, and letters in both cases of both alphabets.
class RandomPages {
 public:
  explicit RandomPages(unsigned seed) : rng_(seed) {}

  std::string Page() {
    static const std::vector<std::string> pieces = {
        " ",   "  ",  "     ", "\r\n", "\n", "\r", "<?", "?>", "<", "?", ">", ";", "=", "title", "TITLE",
        "a",   "b",   "A",     "B",    "ab", "ba", W("ё"), W("Ё"), W("дом"), W("ДОМ"), W("Їж"), "\t",
        "<?title=x;?>", "<? include('m.html') ?>", "        ", "         "};
    std::string page;
    const int n = Int(0, 40);
    for (int i = 0; i < n; ++i) page += pieces[static_cast<std::size_t>(Int(0, static_cast<int>(pieces.size()) - 1))];
    return page;
  }

  // A phrase as the search box gives it: often a piece of a page's text.
  std::string Phrase(const std::string& some_text) {
    if (!some_text.empty() && Int(0, 3) != 0) {
      const int from = Int(0, static_cast<int>(some_text.size()) - 1);
      return some_text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(Int(1, 8)));
    }
    return Page().substr(0, 6);
  }

  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

 private:
  std::mt19937 rng_;
};

// The defined way for one page's bytes: lines, blank passes, blocks, lowered.
std::string DefinedText(const std::string& bytes) {
  fakes::TempCourse course;
  course.Write("data/p.html", bytes);
  return LowerForSearch(ReadIndexEntry(course.app_dir(), "p.html").page_text);
}

TEST(PhraseFilter, neverRulesOutAPageWhoseTextHoldsThePhrase) {
  RandomPages random(20261224);
  int held = 0;
  int ruled_out = 0;
  for (int round = 0; round < 3000; ++round) {
    const std::string bytes = random.Page();
    const std::string text = DefinedText(bytes);
    const std::string phrase = ReadQueryPhrases(random.Phrase(text)).front();
    if (phrase.empty()) continue;
    const bool holds = text.find(phrase) != std::string::npos;
    const bool maybe = HasInnerBlock(bytes) || PhraseFilter(phrase).MayOccur(bytes);
    held += holds;
    ruled_out += !maybe;
    if (holds) {
      EXPECT_TRUE(maybe) << "page [" << bytes << "] phrase [" << phrase << "]";
    }
  }
  // The draw must exercise both sides.
  EXPECT_GT(held, 300);
  EXPECT_GT(ruled_out, 100);
}

TEST(PhraseFilter, joinsAndShrunkBlanks_areLeftToTheWholeWay) {
  struct Case {
    std::string bytes, phrase;
  };
  for (const Case& c : {Case{"ab<?x?>cd", "bc"}, Case{"<?t?>a<?t?>b", "ab"}, Case{"a   \r\n  b", "a b"},
                        Case{"x\r\ny", "x y"}}) {
    SCOPED_TRACE(c.bytes);
    ASSERT_NE(DefinedText(c.bytes).find(c.phrase), std::string::npos);
    EXPECT_TRUE(HasInnerBlock(c.bytes) || PhraseFilter(c.phrase).MayOccur(c.bytes));
  }
  // A header at the very start joins nothing.
  EXPECT_FALSE(HasInnerBlock("<?title=a;?>text"));
  EXPECT_TRUE(PhraseFilter(W("дом")).MayOccur(W("ДоМ")));
  EXPECT_FALSE(PhraseFilter("abc").MayOccur("ab c"));
}

TEST(FindHits, sameHitsAsTheIndex_onOneThreadAndOnMany) {
  RandomPages random(7);
  fakes::TempCourse course;
  std::vector<std::string> texts;
  for (int i = 0; i < 400; ++i) {
    const std::string folder = i % 3 == 0 ? "" : (i % 3 == 1 ? "Unit1/" : W("Уроки/"));
    const std::string bytes = random.Page();
    course.Write("data/" + folder + "p" + std::to_string(i) + (i % 7 == 0 ? ".htm" : ".html"), bytes);
    texts.push_back(DefinedText(bytes));
  }
  course.Write("data/print/p.html", "a b");

  const TSearch_res index = BuildPageIndex(course.app_dir());
  for (int round = 0; round < 40; ++round) {
    const TPattern phrases = ReadQueryPhrases(random.Phrase(texts[static_cast<std::size_t>(random.Int(0, 399))]));
    SCOPED_TRACE("phrase [" + phrases.front() + "]");
    TSearch_res counted = index;
    for (TSearch_header& entry : counted) entry.hit_count = CountHits(entry, phrases);
    TSearch_res expected = SelectAndOrderHits(counted);
    for (TSearch_header& h : expected) h.page_text.clear();

    for (unsigned threads : {1u, 3u, 0u}) {
      ScanOptions options;
      options.threads = threads;
      EXPECT_EQ(FindHits(course.app_dir(), phrases, options), expected) << "threads " << threads;
    }
  }
}

}  // namespace
}  // namespace tavrel::search
