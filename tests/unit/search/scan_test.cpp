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
    static const std::vector<std::string> pieces = {" ",
                                                    "  ",
                                                    "     ",
                                                    "\r\n",
                                                    "\n",
                                                    "\r",
                                                    "<?",
                                                    "?>",
                                                    "<",
                                                    "?",
                                                    ">",
                                                    ";",
                                                    "=",
                                                    "title",
                                                    "TITLE",
                                                    "a",
                                                    "b",
                                                    "A",
                                                    "B",
                                                    "ab",
                                                    "ba",
                                                    W("ё"),
                                                    W("Ё"),
                                                    W("дом"),
                                                    W("ДОМ"),
                                                    W("Їж"),
                                                    "\t",
                                                    "<?title=x;?>",
                                                    "<? include('m.html') ?>",
                                                    "        ",
                                                    "         "};
    std::string page;
    const int n = Int(0, 1) == 0 ? Int(0, 12) : Int(0, 120);
    for (int i = 0; i < n; ++i)
      page += pieces[static_cast<std::size_t>(Int(0, static_cast<int>(pieces.size()) - 1))];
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

// The longest blank-free run of a phrase, as the filter takes it.
std::string LongestPiece(const std::string& phrase) {
  std::string best, run;
  for (char c : phrase + " ") {
    if (c != ' ') {
      run += c;
      continue;
    }
    if (run.size() > best.size()) best = run;
    run.clear();
  }
  return best;
}

// The defined way for one page's bytes: lines, blank passes, blocks, lowered.
std::string DefinedText(const std::string& bytes) {
  static const fakes::TempCourse course;
  course.Write("data/p.html", bytes);
  return LowerForSearch(ReadIndexEntry(course.app_dir(), "p.html").page_text);
}

// What the filter must answer, position by position on the lowered bytes.
PhraseFilter::Verdict ByTheRule(const std::string& bytes, const std::string& phrase) {
  if (HasInnerBlock(bytes)) return PhraseFilter::Verdict::Unsure;
  const std::string lowered = LowerForSearch(bytes);
  if (phrase.find_first_of(" \r\n") != std::string::npos) {
    return lowered.find(LongestPiece(phrase)) != std::string::npos ? PhraseFilter::Verdict::Unsure
                                                                   : PhraseFilter::Verdict::Absent;
  }
  return lowered.find(phrase, HeaderEnd(bytes)) != std::string::npos ? PhraseFilter::Verdict::Present
                                                                     : PhraseFilter::Verdict::Absent;
}

TEST(PhraseFilter, settlesPagesAsTheWholeWayDoes) {
  RandomPages random(20261224);
  int settled[3] = {0, 0, 0};
  for (int round = 0; round < 3000; ++round) {
    const std::string bytes = random.Page();
    const std::string text = DefinedText(bytes);
    const std::string phrase = ReadQueryPhrases(random.Phrase(text)).front();
    if (phrase.empty()) continue;
    const bool holds = text.find(phrase) != std::string::npos;
    const PhraseFilter::Verdict verdict = PhraseFilter(phrase).Check(bytes);
    ++settled[static_cast<int>(verdict)];
    if (verdict == PhraseFilter::Verdict::Absent) {
      EXPECT_FALSE(holds) << "ruled out: page [" << bytes << "] phrase [" << phrase << "]";
    }
    if (verdict == PhraseFilter::Verdict::Present) {
      EXPECT_TRUE(holds) << "taken: page [" << bytes << "] phrase [" << phrase << "]";
      std::string title, rest;
      TakeOutBlocks(CollapseBlanks(PageTextOf(bytes)), title, rest);
      EXPECT_EQ(HeaderTitle(bytes), title) << "page [" << bytes << "]";
    }
    // The 16-byte scan answers as the rule does, at any length of the page.
    EXPECT_EQ(verdict, ByTheRule(bytes, phrase)) << "page [" << bytes << "] phrase [" << phrase << "]";
  }
  // The draw must exercise every answer.
  EXPECT_GT(settled[0], 100);
  EXPECT_GT(settled[1], 100);
  EXPECT_GT(settled[2], 100);
}

TEST(PhraseFilter, joinsAndShrunkBlanks_areLeftToTheWholeWay) {
  struct Case {
    std::string bytes, phrase;
  };
  for (const Case& c :
       {Case{"ab<?x?>cd", "bc"}, Case{"<?t?>a<?t?>b", "ab"}, Case{"a   \r\n  b", "a b"}, Case{"x\r\ny", "x y"}}) {
    SCOPED_TRACE(c.bytes);
    ASSERT_NE(DefinedText(c.bytes).find(c.phrase), std::string::npos);
    EXPECT_EQ(PhraseFilter(c.phrase).Check(c.bytes), PhraseFilter::Verdict::Unsure);
  }
  // A header at the very start joins nothing; what it holds is gone.
  EXPECT_FALSE(HasInnerBlock("<?title=a;?>text"));
  EXPECT_EQ(PhraseFilter(W("дом")).Check(W("<?title=дом;?>ДоМ")), PhraseFilter::Verdict::Present);
  EXPECT_EQ(PhraseFilter(W("дом")).Check(W("<?title=дом;?>text")), PhraseFilter::Verdict::Absent);
  EXPECT_EQ(PhraseFilter("abc").Check("ab c"), PhraseFilter::Verdict::Absent);
  EXPECT_EQ(HeaderTitle("<?a=b;\r\n title  =  x ;  ?> y"), " x");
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
