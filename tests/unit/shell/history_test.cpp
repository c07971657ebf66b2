#include "shell/history.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tavrel::shell {
namespace {

// Shows a page as ShowPage does for the history: recording it as shown.
class RecordingPages final : public PageShower {
 public:
  void ShowPage(const std::string& name) override {
    shown.push_back(name);
    if (fail) throw std::runtime_error("page missing");
    if (history) history->Shown(name);
  }
  std::vector<std::string> shown;
  History* history = nullptr;
  bool fail = false;
};

class HistoryTest : public ::testing::Test {
 protected:
  HistoryTest() { pages_.history = &history_; }
  void Visit(const std::string& name) {
    pages_.ShowPage(name);
    pages_.shown.clear();
  }
  RecordingPages pages_;
  TCurDoc cur_doc_;
  History history_{{pages_, cur_doc_}};
};

TEST_F(HistoryTest, backAndForward_showTheEntriesAgainThroughShowPage) {
  Visit("index.html");
  Visit("lessons\\noun.html#ex3");
  Visit("lessons\\verb.html");
  history_.Back();
  history_.Back();
  history_.Forward();
  EXPECT_EQ(pages_.shown,
            (std::vector<std::string>{"lessons\\noun.html#ex3", "index.html", "lessons\\noun.html#ex3"}));
  // Showing them recorded nothing new.
  EXPECT_EQ(history_.entries().size(), 3u);
  EXPECT_EQ(history_.current(), 1u);
}

TEST_F(HistoryTest, atEitherEnd_nothingIsShown) {
  history_.Back();
  history_.Forward();
  Visit("index.html");
  history_.Back();
  history_.Forward();
  EXPECT_TRUE(pages_.shown.empty());
}

TEST_F(HistoryTest, newPageAfterGoingBack_dropsTheForwardEntries) {
  Visit("a.html");
  Visit("b.html");
  Visit("c.html");
  history_.Back();
  history_.Back();
  Visit("d.html");
  EXPECT_EQ(history_.entries(), (std::vector<std::string>{"a.html", "d.html"}));
  pages_.shown.clear();
  history_.Forward();
  EXPECT_TRUE(pages_.shown.empty());
}

TEST_F(HistoryTest, currentPageShownAgain_isNoNewEntry) {
  Visit("a.html#top");
  // A command's redisplay names the page without its fragment.
  Visit("a.html");
  Visit("a.html#top");
  EXPECT_EQ(history_.entries(), (std::vector<std::string>{"a.html#top"}));
  // Another fragment of the same page is a place of its own.
  Visit("a.html#end");
  EXPECT_EQ(history_.entries().size(), 2u);
}

TEST_F(HistoryTest, searchResultsPage_isAnEntry) {
  Visit("index.html");
  Visit("vorna_search.tmp");
  Visit("vorna_search.tmp");  // the search shows the current page again
  history_.Back();
  history_.Forward();
  EXPECT_EQ(pages_.shown, (std::vector<std::string>{"index.html", "vorna_search.tmp"}));
}

TEST_F(HistoryTest, backWhileAMediumPlays_showsThePageUnderIt) {
  Visit("a.html");
  Visit("b.html");
  cur_doc_.is_video = 1;  // PlayMedia: the page is out of view
  history_.Back();
  EXPECT_EQ(pages_.shown, (std::vector<std::string>{"b.html"}));
  cur_doc_.is_video = 0;
  history_.Back();
  EXPECT_EQ(pages_.shown, (std::vector<std::string>{"b.html", "a.html"}));
}

TEST_F(HistoryTest, keepsTheLatestEntriesOnly) {
  for (std::size_t i = 0; i < History::kMaxEntries + 20; ++i) Visit("p" + std::to_string(i) + ".html");
  ASSERT_EQ(history_.entries().size(), History::kMaxEntries);
  EXPECT_EQ(history_.entries().front(), "p20.html");
  EXPECT_EQ(history_.current(), History::kMaxEntries - 1);
}

TEST_F(HistoryTest, failingShowPage_leavesTheHistoryUsable) {
  Visit("a.html");
  Visit("b.html");
  pages_.fail = true;
  EXPECT_THROW(history_.Back(), std::runtime_error);
  pages_.fail = false;
  // Recording works again after the failure.
  Visit("c.html");
  EXPECT_EQ(history_.entries(), (std::vector<std::string>{"a.html", "c.html"}));
}

}  // namespace
}  // namespace tavrel::shell
