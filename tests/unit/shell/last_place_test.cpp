// The place on a page: kept when the page is shown again, the last page read
// kept for the next start and offered there, a medium never standing for the
// current page, and the note after a favourite is added.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "fakes.h"
#include "shell/application.h"
#include "shell/reading_place.h"
#include "temp_course.h"

namespace tavrel::shell {
namespace {

using base::W;
using platform::ScrollPlace;

// --- The decisions ---

TEST(StoredPlace, readsBackWhatItWrites_andNothingFromADamagedOrHostileValue) {
  const ReadingPlace cat{W("уроки\\кошка.html#лапа"), {3, 1200}};
  EXPECT_EQ(StoredPlace(cat), "1200 3 " + base::ToUtf8(cat.page));
  EXPECT_EQ(ReadStoredPlace(StoredPlace(cat)), cat);
  EXPECT_EQ(ReadStoredPlace("0 0 index.html"), (ReadingPlace{"index.html", {0, 0}}));
  EXPECT_EQ(ReadStoredPlace("5 0 a b.html"), (ReadingPlace{"a b.html", {0, 5}})) << "blanks in the name";
  const char* const damaged[] = {
      "",                          // empty
      "12",                        // cut after the place
      "12 0",                      // no name
      "12 0 ",                     // an empty name
      "x 0 index.html",            // not a number
      "-5 0 index.html",           // a negative place
      "+5 0 index.html",           // a sign
      "99999999999 0 index.html",  // beyond any page
      "12  0 index.html",          // two blanks
      "1.5 0 index.html",          // not whole
      "0 0 index\x01.html\nx",     // a line end in the name
      "0 0 \xff\xfe.html",         // not UTF-8
      "0 0 \xe4\xb8\xad.html",     // a character the code page lacks
  };
  for (const char* value : damaged) EXPECT_EQ(ReadStoredPlace(value), std::nullopt) << value;
  EXPECT_EQ(ReadStoredPlace("0 0 " + std::string(2000, 'a')), std::nullopt) << "too long";
}

class PageRulesTest : public ::testing::Test {
 protected:
  PageRulesTest() {
    course_.Write("data/index.html",
                  "<?template_top=;\r\ntemplate_bot=;\r\nTITLE=Start;\r\n?>\r\n<p>start</p>\r\n");
    course_.Write("data/lessons/cat.html",
                  W("<?template_top=;\r\ntemplate_bot=;\r\nTITLE=Кошка;\r\n?>\r\n<p>cat</p>\r\n"));
    course_.Write("data/lessons/untitled.htm", "<p>no title</p>\r\n");
    course_.Write("data/book.edf", "<p>edf</p>\r\n");
    course_.Write("data/bookmarks.html", "<p>saved:</p><?include('data\\FAV.TMP')?>\r\n");
    course_.Write("data/vorna_search.tmp", "<p>results</p>\r\n");
    course_.Write("data/tmp.html", "<p>prepared</p>\r\n");
    course_.Write("data/fav.tmp", "<p>favourites</p>\r\n");
    course_.Write("data/media/video.avi", "RIFF....AVI ");
    course_.Write("data/notes.txt", "notes");
    course_.Write("data/dir.html/inner.html", "<p>in a folder</p>\r\n");
    course_.Write("secret.html", "<p>beside data</p>\r\n");
    outside_ = course_.root().parent_path() / ("outside-" + course_.root().filename().string() + ".html");
    { std::ofstream(outside_) << "<p>outside</p>"; }
    std::filesystem::create_symlink(outside_, course_.root() / "data" / "link.html");
  }
  ~PageRulesTest() override { std::filesystem::remove(outside_); }

