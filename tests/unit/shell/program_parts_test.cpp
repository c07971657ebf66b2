// The program's own favourites and settings dialog, wired into the main
// window by the application: start-up renders the favourites page, the
// dispatch and the skin buttons reach them, and they show pages through the
// main window.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <string>

#include "base/cp1251.h"
#include "fakes.h"
#include "shell/application.h"
#include "temp_course.h"

namespace tavrel::shell {
namespace {

using base::W;

class ProgramPartsTest : public ::testing::Test {
 protected:
  ProgramPartsTest() : platform_(course_.app_dir()) {
    course_.WriteMinimal();
    course_.WriteConfig({"MAINFORM_width=800", "MAINFORM_height=600",
                         "BUTTON1=data,html,index.html,10,5,20,20,a.bmp,a.bmp,a.bmp,a.bmp,none,l,t,",
                         "BUTTON2=system,prefs,,40,5,20,20,a.bmp,a.bmp,a.bmp,a.bmp,none,l,t,",
                         "BUTTON3=system,favorites_add,,70,5,20,20,a.bmp,a.bmp,a.bmp,a.bmp,none,l,t,",
                         "BUTTON4=system,search,,100,5,20,20,a.bmp,a.bmp,a.bmp,a.bmp,none,l,t,",
                         "BUTTON5=system,help,,130,5,20,20,a.bmp,a.bmp,a.bmp,a.bmp,none,l,t,",
                         "SKIN1=plain,plain.css,plain_big.css", "START_button=1"});
    course_.Write("data/patterns/favorities.tpl",
                  "prefix=<table>;\r\npre_even=<tr><a href=\"?delete=\">x</a>;\r\npost_even=</tr>;\r\n");
    course_.Write("data/patterns/top.htm", "<html>");
    course_.Write("data/patterns/bottom.htm", "</html>");
    course_.Write("data/index.html",
                  "<?template_top=top.htm;\r\ntemplate_bot=bottom.htm;\r\n"
                  "TITLE=Start;\r\n?>\r\n<p>start</p>\r\n");
    course_.Write("data/plain_big.css", "big");
    course_.Write("data/help.html",
                  "<?template_top=top.htm;\r\ntemplate_bot=bottom.htm;\r\n?>\r\n<p>help</p>\r\n");
    course_.Write("data/patterns/search.tpl", "prefix=<ul>;\r\npre_even=<li>;\r\nempty=none;\r\n");
    course_.Write("data/lessons/cat.html", W("<?title=Кошка;?>\r\nМоя КОШКА\r\n"));
    course_.Write("games/memory/memory.exe", "MZ");
    platform_.SetBrowserVersion("102.0.5005.177");
    app_ = std::make_unique<Application>(platform_.platform, Application::Outside{volume_},
                                         std::make_shared<platform::Picture>());
    app_->Start();
    platform_.loop.RunPosted();
  }

  TForm1& main() { return app_->main_window(); }
  void Navigate(const std::string& url) { platform_.windows.browser("datacenter")->on_before_navigate(url); }
  void ClickButton(std::size_t index) { main().buttons().testbuttonClick(*main().skin.ButtonImages[index]); }

