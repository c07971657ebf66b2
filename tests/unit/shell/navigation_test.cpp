#include "shell/navigation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "base/error.h"
#include "base/text.h"
#include "fakes.h"
#include "recording_services.h"
#include "shell/application.h"
#include "temp_course.h"

namespace tavrel::shell {
namespace {

using base::W;

// --- The decisions ---

TEST(ReadCommandAddress, lowersTurnsSlashesCutsToTheLastDataAndSplitsTheFragment) {
  struct Case {
    std::string url;
    CommandAddress expected;
  };
  const Case cases[] = {
      {"file:///C:/Course/data/tmp.html#top", {"tmp.html", "#top"}},
      {"file:///C:/Course/data/Unit1/Lesson2.html#Ex3", {"unit1\\lesson2.html", "#ex3"}},
      {"C:\\Course\\data\\old\\data\\x.html", {"x.html", ""}},
      {"file:///C:/Course/DATA/x.html", {"x.html", ""}},
      // Each cut starts a new search after it, so "\data\data\" counts once.
      {"c:\\data\\data\\x.html", {"data\\x.html", ""}},
      // The cut comes before the fragment is split off.
      {"file:///c:/course/data/page.html#a/data/b", {"b", ""}},
      {"file:///c:/course/data/page.html#one#two", {"page.html", "#one#two"}},
      {"file:///c:/course/data/search.html?keyword=A%C4&submit=x", {"search.html?keyword=a%c4&submit=x", ""}},
      {W("file:///C:/Курс/data/Словарь.html#Ф"), {W("Словарь.html"), W("#Ф")}},
      {"page.html", {"page.html", ""}},
      {"", {"", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadCommandAddress(c.url), c.expected) << c.url;
  }
}

TEST(DecideCommands, firstMatchWinsThenPageSearchAndFavouritesInOrder) {
  struct Case {
    std::string address;
    Commands expected;
  };
  Commands settings, differ, page, none, search, del, add, page_and_delete, search_and_delete, search_and_add;
  settings.settings = true;
  differ.differ = true;
  page.show_address = true;
  search.search = true;
  del.delete_favourite = true;
  add.add_favourite = true;
  page_and_delete.show_address = page_and_delete.delete_favourite = true;
  search_and_delete.search = search_and_delete.delete_favourite = true;
  search_and_add.search = search_and_add.add_favourite = true;
  const Case cases[] = {
      {"index.html", page},
      {"tmp.html", none},
      {"tmp.html?x", page},
      {"xtmp.html", page},
      {"index.html?opt", settings},
      {"index.html?opt?game_1?add", settings},
      {"x?optional", settings},
      {"index.html?game_1", differ},
      {"index.html?game_1&delete=3", differ},
      {"fav.tmp?delete=3", del},
      {"fav.tmp?delete", none},
      {"x.html&delete=3", page_and_delete},
      {"tmp.html?add", add},
      {"x.html?add&delete=2", del},
      {"search.html?keyword=a&submit=b", search},
      {"search.html?keyword=a&delete=1", search_and_delete},
      {"search.html?keyword=a?add", search_and_add},
      {"search.html?keywords", search},
      {"search.html&keyword=a", page},
      {"", page},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecideCommands(c.address), c.expected) << c.address;
  }
}

TEST(SearchText, decodesTheTextAfterKeyword) {
  struct Case {
    std::string address;
    std::string text;
  };
  const Case cases[] = {
      {"search.html?keyword=%e4%ee%ec+%c4%ee%ec&submit=%cd%e0%e9%f2%e8", W("дом Дом")},
      {"x?keyword=a%2cb", "a,b"},
      {"x?keyword=100%25", "100%"},
      // The pass for 25 makes "%41", which the later pass for 41 decodes.
      {"x?keyword=%2541", "A"},
      // The escaped plus comes after the plus pass and stays.
      {"x?keyword=a%2bb+c", "a+b c"},
      {"x?keyword=%b8%a8%e5%c5%ff%df%e0%c0", W("ёЁеЕяЯаА")},
      {"x?keyword=%41%7a", "Az"},
      {"x?keyword=%00%zz%", "%00%zz%"},
      {"x?keyword=", ""},
      {"x?keyword=a&submit", "a"},
      {"x?keyword=a&submit=b&submit=c", "a"},
      {"x?keyword=a&x=1", "a&x=1"},
      // Without "keyword=" the first seven characters go.
      {"x?keywordabc", "rdabc"},
      {"?keyword", "d"},
      {"?keywor", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeSearchText(SearchText(c.address)), c.text) << c.address;
  }
}

TEST(EscapeTable, holdsTheLettersWithYoAfterYeAndTheBlankBetween) {
  const auto& table = EscapeTable();
  EXPECT_EQ(table[0], (std::pair<std::string, char>{"%e0", W("а")[0]}));
  EXPECT_EQ(table[6], (std::pair<std::string, char>{"%b8", W("ё")[0]}));
  EXPECT_EQ(table[32], (std::pair<std::string, char>{"%ff", W("я")[0]}));
  EXPECT_EQ(table[33], (std::pair<std::string, char>{"+", ' '}));
  EXPECT_EQ(table[34], (std::pair<std::string, char>{"%c0", W("А")[0]}));
  EXPECT_EQ(table[40], (std::pair<std::string, char>{"%a8", W("Ё")[0]}));
  EXPECT_EQ(table[66], (std::pair<std::string, char>{"%df", W("Я")[0]}));
}

TEST(FavouriteNumber, readsTheTrimmedNumberAs16Bits) {
  struct Case {
    std::string address;
    std::uint16_t number;
  };
  const Case cases[] = {
      {"fav.tmp?delete=3", 3},      {"x.html&delete= 12 ", 12},  {"fav.tmp?delete=007", 7},
      {"fav.tmp?delete=-1", 65535}, {"fav.tmp?delete=65537", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FavouriteNumber(c.address), c.number) << c.address;
  }
  for (const char* bad : {"fav.tmp?delete=abc", "fav.tmp?delete=", "fav.tmp?delete=3&x=1",
                          "fav.tmp?delete=4?delete=5", "fav.tmp?delete=99999999999"}) {
    EXPECT_THROW(FavouriteNumber(bad), base::ConvertError) << bad;
  }
}

// --- The dispatch, through the main window's browser ---

class DispatchTest : public ::testing::Test {
 protected:
  DispatchTest() : platform_(course_.app_dir()), services_(platform_.log) {
    course_.Write("data/index.html", "<p>index</p>\r\n");
    course_.Write("data/Unit1/Lesson2.html", "<p>lesson two</p>\r\n");
    course_.Write("data/x.html", "<p>x</p>\r\n");
    course_.Write("data/page.html", "<p>page</p>\r\n");
    course_.Write("data/Game_Memory.html", "<p>about the game</p>\r\n");
    course_.Write("data/Словарь.html", "<p>dictionary</p>\r\n");
    for (const std::string game : {"memory", "paint", "puzzle", "differ"}) {
      course_.Write("games/" + game + "/" + game + ".exe", "MZ");
    }
    app_ = std::make_unique<Application>(platform_.platform, services_.services(),
                                         std::make_shared<platform::Picture>());
    app_->Start();
    browser_ = platform_.windows.browser("datacenter");
    services_.query = [this] { return Control("searcher").text(); };
    main().ShowPage("index.html");
    platform_.log.clear();
  }

