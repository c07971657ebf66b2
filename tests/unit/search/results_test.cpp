// The query, the hit count, the order of the hits and the results page, and
// the search command as the main window runs it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "base/error.h"
#include "fakes.h"
#include "search/search_mod.h"
#include "temp_course.h"

namespace tavrel::search {
namespace {

using base::W;

pages::TDovTemplate Pieces() {
  pages::TDovTemplate t;
  t.prefix = "[P]";
  t.postfix = "[Q]";
  t.pre_even = "[e";
  t.post_even = "e]";
  t.pre_odd_row = "[o";
  t.post_odd_row = "o]";
  t.middle = "|m|";
  t.empty = "[none]";
  return t;
}

TSearch_header Hit(const std::string& path, const std::string& title, std::uint16_t count = 1) {
  return {path, title, "", count};
}

TEST(ReadQueryPhrases, onePhrase_trimmed_loweredInEveryLetterOfTheCodePage) {
  EXPECT_EQ(ReadQueryPhrases(W(" \tДОМ И ЁЛКА ЇЖАК ЎЗ Ґ\r ")), TPattern{W("дом и ёлка їжак ўз ґ")});
  EXPECT_EQ(ReadQueryPhrases("   "), TPattern{""});
}

TEST(CountHits, cases) {
  struct Case {
    const char* name;
    std::string path;
    std::string text;
    std::string query;
    std::uint16_t hits;
  };
  for (const Case& c : {
           Case{"plain", "a.html", W("Мой Дом "), W("дом"), 1},
           Case{"markupToo", "a.html", "<table class=x> ", "table", 1},
           Case{"blanksOnly_matchNothing", "a.html", "a b ", "  ", 0},
           Case{"twoBlanks_seldomMatch", "a.html", "a b ", "a  b", 0},
           Case{"blankInsideBelongsToThePhrase", "a.html", "a b ", "a b", 1},
           Case{"excludedFolder", "print\\a.html", "word ", "word", 0},
           Case{"excludedFileName", "help.html", "word ", "word", 0},
           Case{"excludedByCaseOnly_isNot", "Print\\a.html", "word ", "word", 1},
       }) {
    SCOPED_TRACE(c.name);
    TSearch_header entry{c.path, "", c.text, 0};
    EXPECT_EQ(CountHits(entry, ReadQueryPhrases(c.query)), c.hits);
  }
}

TEST(IsExcludedPage, everyText) {
  for (const char* text : {"print", "shablon", "patterns", "images", "del.html", ".css", "tmp", "search",
                           "list_of.html", "list_map.html", "about.html", "help.html", "index.html", "vocabulary",
                           "game_puzzle.html", "game_paint.html", "game_memory.html", "content_list.html"}) {
    EXPECT_TRUE(IsExcludedPage(std::string("x\\") + text + "y.html")) << text;
  }
  EXPECT_TRUE(IsExcludedPage("printable.html"));
  EXPECT_FALSE(IsExcludedPage("lessons\\noun.html"));
  EXPECT_FALSE(IsExcludedPage("Index.html"));
}

TEST(SelectAndOrderHits, oneCountEach_keepsIndexOrder_moreCountsGoLast) {
  const TSearch_res index = {Hit("a", ""), Hit("b", "", 0), Hit("c", ""), Hit("d", "")};
  const TSearch_res hits = SelectAndOrderHits(index);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].page_path + hits[1].page_path + hits[2].page_path, "acd");

  const TSearch_res mixed =
      SelectAndOrderHits({Hit("a", "", 2), Hit("b", "", 1), Hit("c", "", 3), Hit("d", "", 1)});
  std::string order;
  for (const TSearch_header& h : mixed) order += h.page_path;
  EXPECT_EQ(order, "bdac");
}

TEST(ResultsPage, headerIs91BytesWithoutLineBreaks) {
  EXPECT_EQ(ResultsHeader().size(), 91u);
  EXPECT_EQ(ResultsHeader(),
            W("<? TEMPLATE_TOP=;#10#13TEMPLATE_BOT=;#10#13TITLE=Результаты поиска;#10#13KEYWORDS=;#10#13?>"));
}

TEST(ResultsPage, bytesFor0_1_and3Hits) {
  const pages::TDovTemplate t = Pieces();
  EXPECT_EQ(ResultsPageText({}, t), "[none]");
  EXPECT_EQ(ResultsPageText({Hit("a.html", "A")}, t),
            ResultsHeader() + "[P][e<a href=\"a.html\" class=\"template_search_link\">A</a>|m|e][Q]");
  EXPECT_EQ(ResultsPageText({Hit("a.html", "A"), Hit("u\\b.html", ""), Hit("c.html", "<b>C&</b>")}, t),
            ResultsHeader() +
                "[P]"
                "[e<a href=\"a.html\" class=\"template_search_link\">A</a>|m|e]"
                "[o<a href=\"u\\b.html\" class=\"template_search_link\"></a>|m|o]"
                "[e<a href=\"c.html\" class=\"template_search_link\"><b>C&</b></a>|m|e]"
                "[Q]");
}

// A page is a result when a row links to it; the dispatch has lowered the
// link's letters A to Z.
TEST(ResultsPage, listsPage_onlyThePagesOfItsRows) {
  const pages::TDovTemplate t = Pieces();
  const std::string page =
      ResultsPageText({Hit("Unit1\\Lesson.html", "A"), Hit(W("Словарь.html"), "")}, t) + "<a href=\"index.html\">";
  const struct {
    std::string name;
    bool listed;
  } cases[] = {
      {"unit1\\lesson.html", true},
      {"Unit1\\Lesson.html", true},
      {W("Словарь.html"), true},
      {"lesson.html", false},
      {"unit1\\lesson.htm", false},
      {"index.html", false},
      {W("словарь.html"), false},  // only A to Z is lowered
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ListsPage(page, c.name), c.listed) << c.name;
  EXPECT_FALSE(ListsPage(ResultsPageText({}, t), "a.html"));
}