  fakes::TempCourse course_;
  fakes::FakePlatform platform_;
  fakes::FakeVolumeMixer volume_;
  std::unique_ptr<Application> app_;
};

TEST_F(ProgramPartsTest, startUpRendersTheEmptyFavouritesPage_afterTheStartPage) {
  EXPECT_EQ(main().CurDoc.doc_path, "index.html");
  EXPECT_EQ(course_.Read("data/fav.tmp"), "<table>\r\n");
}

TEST_F(ProgramPartsTest, addLinkAndButton_storeThePage_deleteLinkRemovesIt) {
  Navigate("file:///c:/course/data/tmp.html?add");
  EXPECT_EQ(main().favourites.PagePath(0), "index.html");
  EXPECT_EQ(main().favourites.Title(0), "Start");
  EXPECT_EQ(main().favourites.AddedAt(0), "24.12.2026 14:05:33");
  EXPECT_EQ(course_.Read("fav.dat").size(), 54016u);
  EXPECT_NE(course_.Read("data/fav.tmp").find("?delete=0"), std::string::npos);

  ClickButton(2);  // favorites_add: the page is there already
  ASSERT_EQ(platform_.boxes.shown.size(), 1u);
  EXPECT_EQ(platform_.boxes.shown[0].text, "Данная страница уже добавлена в избранное");

  Navigate("file:///c:/course/data/fav.tmp?delete=0");
  EXPECT_TRUE(main().favourites.IsFree(0));
  EXPECT_EQ(course_.Read("data/fav.tmp"), "<table>\r\n");
  EXPECT_EQ(course_.Read("fav.dat"), std::string(54016, '\0'));
}

TEST_F(ProgramPartsTest, optLinkAndPrefsButton_showTheDialogModally_applyReachesTheMainWindow) {
  int shown = 0;
  platform_.dialogs.action = [&](platform::Form& form) {
    ++shown;
    EXPECT_EQ(&form, &app_->settings_dialog().form());
    if (shown == 2) {
      form.Find("fontsize")->SetItemIndex(1);
      form.Find("Image1")->on_click();
    } else {
      form.Find("Image3")->on_click();
    }
  };
  Navigate("file:///c:/course/data/tmp.html?OPT");
  EXPECT_EQ(shown, 1);
  ClickButton(1);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(main().FontSizeIndex, 1);
  EXPECT_EQ(main().TextStyleIndex, 0);
  EXPECT_EQ(course_.Read("save.cfg"), "1\r\n0\r\n");
  EXPECT_EQ(course_.Read("data/style.css"), "big");
  EXPECT_EQ(main().favourites.TextStyle(), 0);
  EXPECT_EQ(main().CurDoc.doc_path, "index.html") << "the current page shown again";
  EXPECT_TRUE(platform_.boxes.shown.empty());
}

// A file size limit below the smallest write, as a disk full to the last
// byte, for the life of the object.
class FullDisk final {
 public:
  FullDisk() : old_handler_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    struct rlimit tiny = saved_;
    tiny.rlim_cur = 2;
    setrlimit(RLIMIT_FSIZE, &tiny);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, old_handler_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  struct rlimit saved_ {};
  void (*old_handler_)(int);
};

// The dialog's own handlers run in its modal loop, where no handler of the
// main window is around them: an error of theirs is the general report's,
// as the prefs button, which drops its own, must not swallow it.
TEST_F(ProgramPartsTest, applyThatCannotWriteSaveCfg_isReported_theDialogAndTheProgramGoOn) {
  bool applied = false;
  bool still_shown = false;
  platform_.dialogs.action = [&](platform::Form& form) {
    form.Find("fontsize")->SetItemIndex(1);
    {
      const FullDisk full;
      EXPECT_NO_THROW(form.Find("Image1")->on_click());
    }
    still_shown = form.visible();
    applied = true;
    form.Find("Image3")->on_click();
  };
  ClickButton(1);
  ASSERT_TRUE(applied);

  ASSERT_EQ(platform_.boxes.shown.size(), 1u);
  EXPECT_EQ(platform_.boxes.shown[0].icon, platform::Icon::Error);
  EXPECT_TRUE(platform_.boxes.shown[0].text.starts_with("Не удалось записать файл"))
      << platform_.boxes.shown[0].text;
  EXPECT_NE(platform_.boxes.shown[0].text.find("save.cfg"), std::string::npos) << platform_.boxes.shown[0].text;
  EXPECT_TRUE(still_shown) << "the failed Apply ends before the dialog closes";
  EXPECT_FALSE(app_->settings_dialog().form().visible()) << "closed by its close button";
  EXPECT_EQ(course_.Read("save.cfg"), "0\r\n0\r\n");
  EXPECT_EQ(main().FontSizeIndex, 0);
  EXPECT_FALSE(main().form().closed());
  EXPECT_EQ(main().CurDoc.doc_path, "index.html");
}

// The program's own search, by every way in: a "?keyword" link (a page's
// GET form gives the same), Enter in the search box, the search button.
TEST_F(ProgramPartsTest, keywordLinkEnterAndSearchButton_showTheResultsPage) {
  const std::string results =
      W("<? TEMPLATE_TOP=;#10#13TEMPLATE_BOT=;#10#13TITLE=Результаты поиска;#10#13KEYWORDS=;#10#13?>"
        "<ul><li><a href=\"lessons\\cat.html\" class=\"template_search_link\">Кошка</a>\r\n");
  platform::Control& searcher = *main().form().Find("searcher");

  fakes::FakeBrowser& browser = *platform_.windows.browser("datacenter");
  browser.navigations.clear();
  Navigate("file:///c:/course/data/index.html?keyword=%ea%ee%f8%ea%e0&submit=%cd%e0%e9%f2%e8");
  EXPECT_EQ(searcher.text(), W("кошка"));
  EXPECT_EQ(course_.Read("data/vorna_search.tmp"), results);
  EXPECT_EQ(main().CurDoc.doc_path, "vorna_search.tmp");
  // Shown as results, the first time and when shown again as the current page.
  EXPECT_EQ(browser.navigations.size(), 2u);
  EXPECT_EQ(browser.results_navigations, browser.navigations);

  course_.Remove("data/vorna_search.tmp");
  char enter = 13;
  searcher.on_key_press(enter);
  EXPECT_EQ(course_.Read("data/vorna_search.tmp"), results);

  // The current page is the results page: shown again, then the one for no hits.
  searcher.SetText("");
  ClickButton(3);
  ASSERT_EQ(platform_.boxes.shown.size(), 1u);
  EXPECT_EQ(platform_.boxes.shown[0].text, "Задан пустой поисковый запрос.");
  EXPECT_EQ(course_.Read("data/vorna_search.tmp"), "none\r\n");
  EXPECT_FALSE(platform_.windows.busy_cursor);
}

// ---- the reader's keys, through the dispatch and ShowPage -------------------

class ReaderKeysTest : public ProgramPartsTest {
 protected:
  bool Press(platform::Key key, bool ctrl = false, bool alt = false, bool shift = false) {
    platform::KeyStroke stroke;
    stroke.key = key;
    stroke.ctrl = ctrl;
    stroke.alt = alt;
    stroke.shift = shift;
    return main().form().on_key_down(stroke);
  }
  std::size_t Navigations() { return platform_.windows.browser("datacenter")->navigations.size(); }
};

TEST_F(ReaderKeysTest, backAndForward_showThePagesAgain_gamesAndMissingPagesAreNoEntries) {
  Navigate("file:///c:/course/data/lessons/cat.html#paw");
  Navigate("file:///c:/course/data/game_memory.html");
  Navigate("file:///c:/course/data/nowhere.html");
  ASSERT_EQ(platform_.boxes.shown.size(), 1u) << "the missing page is reported";
  course_.Write("data/index.html", "<?template_top=top.htm;\r\ntemplate_bot=bottom.htm;\r\n?>\r\n<p>anew</p>\r\n");
  const std::size_t before = Navigations();
  EXPECT_TRUE(Press(platform::Key::Left, false, true));
  EXPECT_EQ(main().CurDoc.doc_path, "index.html");
  EXPECT_NE(course_.Read("data/tmp.html").find("anew"), std::string::npos) << "not prepared anew";
  EXPECT_EQ(Navigations(), before + 1);
  EXPECT_TRUE(Press(platform::Key::Backspace, false, false, true));  // Shift+Backspace: forward
  EXPECT_EQ(main().CurDoc.doc_path, "lessons\\cat.html");
  EXPECT_TRUE(platform_.windows.browser("datacenter")->navigations.back().ends_with("tmp.html#paw"))
      << platform_.windows.browser("datacenter")->navigations.back();
  // Nothing further on: the key is taken, nothing is shown.
  EXPECT_TRUE(Press(platform::Key::Forward));
  EXPECT_EQ(Navigations(), before + 2);
}

// A page opened by a link of the results page gets the search's query
// marked, with the find bar open on it; pages shown any other way do not.
TEST_F(ReaderKeysTest, pageOpenedFromTheResults_marksTheQuery_pagesShownOtherwiseDoNot) {
  fakes::FakeBrowser& browser = *platform_.windows.browser("datacenter");
  platform::Control& searcher = *main().form().Find("searcher");
  platform::Control& bar = *main().form().Find("findbar");
  const auto text = [&] { return main().form().Find("find_text")->text(); };
  const auto count = [&] { return base::ToUtf8(main().form().Find("find_count")->text()); };
  searcher.SetText(W(" КОШКА "));
  char enter = 13;
  searcher.on_key_press(enter);
  ASSERT_EQ(main().CurDoc.doc_path, "vorna_search.tmp");
  // Typed after the search: not what the results list.
  searcher.SetText(W("собака"));

  browser.findings.clear();
  browser.find_count = 2;
  const std::size_t navigations = browser.navigations.size();
  Navigate("file:///c:/course/data/lessons/cat.html");
  ASSERT_EQ(browser.navigations.size(), navigations + 1);
  ASSERT_EQ(browser.findings.size(), 1u) << "asked for once the page is on its way";
  EXPECT_EQ(browser.findings[0].text, W("КОШКА"));
  EXPECT_FALSE(browser.findings[0].backwards);
  EXPECT_TRUE(bar.visible());
  EXPECT_EQ(text(), W("КОШКА"));
  EXPECT_EQ(count(), "1 из 2");
  browser.find_active = 2;
  EXPECT_TRUE(Press(platform::Key::F3));
  EXPECT_EQ(count(), "2 из 2");
  browser.find_active = 1;

  // Each from the results page again, shown by going back.
  const struct {
    const char* how;
    std::function<void()> open;
    bool marked;
  } cases[] = {
      {"a link of the page opened from the results", [&] { Navigate("file:///c:/course/data/index.html"); },
       false},
      {"a game page", [&] { Navigate("file:///c:/course/data/game_memory.html"); }, false},
      {"a skin button", [&] { ClickButton(0); }, false},
      {"F1", [&] { Press(platform::Key::F1); }, false},
      {"a link of the results page that is no row", [&] { Navigate("file:///c:/course/data/index.html"); }, false},
      {"a link of the results page again", [&] { Navigate("file:///c:/course/data/lessons/cat.html"); }, true},
      {"the results page itself", [&] { Navigate("file:///c:/course/data/vorna_search.tmp"); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    if (c.how != std::string(cases[0].how)) {
      for (int back = 0; back < 3 && main().CurDoc.doc_path != "vorna_search.tmp"; ++back)
        Press(platform::Key::Left, false, true);
      ASSERT_EQ(main().CurDoc.doc_path, "vorna_search.tmp");
    }
    browser.findings.clear();
    c.open();
    EXPECT_EQ(browser.findings.size(), c.marked ? 1u : 0u);
    if (c.marked) {
      EXPECT_EQ(browser.findings.at(0).text, W("КОШКА"));
      EXPECT_TRUE(bar.visible());
      EXPECT_EQ(count(), "1 из 2");
      EXPECT_TRUE(Press(platform::Key::Escape));
      EXPECT_FALSE(bar.visible());
    } else {
      // The first comes with the bar still open on the page before.
      EXPECT_EQ(count(), "") << "the count of the page before stays";
    }
  }

  // A query of blanks lists nothing, and marks nothing.
  searcher.SetText("   ");
  searcher.on_key_press(enter);
  ASSERT_EQ(main().CurDoc.doc_path, "vorna_search.tmp");
  browser.findings.clear();
  Navigate("file:///c:/course/data/lessons/cat.html");
  EXPECT_TRUE(browser.findings.empty());
}

TEST_F(ReaderKeysTest, backspaceInTheSearchBox_editsText_doesNotGoBack) {
  Navigate("file:///c:/course/data/lessons/cat.html");
  platform::KeyStroke stroke;
  stroke.key = platform::Key::Backspace;
  stroke.focus = main().form().Find("searcher");
  EXPECT_FALSE(main().form().on_key_down(stroke));
  EXPECT_EQ(main().CurDoc.doc_path, "lessons\\cat.html");
}

TEST_F(ReaderKeysTest, f1_showsTheHelpPageAsItsButtonWould) {
  Navigate("file:///c:/course/data/lessons/cat.html");
  EXPECT_TRUE(Press(platform::Key::F1));
  EXPECT_EQ(main().CurDoc.doc_path, "help.html");
  EXPECT_NE(course_.Read("data/tmp.html").find("help"), std::string::npos);
  EXPECT_TRUE(platform_.boxes.shown.empty());
}

TEST_F(ReaderKeysTest, ctrlPlusAndCtrl0_zoomThePage_keptAmongTheLearnersSettingsForThisCourse) {
  EXPECT_TRUE(Press(platform::Key::Plus, true));
  EXPECT_TRUE(Press(platform::Key::Plus, true));
  EXPECT_TRUE(Press(platform::Key::Minus, true));
  EXPECT_EQ(platform_.windows.browser("datacenter")->zooms, (std::vector<int>{110, 125, 110}));
  EXPECT_EQ(platform_.user_settings.values.at("zoom/" + course_.app_dir()), "110");
  EXPECT_TRUE(Press(platform::Key::Digit0, true));
  EXPECT_EQ(platform_.user_settings.values.at("zoom/" + course_.app_dir()), "100");
  // Plain keys stay the page's.
  EXPECT_FALSE(Press(platform::Key::Plus));
}

// ---- the page's menu: each item does what its key does ----------------------

class PageMenuTest : public ReaderKeysTest {
 protected:
  fakes::FakeBrowser& Browser() { return *platform_.windows.browser("datacenter"); }
  std::vector<platform::MenuItem> Items(const std::string& link = "", bool selected = false) {
    return Browser().on_menu(platform::MenuContext{link, selected});
  }
  // Chooses the item of that text, as the view hands the choice back.
  void Choose(const std::string& utf8, const std::string& link = "") {
    for (const platform::MenuItem& item : Items(link)) {
      if (item.text != W(utf8)) continue;
      ASSERT_TRUE(item.enabled) << utf8;
      Browser().on_menu_chosen(item.command, platform::MenuContext{link, false});
      return;
    }
    FAIL() << "no item " << utf8;
  }
  bool Enabled(const std::string& utf8) {
    for (const platform::MenuItem& item : Items()) {
      if (item.text == W(utf8)) return item.enabled;
    }
    ADD_FAILURE() << "no item " << utf8;
    return false;
  }
};

TEST_F(PageMenuTest, menuKeyAndShiftF10_openTheMenu_notInTheSearchBox) {
  EXPECT_TRUE(Press(platform::Key::Menu));
  EXPECT_TRUE(Press(platform::Key::F10, false, false, true));
  EXPECT_EQ(std::count(platform_.log.begin(), platform_.log.end(), "open menu"), 2);
  platform::KeyStroke stroke;
  stroke.key = platform::Key::Menu;
  stroke.focus = main().form().Find("searcher");
  EXPECT_FALSE(main().form().on_key_down(stroke));
}

TEST_F(PageMenuTest, backAndForward_asTheirKeys_greyedAtEitherEnd) {
  EXPECT_FALSE(Enabled("Назад")) << "the start page has no page before";
  Navigate("file:///c:/course/data/lessons/cat.html");
  EXPECT_TRUE(Enabled("Назад"));
  EXPECT_FALSE(Enabled("Вперёд"));
  Choose("Назад");
  EXPECT_EQ(main().CurDoc.doc_path, "index.html");
  EXPECT_TRUE(Enabled("Вперёд"));
  Choose("Вперёд");
  EXPECT_EQ(main().CurDoc.doc_path, "lessons\\cat.html");
}

TEST_F(PageMenuTest, open_doesWhatAClickDoes_commandAddressesIncluded) {
  Choose("Открыть", "file:///c:/course/data/lessons/cat.html#paw");
  EXPECT_EQ(main().CurDoc.doc_path, "lessons\\cat.html");
  EXPECT_TRUE(Browser().navigations.back().ends_with("tmp.html#paw"));
  Choose("Открыть", "file:///c:/course/data/lessons/cat.html?add");
  EXPECT_NE(course_.Read("fav.dat").find("cat.html"), std::string::npos) << "the favourite is not added";
}

TEST_F(PageMenuTest, zoomNightPrintAndCopy_asTheirKeys) {
  Choose("Крупнее");
  Choose("Мельче");
  Choose("Мельче");
  EXPECT_EQ(Browser().zooms, (std::vector<int>{110, 100, 90}));
  Choose("Обычный размер");
  EXPECT_EQ(Browser().zooms.back(), 100);
  EXPECT_FALSE(Enabled("Обычный размер"));
  Choose("Ночное чтение");
  EXPECT_EQ(Browser().night, (std::vector<bool>{true}));
  EXPECT_TRUE(Press(platform::Key::N, true, false, true));
  EXPECT_EQ(Browser().night, (std::vector<bool>{true, false}));
  EXPECT_EQ(platform_.user_settings.values.at("reading/night"), "0");
  Choose("Печать…");
  EXPECT_EQ(std::count_if(platform_.log.begin(), platform_.log.end(),
                          [](const std::string& line) { return line.starts_with("print "); }),
            1);
  EXPECT_FALSE(Enabled("Копировать"));
  for (const platform::MenuItem& item : Items("", true)) {
    if (item.text == W("Копировать")) Browser().on_menu_chosen(item.command, platform::MenuContext{"", true});
  }
  EXPECT_EQ(std::count(platform_.log.begin(), platform_.log.end(), "copy"), 1);
}

TEST_F(PageMenuTest, find_opensTheFindBar) {
  Choose("Найти на странице…");
  const platform::Control* bar = main().form().Find("find_text");
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->visible());
}

}  // namespace
}  // namespace tavrel::shell