  fakes::TempCourse course_;
  std::filesystem::path outside_;
};

TEST_F(PageRulesTest, aPageToReturnTo_isAPageFileOfTheCourse_neverTheProgramsOwnOrACommandOrOutside) {
  struct Case {
    std::string name;
    bool page;
  };
  const Case cases[] = {
      {"index.html", true},
      {"lessons\\cat.html", true},
      {"LESSONS\\CAT.HTML", true},  // found as on Windows
      {"lessons/cat.html", true},
      {"lessons\\untitled.htm", true},
      {"book.edf", true},
      {"dir.html\\inner.html", true},
      {"", false},
      {"missing.html", false},
      {"dir.html", false},          // a folder
      {"notes.txt", false},         // no page
      {"media\\video.avi", false},  // a medium
      {"tmp.html", false},          // the prepared page
      {"vorna_search.tmp", false},  // the results page
      {"fav.tmp", false},           // the favourites fragment
      {"bookmarks.html", false},    // the favourites page: it takes in fav.tmp
      {"index.html?add", false},    // a command
      {"index.html?opt", false},
      {"x.html&delete=3", false},
      {"index.html#top", false},   // a fragment is no file name
      {"..\\secret.html", false},  // out of data
      {"lessons\\..\\..\\secret.html", false},
      {"lessons/../index.html", false},  // ".." is never taken, even inside
      {"link.html", false},              // a link out of the course
      {"/etc/passwd", false},
      {"\\etc\\passwd", false},
      {"c:\\course\\data\\index.html", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPageToReturnTo(course_.app_dir(), c.name), c.page) << c.name;
}

TEST_F(PageRulesTest, placeOffered_onlyForAnotherPageToReturnTo_thanTheStartPage) {
  struct Case {
    const char* what;
    std::optional<std::string> stored;
    std::string start_page;
    std::optional<ReadingPlace> offered;
  };
  const Case cases[] = {
      {"a lesson", "480 0 lessons\\cat.html", "index.html", ReadingPlace{"lessons\\cat.html", {0, 480}}},
      {"with its fragment", "0 0 lessons\\cat.html#paw", "index.html", ReadingPlace{"lessons\\cat.html#paw", {}}},
      {"nothing stored", std::nullopt, "index.html", std::nullopt},
      {"the start page", "300 0 index.html", "index.html", std::nullopt},
      {"the start page in other letters", "300 0 INDEX.HTML", "Index.html", std::nullopt},
      {"the start page at a fragment", "0 0 index.html#top", "index.html", std::nullopt},
      {"no start page", "0 0 index.html", "", ReadingPlace{"index.html", {}}},
      {"a page gone since", "0 0 lessons\\gone.html", "index.html", std::nullopt},
      {"damaged", "lessons\\cat.html", "index.html", std::nullopt},
      {"climbing out", "0 0 ..\\secret.html", "index.html", std::nullopt},
      {"absolute", "0 0 /etc/passwd", "index.html", std::nullopt},
      {"a link out", "0 0 link.html", "index.html", std::nullopt},
      {"the results page", "0 0 vorna_search.tmp", "index.html", std::nullopt},
      {"the favourites page", "0 0 bookmarks.html", "index.html", std::nullopt},
      {"a medium", "0 0 media\\video.avi", "index.html", std::nullopt},
      {"a command", "0 0 index.html?add", "lessons\\cat.html", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceToOffer(course_.app_dir(), c.stored, c.start_page), c.offered) << c.what;
  }
}

TEST_F(PageRulesTest, titleOfPage_isItsHeadersTitle_orNoTitle) {
  EXPECT_EQ(TitleOfPage(course_.app_dir(), "lessons\\cat.html#paw"), W("Кошка"));
  EXPECT_EQ(TitleOfPage(course_.app_dir(), "lessons\\untitled.htm"), W("Без названия"));
  EXPECT_EQ(TitleOfPage(course_.app_dir(), "gone.html"), W("Без названия"));
}

TEST_F(PageRulesTest, lastPlace_keptForPagesToReturnTo_thePlaceWhenLeftOrAtTheEnd_nothingBeforeStart) {
  fakes::FakeUserSettings settings;
  const std::string course = course_.app_dir();
  LastPlace last({settings, course});
  const auto stored = [&] { return settings.Read("reading", course).value_or("none"); };
  settings.Write("reading", course, "0 0 lessons\\cat.html");
  EXPECT_EQ(last.Stored(), "0 0 lessons\\cat.html");

  // The start-up's own start page is no choice of the learner's.
  last.PageChanged("", {}, "index.html", {});
  last.Ending("index.html", {0, 90});
  EXPECT_EQ(stored(), "0 0 lessons\\cat.html");

  last.Start();
  last.PageChanged("index.html", {0, 90}, "book.edf#part2", {});
  EXPECT_EQ(stored(), "0 0 book.edf#part2");
  // Left for the results page: the place it was left at, without the fragment.
  last.PageChanged("book.edf", {0, 700}, "vorna_search.tmp", {});
  EXPECT_EQ(stored(), "700 0 book.edf");
  // The favourites page, a command's page, a missing one: the same.
  last.PageChanged("vorna_search.tmp", {0, 40}, "bookmarks.html", {});
  last.PageChanged("bookmarks.html", {0, 40}, "x.html&delete=3", {});
  last.PageChanged("x.html&delete=3", {}, "missing.html", {});
  EXPECT_EQ(stored(), "700 0 book.edf");
  // Shown again at its place.
  last.PageChanged("book.edf", {0, 700}, "book.edf", {0, 700});
  EXPECT_EQ(stored(), "700 0 book.edf");
  last.PageChanged("book.edf", {0, 700}, "lessons\\cat.html", {});
  last.Ending("lessons\\cat.html", {0, 1500});
  EXPECT_EQ(stored(), "1500 0 lessons\\cat.html");
  // Ending on a page that is not the one kept changes nothing.
  last.PageChanged("lessons\\cat.html", {0, 1600}, "vorna_search.tmp", {});
  last.Ending("vorna_search.tmp", {0, 20});
  EXPECT_EQ(stored(), "1600 0 lessons\\cat.html");
}

// --- In the program: the main window with its own favourites and settings ---

class PlaceInProgramTest : public ::testing::Test {
 public:
  PlaceInProgramTest() : platform_(course_.app_dir()) {
    course_.WriteMinimal();
    course_.WriteConfig({"MAINFORM_width=800", "MAINFORM_height=600",
                         "BUTTON1=data,html,index.html,10,5,20,20,a.bmp,a.bmp,a.bmp,a.bmp,none,l,t,",
                         "BUTTON2=system,prefs,,40,5,20,20,a.bmp,a.bmp,a.bmp,a.bmp,none,l,t,",
                         "BUTTON3=system,favorites_add,,70,5,20,20,a.bmp,a.bmp,a.bmp,a.bmp,none,l,t,",
                         "SKIN1=plain,plain.css,plain_big.css", "START_button=1"});
    course_.Write("data/patterns/favorities.tpl", "prefix=<table>;\r\npre_even=<tr>;\r\npost_even=</tr>;\r\n");
    course_.Write("data/index.html",
                  "<?template_top=;\r\ntemplate_bot=;\r\nTITLE=Start;\r\n?>\r\n<p>start</p>\r\n");
    course_.Write("data/lessons/cat.html",
                  W("<?template_top=;\r\ntemplate_bot=;\r\nTITLE=Кошка;\r\n?>\r\n<p>cat</p>\r\n"));
    course_.Write("data/media/video.avi", "RIFF....AVI ");
    course_.Write("data/book.html", "<p>book</p>\r\n");
    platform_.SetBrowserVersion("102.0.5005.177");
  }
  void Start() {
    app_ = std::make_unique<Application>(platform_.platform, Application::Outside{volume_},
                                         std::make_shared<platform::Picture>());
    app_->Start();
    platform_.loop.RunPosted();
    browser_ = platform_.windows.browser("datacenter");
  }

  TForm1& main() { return app_->main_window(); }
  platform::Control& Control(const std::string& name) { return *main().form().Find(name); }
  void Navigate(const std::string& url) { browser_->on_before_navigate(url); }
  void ClickButton(std::size_t index) { main().buttons().testbuttonClick(*main().skin.ButtonImages[index]); }
  bool Press(platform::Key key) {
    platform::KeyStroke stroke;
    stroke.key = key;
    return main().form().on_key_down(stroke);
  }
  std::string Stored() { return platform_.user_settings.Read("reading", course_.app_dir()).value_or("none"); }
  bool Shows(const std::string& text) { return course_.Read("data/tmp.html").find(text) != std::string::npos; }
  // As PlayMedia leaves it.
  void PlayingVideo() {
    main().CurDoc.doc_path = "media\\video.avi";
    main().CurDoc.is_video = 1;
  }

  fakes::TempCourse course_;
  fakes::FakePlatform platform_;
  fakes::FakeVolumeMixer volume_;
  std::unique_ptr<Application> app_;
  fakes::FakeBrowser* browser_ = nullptr;
};

TEST_F(PlaceInProgramTest, thePageShownAgain_comesBackAtItsPlace_aNewPageOrAFragmentAtTheirOwn) {
  Start();
  Navigate("file:///c:/course/data/lessons/cat.html");
  browser_->place = {0, 640};
  browser_->next_places.clear();
  // The settings closed, a command's redisplay, the same page again.
  platform_.dialogs.action = [](platform::Form& form) { form.Find("Image3")->on_click(); };
  ClickButton(1);
  Navigate("file:///c:/course/data/tmp.html?delete=0");
  main().ShowPage("lessons\\cat.html");
  EXPECT_EQ(browser_->next_places, (std::vector<ScrollPlace>(3, ScrollPlace{0, 640})));
  const std::size_t kept = browser_->next_places.size();
  Navigate("file:///c:/course/data/lessons/cat.html#paw");
  Navigate("file:///c:/course/data/index.html");
  EXPECT_EQ(browser_->next_places.size(), kept) << "a fragment or a new page kept the place";
}

TEST_F(PlaceInProgramTest, whileAMediumIsShown_theSettingsAndAFavouriteTakeThePageBeforeIt) {
  Start();
  Navigate("file:///c:/course/data/lessons/cat.html");
  browser_->place = {0, 300};
  browser_->next_places.clear();
  PlayingVideo();
  platform_.dialogs.action = [](platform::Form& form) { form.Find("Image3")->on_click(); };
  ClickButton(1);  // prefs, closed
  EXPECT_TRUE(Shows("cat")) << course_.Read("data/tmp.html");
  EXPECT_FALSE(Shows("RIFF")) << "the medium was prepared as a page";
  EXPECT_EQ(browser_->next_places, (std::vector<ScrollPlace>{{0, 300}})) << "its place, too";

  PlayingVideo();
  ClickButton(2);  // favorites_add
  EXPECT_EQ(main().favourites.PagePath(0), "lessons\\cat.html");
  EXPECT_EQ(main().favourites.Title(0), W("Кошка"));
  EXPECT_EQ(main().favourites.VideoFlag(0), 0);
  EXPECT_EQ(main().CurDoc.doc_path, "lessons\\cat.html");
  EXPECT_EQ(main().CurDoc.is_video, 0);

  // A command's redisplay, as Part of the dispatch.
  PlayingVideo();
  Navigate("file:///c:/course/data/tmp.html?add");
  EXPECT_EQ(platform_.boxes.shown.size(), 1u) << "the page is there already";
  EXPECT_EQ(main().CurDoc.doc_path, "lessons\\cat.html");
}

TEST_F(PlaceInProgramTest, favouriteAdded_aNoteForTwoSeconds_noNoteWhenItWasThereAlready) {
  Start();
  ASSERT_FALSE(main().favourite_note().shown());
  const std::size_t timers = platform_.timers.made.size();
  ClickButton(2);
  EXPECT_EQ(main().favourites.PagePath(0), "index.html");
  EXPECT_TRUE(main().favourite_note().shown());
  platform::Control& note = Control("favourite_note");
  EXPECT_EQ(note.kind(), platform::ControlKind::Notice);
  EXPECT_EQ(base::ToUtf8(note.text()), "Добавлено в избранное");
  EXPECT_EQ(note.accessible_name(), note.text());
  fakes::FakeTimer* timer = nullptr;
  for (fakes::FakeTimer* t : platform_.timers.made) {
    if (t->interval == 2000) timer = t;
  }
  ASSERT_NE(timer, nullptr);
  ASSERT_GE(timers, 1u);
  EXPECT_TRUE(timer->active);
  timer->Tick();
  EXPECT_FALSE(main().favourite_note().shown());
  EXPECT_FALSE(timer->active);

  ClickButton(2);  // the same page: the favourites' own message
  EXPECT_EQ(platform_.boxes.shown.size(), 1u);
  EXPECT_FALSE(main().favourite_note().shown());
  EXPECT_TRUE(platform_.boxes.shown.size() == 1u);
}

TEST_F(PlaceInProgramTest, atTheStart_theStartPageThenTheStrip_continueShowsThePageAtItsPlace) {
  platform_.user_settings.Write("reading", course_.app_dir(), "900 0 lessons\\cat.html");
  Start();
  EXPECT_EQ(main().CurDoc.doc_path, "index.html") << "the start-up as ever";
  ASSERT_TRUE(main().continue_strip().open());
  EXPECT_EQ(Control("continue_text").text(), W("Продолжить чтение: «Кошка»"));
  EXPECT_EQ(Control("continue_text").kind(), platform::ControlKind::Notice);
  EXPECT_TRUE(Control("continue_go").visible());
  EXPECT_TRUE(Control("continue_go").push_button());
  EXPECT_EQ(Control("continue_go").text(), W("Продолжить"));
  EXPECT_EQ(Control("continue_close").accessible_name(), W("Закрыть"));
  EXPECT_EQ(platform_.windows.focused, &Control("continue_go")) << "the strip has the keyboard";
  // In the find bar's colours, along the bottom edge of the browser area.
  const platform::Control& area = Control("datacenter");
  EXPECT_EQ(Control("continue_bar").color(), Control("searcher").color());
  EXPECT_EQ(Control("continue_bar").top() + Control("continue_bar").height(), area.top() + area.height());
  EXPECT_EQ(Stored(), "900 0 lessons\\cat.html") << "the start page replaced it";

  browser_->next_places.clear();
  Control("continue_go").on_click();
  EXPECT_FALSE(main().continue_strip().open());
  EXPECT_EQ(main().CurDoc.doc_path, "lessons\\cat.html");
  EXPECT_EQ(browser_->next_places, (std::vector<ScrollPlace>{{0, 900}}));
  EXPECT_EQ(platform_.windows.focused, &Control("datacenter"));
  // Read on further, then the end.
  browser_->place = {0, 1200};
  main().form().Close();
  EXPECT_EQ(Stored(), "1200 0 lessons\\cat.html");
}

TEST_F(PlaceInProgramTest, escTheCloseButtonOrAnotherStep_closeTheStripAndForgetNothing) {
  struct Case {
    const char* what;
    std::function<void(PlaceInProgramTest&)> step;
    std::string stored_after;
  };
  const Case cases[] = {
      {"Esc", [](PlaceInProgramTest& t) { EXPECT_TRUE(t.Press(platform::Key::Escape)); },
       "900 0 lessons\\cat.html"},
      {"the close button", [](PlaceInProgramTest& t) { t.Control("continue_close").on_click(); },
       "900 0 lessons\\cat.html"},
      {"a command", [](PlaceInProgramTest& t) { t.Navigate("file:///c:/course/data/tmp.html?add"); },
       "900 0 lessons\\cat.html"},
      {"a skin button", [](PlaceInProgramTest& t) { t.Control("but_0").on_click(); }, "900 0 lessons\\cat.html"},
      {"a link to another page", [](PlaceInProgramTest& t) { t.Navigate("file:///c:/course/data/book.html"); },
       "0 0 book.html"},
      {"Ctrl+F",
       [](PlaceInProgramTest& t) {
         platform::KeyStroke f;
         f.key = platform::Key::F;
         f.ctrl = true;
         t.main().form().on_key_down(f);
       },
       "900 0 lessons\\cat.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app_.reset();
    platform_.user_settings.Write("reading", course_.app_dir(), "900 0 lessons\\cat.html");
    Start();
    ASSERT_TRUE(main().continue_strip().open());
    c.step(*this);
    EXPECT_FALSE(main().continue_strip().open());
    EXPECT_FALSE(Control("continue_go").visible());
    main().form().Close();
    EXPECT_EQ(Stored(), c.stored_after);
  }
}

TEST_F(PlaceInProgramTest, noStrip_forTheStartPageItself_orAStoredNameLeadingOutside) {
  course_.Write("secret.html", "<p>beside data</p>\r\n");
  for (const char* stored : {"100 0 index.html", "0 0 ..\\secret.html", "garbage", "0 0 /etc/passwd"}) {
    SCOPED_TRACE(stored);
    app_.reset();
    platform_.user_settings.Write("reading", course_.app_dir(), stored);
    Start();
    EXPECT_FALSE(main().continue_strip().open());
    EXPECT_EQ(main().CurDoc.doc_path, "index.html");
    EXPECT_FALSE(Control("continue_go").visible());
  }
}

}  // namespace
}  // namespace tavrel::shell