  TForm1& main() { return app_->main_window(); }
  platform::Control& Control(const std::string& name) { return *main().form().Find(name); }

  // What the program did for one navigation of the browser.
  fakes::Log Navigate(const std::string& url) {
    platform_.log.clear();
    browser_->on_before_navigate(url);
    return platform_.log;
  }

  // The browser's way to the prepared page.
  std::string Shown(const std::string& fragment = "") const {
    return "navigate file://" + base::ReplaceAll(course_.app_dir(), "/", "\\") + "data\\tmp.html" + fragment;
  }
  std::string NotFound(const std::string& relative) const {
    return "box error: Файл \"" + course_.app_dir() + "data/" + relative + "\" не найден.";
  }
  std::string Started(const std::string& game) const {
    return "start " + course_.app_dir() + "games/" + game + "/" + game + ".exe in " + course_.app_dir() +
           "games/" + game;
  }

  fakes::TempCourse course_;
  fakes::FakePlatform platform_;
  RecordingServices services_;
  std::unique_ptr<Application> app_;
  fakes::FakeBrowser* browser_ = nullptr;
};

// The view is told which page is the search's results, however its name
// comes to ShowPage; a page of the same name elsewhere is a page.
TEST_F(DispatchTest, resultsPage_isLoadedAsResults_everyOtherPageAsAPage) {
  ASSERT_NE(browser_, nullptr);
  course_.Write("data/vorna_search.tmp", "<p>results</p>\r\n");
  course_.Write("data/unit1/vorna_search.tmp", "<p>not the results</p>\r\n");
  struct Case {
    std::string name;
    bool results;
  };
  const Case cases[] = {
      {course_.app_dir() + "data\\vorna_search.tmp", true},  // as the search names it
      {"vorna_search.tmp", true},                            // the current page again
      {"VORNA_SEARCH.TMP#top", true},
      {"C:/Course/data/old/data/vorna_search.tmp", true},
      {"unit1\\vorna_search.tmp", false},
      {"index.html", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    browser_->navigations.clear();
    browser_->results_navigations.clear();
    main().ShowPage(c.name);
    ASSERT_EQ(browser_->navigations.size(), 1u);
    EXPECT_EQ(browser_->results_navigations, c.results ? browser_->navigations : std::vector<std::string>{});
  }
}

TEST_F(DispatchTest, addressesGiveTheirCallsInOrder) {
  ASSERT_NE(browser_, nullptr);
  struct Case {
    std::string url;
    fakes::Log calls;
    std::string cur_doc;  // UTF-8
  };
  const Case cases[] = {
      // The program's own page: nothing.
      {"file:///C:/Course/data/tmp.html#top", {}, "index.html"},
      {"file:///C:/Course/data/Unit1/Lesson2.html#ex3", {"stop media", Shown("#ex3")}, "unit1\\lesson2.html"},
      {"file:///C:/Course/data/page.html#Ex3", {"stop media", Shown("#ex3")}, "page.html"},
      {"C:\\Course\\data\\old\\data\\x.html", {"stop media", Shown()}, "x.html"},
      {"file:///C:/Course/data/fav.tmp?delete=3", {"delete favourite 3", "stop media", Shown()}, "index.html"},
      // Shown as a page first; then the "current page" is that missing one.
      {"file:///C:/Course/data/x.html&delete=3",
       {"stop media", NotFound("x.html&delete=3"), "delete favourite 3", "stop media",
        NotFound("x.html&delete=3")},
       "x.html&delete=3"},
      {"file:///C:/Course/data/fav.tmp?delete", {}, "index.html"},
      {"file:///C:/Course/data/search.html?keyword=%E4%EE%EC+%C4%EE%EC&submit=%CD%E0%E9%F2%E8",
       {"search дом Дом", "stop media", Shown()},
       "index.html"},
      {"file:///C:/Course/data/search.html?keyword=a%2Cb&submit=x",
       {"search a,b", "stop media", Shown()},
       "index.html"},
      {"file:///C:/Course/data/search.html?keyword=100%25", {"search 100%", "stop media", Shown()}, "index.html"},
      {"file:///C:/Course/data/search.html?keyword=%2541", {"search A", "stop media", Shown()}, "index.html"},
      {"file:///C:/Course/data/index.html?OPT", {"settings"}, "index.html"},
      {"file:///C:/Course/data/tmp.html?add", {"add favourite", "stop media", Shown()}, "index.html"},
      {"file:///C:/Course/data/index.html?game_1", {Started("differ"), "stop media", Shown()}, "index.html"},
      {"file:///C:/Course/data/unit3/Game_Paint.html", {Started("paint")}, "index.html"},
      {"file:///C:/Course/data/game_puzzle.html#game_memory.html", {Started("memory")}, "index.html"},
      {"file:///C:/Course/data/game_puzzle.html", {Started("puzzle")}, "index.html"},
      // A missing page: one box, no navigation that could come back here.
      {"file:///C:/Course/data/missing.html#a", {"stop media", NotFound("missing.html")}, "missing.html"},
      // A differently cased Cyrillic link finds the file.
      {W("file:///C:/Course/data/словарь.html"), {"stop media", Shown()}, "словарь.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(base::ToUtf8(c.url));
    main().ShowPage("index.html");
    EXPECT_EQ(Navigate(c.url), c.calls);
    EXPECT_EQ(base::ToUtf8(main().CurDoc.doc_path), c.cur_doc);
    EXPECT_EQ(main().CurDoc.is_video, 0);
  }
}

TEST_F(DispatchTest, showPagePreparesThePageAndNavigatesToTmpHtml) {
  Navigate("file:///C:/Course/data/Unit1/Lesson2.html#ex3");
  EXPECT_EQ(course_.Read("data/tmp.html"), "\r\n<p>lesson two</p> \r\n\r\n");
  ASSERT_FALSE(browser_->navigations.empty());
  EXPECT_EQ(browser_->navigations.back(),
            "file://" + base::ReplaceAll(course_.app_dir(), "/", "\\") + "data\\tmp.html#ex3");
}

TEST_F(DispatchTest, searchPutsTheDecodedTextIntoTheSearchBoxBeforeSearching) {
  Navigate("file:///c:/course/data/search.html?keyword=%e4%ee%ec&submit=go");
  EXPECT_EQ(main().SearchKeyword, W("дом"));
  EXPECT_EQ(Control("searcher").text(), W("дом"));
}

TEST_F(DispatchTest, deleteThatIsNoNumber_goesToTheErrorReportAndNothingElse) {
  EXPECT_EQ(Navigate("file:///C:/Course/data/fav.tmp?delete=abc"),
            fakes::Log{"box error: Значение 'abc' не является целым числом"});
  EXPECT_EQ(main().CurDoc.doc_path, "index.html");
}

TEST_F(DispatchTest, missingTemplate_endsShowPageWithoutNavigationAndReportsTheError) {
  course_.Write("data/broken.html", "<? template_top=gone.html; template_bot=; title=x; ?>body\r\n");
  const std::string before = course_.Read("data/tmp.html");
  const fakes::Log log = Navigate("file:///C:/Course/data/broken.html");
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], "stop media");
  EXPECT_EQ(log[1], "box error: Файл шаблона не найден");
  EXPECT_EQ(log[2].rfind("box error: ", 0), 0u) << "the general error report";
  EXPECT_EQ(main().CurDoc.doc_path, "index.html");
  EXPECT_EQ(course_.Read("data/tmp.html"), before);
}

TEST_F(DispatchTest, redisplayBeforeAnyPage_showsTheEmptyNameAsMissing) {
  main().CurDoc = {};
  const fakes::Log log = Navigate("file:///C:/Course/data/tmp.html?add");
  EXPECT_EQ(log, (fakes::Log{"add favourite", "stop media", NotFound("")}));
}

TEST_F(DispatchTest, pageNamesGivenDirectlyKeepTheirCase) {
  main().ShowPage("Game_Memory.html");
  EXPECT_EQ(platform_.log, (fakes::Log{"stop media", Shown()}));
  EXPECT_TRUE(platform_.launcher.started.empty());
  EXPECT_EQ(main().CurDoc.doc_path, "Game_Memory.html");

  platform_.log.clear();
  main().ShowPage("C:/Course/data/Unit1/Lesson2.html#A/B");
  EXPECT_EQ(platform_.log, (fakes::Log{"stop media", Shown("#A/B")}));
  EXPECT_EQ(main().CurDoc.doc_path, "Unit1\\Lesson2.html");
}

TEST_F(DispatchTest, showPageBringsTheBrowserBackFromAMedium_gamePagesDoNot) {
  platform::Control& browser = Control("datacenter");
  platform::Control& video = Control("videocenter");
  const int home = browser.left();
  browser.SetLeft(home + 2000);
  video.SetVisible(true);
  main().CurDoc = {"clip.avi", 1, ""};

  main().ShowPage("game_memory.html");
  EXPECT_EQ(browser.left(), home + 2000);
  EXPECT_TRUE(video.visible());
  EXPECT_EQ(main().CurDoc.doc_path, "clip.avi");
  EXPECT_EQ(main().CurDoc.is_video, 1);
  EXPECT_EQ(platform_.log, fakes::Log{Started("memory")});

  main().ShowPage("index.html");
  EXPECT_EQ(browser.left(), home);
  EXPECT_FALSE(video.visible());
  EXPECT_EQ(main().CurDoc.is_video, 0);

  // A browser at the window's left edge is shifted to exactly 2000, and
  // comes back from there too.
  browser.SetLeft(2000);
  main().ShowPage("index.html");
  EXPECT_EQ(browser.left(), 0);
}

TEST_F(DispatchTest, aSecondClickOnAGameStartsASecondCopy) {
  Navigate("file:///C:/Course/data/game_paint.html");
  Navigate("file:///C:/Course/data/game_paint.html");
  ASSERT_EQ(platform_.launcher.started.size(), 2u);
  for (const auto& s : platform_.launcher.started) {
    EXPECT_EQ(s.program, course_.app_dir() + "games/paint/paint.exe");
    EXPECT_EQ(s.arguments, std::vector<std::string>{"data/xmlFiles/GameParams.xml"});
  }
}

TEST_F(DispatchTest, enterInTheSearchBoxSearches_otherKeysOnlyEdit) {
  platform::Control& searcher = Control("searcher");
  searcher.SetText(W("кот"));
  char key = 'a';
  searcher.on_key_press(key);
  EXPECT_TRUE(platform_.log.empty());
  key = 13;
  searcher.on_key_press(key);
  EXPECT_EQ(key, 13) << "the key goes on to the box";
  EXPECT_EQ(platform_.log, fakes::Log{"search кот"});
}

// --- The first page ends the splash ---

class PageLoadedTest : public ::testing::Test {
 protected:
  PageLoadedTest() : platform_(course_.app_dir()), services_(platform_.log) {
    course_.WriteMinimal();
    platform_.SetBrowserVersion("102.0.5005.177");
    app_ = std::make_unique<Application>(platform_.platform, services_.services(),
                                         std::make_shared<platform::Picture>());
    app_->Start();
    platform_.loop.RunPosted();
    browser_ = platform_.windows.browser("datacenter");
    platform_.log.clear();
  }

  fakes::TempCourse course_;
  fakes::FakePlatform platform_;
  RecordingServices services_;
  std::unique_ptr<Application> app_;
  fakes::FakeBrowser* browser_ = nullptr;
};

TEST_F(PageLoadedTest, firstDocumentComplete_removesTheBorderAndHidesTheStartUpWindow) {
  ASSERT_NE(browser_, nullptr);
  ASSERT_TRUE(app_->startup_window().form().visible());
  browser_->on_document_complete();
  EXPECT_EQ(platform_.log, (fakes::Log{"body border none", "hide Form2"}));
  EXPECT_FALSE(app_->startup_window().form().visible());

  platform_.log.clear();
  browser_->on_document_complete();
  EXPECT_EQ(platform_.log, fakes::Log{"body border none"});
}

TEST_F(PageLoadedTest, noDocument_leavesTheStartUpWindow) {
  browser_->has_document = false;
  browser_->on_document_complete();
  EXPECT_TRUE(platform_.log.empty());
  EXPECT_TRUE(app_->startup_window().form().visible());
}

}  // namespace
}  // namespace tavrel::shell