// The main window's side of the search, on fakes.
class RunSearchTest : public ::testing::Test {
 protected:
  RunSearchTest() : platform_(course_.app_dir()) {}

  void SetUp() override {
    course_.Write("data/a.html", W("<?title=Первый;?>Дом и сад\r\n"));
    course_.Write("data/b.html", W("<?title=Второй;?>сад\r\n"));
    course_.Write("data/c.html", W("<?title=Третий;?>дом\r\n"));
  }

  TForm3& Search() {
    if (!search_) {
      search_ = std::make_unique<TForm3>(TForm3::Deps{[this] { return searcher_; }, pattern_, app_dir_,
                                                      platform_.boxes, *loop_, platform_.windows, current_page_,
                                                      [this](const std::string& name) {
                                                        shown_.push_back(name);
                                                        platform_.log.push_back("show " + name);
                                                        current_page_ = name;
                                                      }});
    }
    return *search_;
  }
  std::string Results() { return course_.Read("data/vorna_search.tmp"); }

  fakes::TempCourse course_;
  fakes::FakePlatform platform_;
  platform::EventLoop* loop_ = &platform_.loop;
  std::string app_dir_ = course_.app_dir();
  pages::TDovTemplate pattern_ = Pieces();
  std::string searcher_;
  std::string current_page_ = "b.html";
  std::vector<std::string> shown_;
  std::unique_ptr<TForm3> search_;
};

TEST_F(RunSearchTest, query_writesTheResultsAndShowsThem_underABusyCursor) {
  searcher_ = W("  ДОМ ");
  Search().RunSearch();
  EXPECT_EQ(Results(),
            ResultsHeader() + W("[P][e<a href=\"a.html\" class=\"template_search_link\">Первый</a>|m|e]"
                                "[o<a href=\"c.html\" class=\"template_search_link\">Третий</a>|m|o][Q]\r\n"));
  EXPECT_EQ(shown_, std::vector<std::string>{app_dir_ + "data\\vorna_search.tmp"});
  ASSERT_FALSE(platform_.log.empty());
  EXPECT_EQ(platform_.log.front(), "busy cursor");
  EXPECT_FALSE(platform_.windows.busy_cursor);
  EXPECT_TRUE(platform_.boxes.shown.empty());
}

TEST_F(RunSearchTest, emptyQuery_saysSo_showsTheCurrentPage_thenThePageForNoHits) {
  Search().RunSearch();
  ASSERT_EQ(platform_.boxes.shown.size(), 1u);
  EXPECT_EQ(platform_.boxes.shown[0].text, "Задан пустой поисковый запрос.");
  EXPECT_EQ(platform_.boxes.shown[0].icon, platform::Icon::Information);
  EXPECT_EQ(platform_.boxes.shown[0].buttons, platform::Buttons::Ok);
  EXPECT_EQ(shown_, (std::vector<std::string>{"b.html", app_dir_ + "data\\vorna_search.tmp"}));
  EXPECT_EQ(Results(), "[none]\r\n");
  EXPECT_FALSE(platform_.windows.busy_cursor);
}

TEST_F(RunSearchTest, blanksOnly_isNoEmptyQuery_andFindsNothing) {
  searcher_ = "   ";
  Search().RunSearch();
  EXPECT_TRUE(platform_.boxes.shown.empty());
  EXPECT_EQ(Results(), "[none]\r\n");
  EXPECT_EQ(shown_.size(), 1u);
}

TEST_F(RunSearchTest, resultsFileIsNeverIndexed) {
  searcher_ = "template_search_link";
  Search().RunSearch();
  Search().RunSearch();
  EXPECT_EQ(Results(), "[none]\r\n");
}

// The window's messages are handled while the pages are scanned; an Enter
// among them does not start a second search.
class EnterWhileSearching final : public platform::EventLoop {
 public:
  void ProcessPendingMessages() override {
    ++calls;
    if (on_messages) on_messages();
  }
  void Wait(int) override {}
  void Post(std::function<void()>) override {}
  void Quit() override {}
  std::function<void()> on_messages;
  int calls = 0;
};

TEST_F(RunSearchTest, secondSearchWhileOneRuns_isNotStarted) {
  for (int i = 0; i < 200; ++i) course_.Write("data/more/p" + std::to_string(i) + ".html", "word");
  EnterWhileSearching loop;
  loop_ = &loop;
  loop.on_messages = [this] {
    EXPECT_TRUE(Search().running());
    searcher_ = "other";
    Search().RunSearch();
  };
  searcher_ = "word";
  Search().RunSearch();
  EXPECT_GE(loop.calls, 1) << "the scan ran without handling the window's messages";
  EXPECT_EQ(shown_.size(), 1u);
  EXPECT_NE(Results().find("more\\p199.html"), std::string::npos);
  EXPECT_FALSE(Search().running());
}

TEST_F(RunSearchTest, unreadablePage_abandonsTheSearch_andRestoresTheCursor) {
  std::filesystem::create_directories(course_.root() / "data/x.html");
  searcher_ = "x";
  EXPECT_THROW(Search().RunSearch(), base::IoError);
  EXPECT_TRUE(shown_.empty());
  EXPECT_FALSE(course_.Exists("data/vorna_search.tmp"));
  EXPECT_FALSE(platform_.windows.busy_cursor);
  EXPECT_FALSE(Search().running());
}

}  // namespace
}  // namespace tavrel::search
