#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/error.h"
#include "fakes.h"
#include "favourites/fav_store.h"
#include "recording_services.h"
#include "shell/application.h"
#include "skin/skin_library.h"
#include "temp_course.h"

namespace tavrel::shell {
namespace {

using fakes::Log;

// A skin.dll: the lead-in, then "N|name M|data" entries.
std::string SkinArchive(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string bytes(skin::kSkinLeadIn, 'L');
  for (const auto& [name, data] : entries) {
    bytes += std::to_string(name.size()) + "|" + name + std::to_string(data.size()) + "|" + data;
  }
  return bytes;
}

class StartUpTest : public ::testing::Test {
 protected:
  StartUpTest() : platform_(course_.app_dir()), services_(platform_.log) {
    course_.WriteMinimal();
    platform_.SetBrowserVersion("102.0.5005.177");
    splash_ = std::make_shared<platform::Picture>();
  }

  // Starts the program and runs the event loop's first act. Returns the exit
  // code when the process was ended, -1 otherwise.
  int Run() {
    app_ = std::make_unique<Application>(platform_.platform, services_.services(), splash_);
    BeforeShow();
    app_->Start();
    try {
      platform_.loop.RunPosted();
    } catch (const fakes::ProcessExited& exited) {
      return exited.code;
    }
    return -1;
  }
  virtual void BeforeShow() {}

  TForm1& main() { return app_->main_window(); }
  const Log& log() const { return platform_.log; }
  bool Logged(const std::string& entry) const {
    return std::find(log().begin(), log().end(), entry) != log().end();
  }
  std::ptrdiff_t IndexOf(const std::string& entry) const {
    const auto it = std::find(log().begin(), log().end(), entry);
    return it == log().end() ? -1 : it - log().begin();
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& box : platform_.boxes.shown) texts.push_back(box.text);
    return texts;
  }

  fakes::TempCourse course_;
  fakes::FakePlatform platform_;
  RecordingServices services_;
  platform::PictureRef splash_;
  std::unique_ptr<Application> app_;
};

TEST_F(StartUpTest, goodCourse_runsTheStepsInOrder) {
  course_.Write("save.cfg", "1\r\n2\r\n");
  EXPECT_EQ(Run(), -1);
  const Log expected = {
      "attach Form1",      "attach Form2",     "attach sett", "marker acquired",
      "show Form2",        "process messages", "wait 3000",
      "process messages",  // after the layout
      "process messages",  // after favourites and pattern files
      "render favourites", "show Form1",
  };
  EXPECT_EQ(log(), expected);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(main().FontSizeIndex, 1);
  EXPECT_EQ(main().TextStyleIndex, 2);
  EXPECT_EQ(main().WindowNormal, 1);
  EXPECT_EQ(main().AppDir, course_.app_dir());
  // Configured 800 wide, then grown by the layout pass to its minimum: the
  // default gaps of 288 and 218 around a browser area of 985.
  EXPECT_EQ(main().form().width(), 1491);
  EXPECT_EQ(main().form().title(), "Tavrel");
  EXPECT_EQ(platform_.marker.path, course_.app_dir() + "started.dat");
  // The splash stays until the first page has loaded.
  EXPECT_TRUE(app_->startup_window().form().visible());
  EXPECT_FALSE(platform_.loop.quit);
}

// The web engine meets the course's fonts while the start-up window waits,
// before the first page is asked for; the rest of the sequence is as ever.
TEST_F(StartUpTest, courseStyleSheet_itsFontsGoToTheEngineBeforeTheWait) {
  course_.Write("save.cfg", "1\r\n2\r\n");
  course_.Write("data/style.css", "body { font-family: 'PT Serif', serif; font-size: 14px }");
  EXPECT_EQ(Run(), -1);
  const std::ptrdiff_t warm = IndexOf("warm up fonts 'PT Serif', serif at 16,14");
  ASSERT_GE(warm, 0) << ::testing::PrintToString(log());
  EXPECT_LT(warm, IndexOf("wait 3000"));
  EXPECT_EQ(std::count_if(log().begin(), log().end(),
                          [](const std::string& entry) { return entry.rfind("warm up fonts", 0) == 0; }),
            1);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(StartUpTest, secondCopy_endsAtOnceWithCode1AndShowsNothing) {
  platform_.marker.available = false;
  EXPECT_EQ(Run(), 1);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(Logged("show Form1"));
  EXPECT_FALSE(Logged("show Form2"));
  EXPECT_FALSE(Logged("wait 3000"));
}

// Makes a folder refuse writes for as long as it lives: write permission
// off, and for root (whom permissions do not stop) the immutable flag.
class ReadOnlyFolder final {
 public:
  explicit ReadOnlyFolder(const std::filesystem::path& folder) : folder_(folder) {
    if (::geteuid() != 0) {
      std::filesystem::permissions(folder_, std::filesystem::perms::all ^ std::filesystem::perms::owner_write ^
                                                std::filesystem::perms::group_write ^
                                                std::filesystem::perms::others_write);
      done_ = true;
      return;
    }
    done_ = SetImmutable(true);
  }
  ~ReadOnlyFolder() {
    if (::geteuid() == 0) {
      if (done_) SetImmutable(false);
    } else {
      std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    }
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  bool done() const { return done_; }

 private:
  bool SetImmutable(bool on) {
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
  }

  std::filesystem::path folder_;
  bool done_ = false;
};

// A course on a medium that cannot be written: the learner is told where
// and what to do, and the program ends before anything else.
TEST_F(StartUpTest, readOnlyCourse_namesTheFolderAndEndsWithCode1) {
  for (const std::string sub : {"", "data/"}) {
    SCOPED_TRACE("read-only: '" + sub + "'");
    fakes::FakePlatform p(course_.app_dir());
    p.SetBrowserVersion("102.0.5005.177");
    RecordingServices services(p.log);
    Application app(p.platform, services.services(), splash_);
    int code = -1;
    {
      ReadOnlyFolder read_only(course_.root() / sub);
      if (!read_only.done()) GTEST_SKIP() << "cannot make a folder read-only here (no immutable flag)";
      app.Start();
      try {
        p.loop.RunPosted();
      } catch (const fakes::ProcessExited& exited) {
        code = exited.code;
      }
    }
    EXPECT_EQ(code, 1);
    ASSERT_EQ(p.boxes.shown.size(), 1u);
    EXPECT_EQ(p.boxes.shown[0].icon, platform::Icon::Error);
    EXPECT_EQ(p.boxes.shown[0].text,
              "Папка " + course_.app_dir() + sub +
                  " недоступна для записи, а программа записывает в неё подготовленные страницы, "
                  "избранное и настройки. Скопируйте курс в папку, доступную для записи, и "
                  "запустите программу оттуда.");
    EXPECT_EQ(std::find(p.log.begin(), p.log.end(), "marker acquired"), p.log.end());
    EXPECT_EQ(std::find(p.log.begin(), p.log.end(), "show Form2"), p.log.end());
  }
}

TEST_F(StartUpTest, browserVersions_comparedAsZeroPaddedText) {
  struct Case {
    std::optional<std::string> ie;  // none: the key cannot be opened
    std::string version;
    bool passes;
  };
  const Case cases[] = {
      {"6.0000", "006", true},    {"5.5", "005", false}, {"10.0", "010", true}, {"", "000", false},
      {std::nullopt, "0", false}, {"11", "011", true},   {"7", "007", true},    {"0006.1", "0006", false},
  };
  for (const Case& c : cases) {
    fakes::FakePlatform p(course_.app_dir());
    if (c.ie) p.SetBrowserVersion(*c.ie);
    RecordingServices services(p.log);
    Application app(p.platform, services.services(), splash_);
    app.Start();
    p.loop.RunPosted();
    EXPECT_EQ(app.startup_window().BrowserVersion(), c.version);
    EXPECT_EQ(p.boxes.shown.empty(), c.passes) << c.version;
    EXPECT_EQ(p.loop.quit, !c.passes) << c.version;
  }
}

TEST_F(StartUpTest, oldBrowser_asksAfterTheSplash_readsNoConfigurationOrFavourites) {
  platform_.SetBrowserVersion("5.5");
  course_.Remove("settings.cfg");     // would show its own message
  course_.Write("fav.dat", "short");  // would fail to load
  platform_.boxes.answers = {platform::Answer::Cancel};
  EXPECT_EQ(Run(), -1);
  ASSERT_EQ(platform_.boxes.shown.size(), 1u);
  const auto& box = platform_.boxes.shown[0];
  EXPECT_EQ(box.icon, platform::Icon::Warning);
  EXPECT_EQ(box.buttons, platform::Buttons::OkCancel);
  EXPECT_EQ(box.text,
            "Для запуска энциклопедии Вам необходимо установить Internet Explorer версии 6.0 или "
            "выше!\nУстановить его сейчас?");
  EXPECT_GT(IndexOf("box warning: " + box.text), IndexOf("wait 3000"));
  // The main window is closed, which ends the event loop; save.cfg is still read.
  EXPECT_TRUE(Logged("closed Form1"));
  EXPECT_TRUE(platform_.loop.quit);
  EXPECT_FALSE(Logged("render favourites"));
}

TEST_F(StartUpTest, missingConfiguration_reportedAfterTheSplash_andTheProgramEnds) {
  course_.Remove("settings.cfg");
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{"Файл settings.cfg на найден. Пожалуйста, переустановите приложение"}));
  EXPECT_GT(IndexOf("box error: " + Boxes()[0]), IndexOf("wait 3000"));
  EXPECT_TRUE(platform_.loop.quit);
  EXPECT_FALSE(Logged("render favourites"));
}

TEST_F(StartUpTest, configurationOfOnlyLineEnds_endsTheProgramWithoutAMessage) {
  course_.Write("settings.cfg", std::string(skin::kConfigFileSize, '\0'));
  EXPECT_EQ(Run(), -1);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(platform_.loop.quit);
}

TEST_F(StartUpTest, configurationErrorAcknowledged_endsWithCode1BeforeStartUpReturns) {
  course_.WriteConfig({"MAINFORM_width=big"});
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(
      Boxes(),
      (std::vector<std::string>{"Ошибка в конфигурационном файле. Неверно указаны размеры окна приложения."}));
  EXPECT_FALSE(Logged("show Form1"));
}

TEST_F(StartUpTest, shortConfiguration_isReportedByTheGeneralErrorReport) {
  course_.Write("settings.cfg", "too short");
  course_.Remove("save.cfg");  // not read: the show handler ended
  EXPECT_EQ(Run(), -1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("settings.cfg"), std::string::npos) << Boxes()[0];
  // Shown as far as it got; the start-up window goes, as no page will.
  EXPECT_TRUE(Logged("show Form1"));
  EXPECT_FALSE(app_->startup_window().form().visible());
  EXPECT_FALSE(Logged("render favourites"));
  EXPECT_FALSE(platform_.loop.quit);
}

TEST_F(StartUpTest, uncaughtBadNumber_endsTheSequenceAtThatLine) {
  course_.WriteConfig({"START_button=x", "MAINFORM_width=1000"});
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Значение 'x' не является целым числом"}));
  EXPECT_EQ(main().form().width(), 747) << "a line after the failure ran";
  EXPECT_TRUE(Logged("show Form1"));
}

TEST_F(StartUpTest, damagedSkin_reportedBeforeTheSplash_andStartUpGoesOn) {
  course_.Write("skin.dll", SkinArchive({{"startup.bmp", fakes::FakeImageDecoder::Bitmap(9, 9)}}) + "garbage");
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{"Ошибка чтения файла skin.dll. Пожалуйста, переустановите приложение."}));
  EXPECT_LT(IndexOf("box error: " + Boxes()[0]), IndexOf("show Form2"));
  EXPECT_TRUE(Logged("show Form1"));
  // The complete entry before the fault is kept and shown.
  const auto& picture = app_->startup_window().form().Find("Image1")->picture();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 9);
}

// A few bytes of archive claiming 128 MiB pictures: past the budget the
// program tells of a damaged skin, keeps what came before and runs on.
TEST_F(StartUpTest, skinPastThePictureBudget_reportedAsDamaged_andStartUpGoesOn) {
  std::vector<std::pair<std::string, std::string>> entries = {
      {"startup.bmp", fakes::FakeImageDecoder::Bitmap(9, 9)}};
  for (int k = 0; k < 24; ++k) {
    entries.emplace_back("huge" + std::to_string(k) + ".bmp", fakes::FakeImageDecoder::Huge(8192, 4096));
  }
  course_.Write("skin.dll", SkinArchive(entries));
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{"Ошибка чтения файла skin.dll. Пожалуйста, переустановите приложение."}));
  // The splash picture, and as many of 128 MiB as fit beside it.
  EXPECT_EQ(platform_.images.decoded,
            1 + static_cast<int>((skin::kSkinPictureBudget - 9 * 9 * 4) / (8192ull * 4096 * 4)))
      << "pictures past the budget were decoded";
  EXPECT_TRUE(Logged("show Form1"));
  EXPECT_TRUE(Logged("render favourites"));
  const auto& picture = app_->startup_window().form().Find("Image1")->picture();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 9);
}

TEST_F(StartUpTest, missingSkin_isReportedAndStartUpGoesOn) {
  course_.Remove("skin.dll");
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{"Ошибка чтения файла skin.dll. Пожалуйста, переустановите приложение."}));
  EXPECT_TRUE(Logged("show Form1"));
  EXPECT_TRUE(Logged("render favourites"));
}

TEST_F(StartUpTest, splash_isTheSkinsStartupPictureOrTheBuiltInOne) {
  Run();
  EXPECT_EQ(app_->startup_window().form().Find("Image1")->picture(), splash_);
  const auto& form2 = app_->startup_window().form();
  EXPECT_EQ(form2.width(), 400);
  EXPECT_EQ(form2.height(), 300);
  EXPECT_EQ(form2.title(), "Tavrel");
}

TEST_F(StartUpTest, splashFromSkin_whenTheSkinHasOne) {
  course_.Write("skin.dll", SkinArchive({{"StartUp.bmp", fakes::FakeImageDecoder::Bitmap(7, 5)}}));
  Run();
  const auto& picture = app_->startup_window().form().Find("Image1")->picture();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 7);
}

TEST_F(StartUpTest, missingPatternFile_okEndsWithCode1) {
  course_.Remove("data/patterns/search.tpl");
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{"Файл шаблона поиска поврежден. Пожалуйста, переустановите программу."}));
}

TEST_F(StartUpTest, missingPatternFile_boxClosed_failsWithAnInputOutputError) {
  course_.Remove("data/patterns/favorities.tpl");
  platform_.boxes.answers = {platform::Answer::Closed};
  EXPECT_EQ(Run(), -1);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0], "Файл шаблона избранного поврежден. Пожалуйста, переустановите программу.");
  EXPECT_NE(Boxes()[1].find("favorities.tpl"), std::string::npos) << Boxes()[1];
  EXPECT_FALSE(Logged("render favourites"));
}

TEST_F(StartUpTest, shortFavourites_toldWithTheirError_theStartUpGoesOnWithNone) {
  std::string fav(54015, '\0');
  fav[183] = 1;
  fav[184] = 'a';
  course_.Write("fav.dat", fav);
  course_.Write("save.cfg", "1\r\n1\r\n");
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Файл " + course_.app_dir() + "fav.dat короче 54016 байт"}));
  EXPECT_TRUE(main().favourites.IsFree(0));
  EXPECT_EQ(main().skin.search_template.prefix, "<ul>") << "the pattern files after it are read";
  EXPECT_TRUE(Logged("render favourites"));
  EXPECT_EQ(main().FontSizeIndex, 1);
  EXPECT_TRUE(Logged("show Form1"));
  EXPECT_EQ(course_.Read("fav.dat"), fav) << "kept until a change is saved";
}

// The start-up window waits for the first page. After a message the start
// goes on from, with no page on its way, it goes with the show handler; with
// a page on its way, or after a start without a word, it is left to the page.
struct SplashCase {
  const char* name;
  std::vector<std::string> config;  // beside a start button for index.html
  std::function<void(const fakes::TempCourse&)> arrange;
  std::size_t messages;
  bool page_on_its_way;
  friend void PrintTo(const SplashCase& c, std::ostream* os) { *os << c.name; }
};

class StartUpSplash : public StartUpTest, public ::testing::WithParamInterface<SplashCase> {};

TEST_P(StartUpSplash, goesAfterAMessageWithNoPageOnItsWay) {
  const SplashCase& c = GetParam();
  std::vector<std::string> config = {"MAINFORM_width=800", "MAINFORM_height=600",
                                     "BUTTON1=data,html,index.html,10,5,20,20,a.bmp,a.bmp,a.bmp,a.bmp,none,l,t,",
                                     "START_button=1"};
  config.insert(config.end(), c.config.begin(), c.config.end());
  course_.WriteConfig(config);
  course_.Write("data/patterns/top.htm", "<html>");
  course_.Write("data/patterns/bottom.htm", "</html>");
  course_.Write("data/index.html",
                "<?template_top=top.htm;\r\ntemplate_bot=bottom.htm;\r\n?>\r\n<p>start</p>\r\n");
  c.arrange(course_);
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Boxes().size(), c.messages) << ::testing::PrintToString(Boxes());
  fakes::FakeBrowser* browser = platform_.windows.browser("datacenter");
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->navigations.size(), c.page_on_its_way ? 1u : 0u);
  EXPECT_TRUE(main().form().visible());
  EXPECT_FALSE(main().form().closed());
  const bool splash_left_to_the_page = c.page_on_its_way || c.messages == 0;
  EXPECT_EQ(app_->startup_window().form().visible(), splash_left_to_the_page);
  if (c.page_on_its_way) {
    browser->on_document_complete();
    EXPECT_FALSE(app_->startup_window().form().visible()) << "the first page ends it";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Start, StartUpSplash,
    ::testing::Values(
        SplashCase{"damaged_favourites_then_the_start_page",
                   {},
                   [](const fakes::TempCourse& c) { c.Write("fav.dat", ""); },
                   1,
                   true},
        SplashCase{"damaged_favourites_and_no_start_page",
                   {},
                   [](const fakes::TempCourse& c) {
                     c.Write("fav.dat", "short");
                     c.Remove("data/index.html");
                   },
                   2,
                   false},
        SplashCase{
            "missing_start_page", {}, [](const fakes::TempCourse& c) { c.Remove("data/index.html"); }, 1, false},
        SplashCase{"bad_header_number", {"HEADER_height=abc"}, [](const fakes::TempCourse&) {}, 1, false},
        SplashCase{"missing_skin_then_the_start_page",
                   {},
                   [](const fakes::TempCourse& c) { c.Remove("skin.dll"); },
                   1,
                   true},
        SplashCase{"missing_save_cfg_after_the_start_page",
                   {},
                   [](const fakes::TempCourse& c) { c.Remove("save.cfg"); },
                   1,
                   true},
        SplashCase{"no_start_button_and_no_word", {"START_button=0"}, [](const fakes::TempCourse&) {}, 0, false}),
    [](const ::testing::TestParamInfo<SplashCase>& param_info) { return std::string(param_info.param.name); });

// A crash inside the settings dialog's Apply left the sheet of the new
// choice in style.css and the old choice in save.cfg: the start puts the
// sheet save.cfg names back.
TEST_F(StartUpTest, styleSheetOfAnotherChoiceThanSaveCfgs_isReplacedByTheNamedOne) {
  course_.WriteConfig(
      {"MAINFORM_width=800", "SKIN1=plain,plain.css,plain_big.css", "SKIN2=dark,dark.css,dark_big.css"});
  course_.Write("data/plain.css", "plain");
  course_.Write("data/plain_big.css", "plain big");
  course_.Write("data/dark.css", "dark");
  course_.Write("data/dark_big.css", "dark big");
  course_.Write("data/style.css", "dark big");
  course_.Write("save.cfg", "0\r\n0\r\n");
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(course_.Read("data/style.css"), "plain");
  EXPECT_EQ(course_.Read("save.cfg"), "0\r\n0\r\n");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(StartUpTest, favouritesAndPatterns_areLoaded) {
  std::string fav(54016 + 10, '\0');
  fav[4] = 2;
  fav[183] = 3;
  fav.replace(184, 3, "a\\b");
  course_.Write("fav.dat", fav);
  course_.Write("data/patterns/search.tpl", "PREFIX=<UL>;\r\nmiddle= - ;\r\n");
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(main().favourites.TextStyle(), 2);
  EXPECT_EQ(main().favourites.PagePath(0), "a\\b");
  EXPECT_EQ(main().skin.search_template.prefix, "<ul>");
  EXPECT_EQ(main().skin.search_template.middle, " - ");
  EXPECT_EQ(main().skin.favourites_template.prefix, "<table>");
}

// A folder or a FIFO under the name is no file: the defined "not found"
// message, and a FIFO nobody writes to does not hang the start.
enum class NotAFile { Folder, Fifo };

void PutNotAFile(const fakes::TempCourse& course, const std::string& name, NotAFile kind) {
  course.Remove(name);
  const std::filesystem::path path = course.root() / name;
  if (kind == NotAFile::Folder) {
    std::filesystem::create_directory(path);
  } else {
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  }
}

TEST_F(StartUpTest, settingsCfgThatIsAFolderOrFifo_isReportedAsNotFound) {
  for (const NotAFile kind : {NotAFile::Folder, NotAFile::Fifo}) {
    fakes::FakePlatform p(course_.app_dir());
    p.SetBrowserVersion("102.0.5005.177");
    PutNotAFile(course_, "settings.cfg", kind);
    RecordingServices services(p.log);
    Application app(p.platform, services.services(), splash_);
    app.Start();
    p.loop.RunPosted();
    ASSERT_EQ(p.boxes.shown.size(), 1u);
    EXPECT_EQ(p.boxes.shown[0].text, "Файл settings.cfg на найден. Пожалуйста, переустановите приложение");
    EXPECT_TRUE(p.loop.quit);
  }
}

TEST_F(StartUpTest, saveCfgThatIsAFolderOrFifo_isReportedAsNotFound) {
  for (const NotAFile kind : {NotAFile::Folder, NotAFile::Fifo}) {
    fakes::FakePlatform p(course_.app_dir());
    p.SetBrowserVersion("102.0.5005.177");
    PutNotAFile(course_, "save.cfg", kind);
    RecordingServices services(p.log);
    Application app(p.platform, services.services(), splash_);
    app.Start();
    p.loop.RunPosted();
    ASSERT_EQ(p.boxes.shown.size(), 1u);
    EXPECT_EQ(p.boxes.shown[0].text, "Файл " + course_.app_dir() + "save.cfg не найден. Переустановте программу");
    EXPECT_EQ(app.main_window().FontSizeIndex, 0);
  }
}

TEST_F(StartUpTest, leftoverTemporaryFilesOfAKilledRun_areRemovedOnceTheMarkerIsHeld) {
  course_.Write("data/.tmp.html.tavrel-Ab12Cd", std::string(4096, 'x'));
  course_.Write(".fav.dat.tavrel-Zz99Yy", "half");
  course_.Write("data/.tmp.html.Ab12Cd", "not ours");
  EXPECT_EQ(Run(), -1);
  EXPECT_FALSE(course_.Exists("data/.tmp.html.tavrel-Ab12Cd"));
  EXPECT_FALSE(course_.Exists(".fav.dat.tavrel-Zz99Yy"));
  EXPECT_TRUE(course_.Exists("data/.tmp.html.Ab12Cd"));
}

TEST_F(StartUpTest, secondCopy_leavesTheFirstCopysTemporaryFilesAlone) {
  platform_.marker.available = false;
  course_.Write("data/.tmp.html.tavrel-Ab12Cd", "the first copy's");
  EXPECT_EQ(Run(), 1);
  EXPECT_TRUE(course_.Exists("data/.tmp.html.tavrel-Ab12Cd"));
}

// save.cfg, read at the end of the show handler.
TEST_F(StartUpTest, missingSaveCfg_namesTheFolderWithSlashes_andIndexesStayZero) {
  course_.Remove("save.cfg");
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Файл " + course_.app_dir() +
                                               "save.cfg не найден. Переустановте программу"}));
  EXPECT_EQ(main().FontSizeIndex, 0);
  EXPECT_TRUE(Logged("show Form1"));
}

TEST_F(StartUpTest, saveCfgFaults_reportedAndTheIndexesThatConvertedKept) {
  struct Case {
    std::string file;
    std::int32_t font, style;
    bool error;
  };
  const Case cases[] = {
      {"1\r\n2\r\n", 1, 2, false},   {"3\n4", 3, 4, false},      {"5\r\n", 0, 0, true},
      {"x\r\n2\r\n", 0, 2, true},    {"1\r\ny\r\n", 0, 0, true}, {"", 0, 0, true},
      {" 7\r\n 8\r\n", 7, 8, false},
  };
  for (const Case& c : cases) {
    fakes::FakePlatform p(course_.app_dir());
    p.SetBrowserVersion("9");
    course_.Write("save.cfg", c.file);
    RecordingServices services(p.log);
    Application app(p.platform, services.services(), splash_);
    app.Start();
    p.loop.RunPosted();
    EXPECT_EQ(app.main_window().FontSizeIndex, c.font) << c.file;
    EXPECT_EQ(app.main_window().TextStyleIndex, c.style) << c.file;
    EXPECT_EQ(p.boxes.shown.size(), c.error ? 1u : 0u) << c.file;
    EXPECT_TRUE(app.main_window().form().visible()) << c.file;
  }
}

// The start button: buttons made before the show, as the configuration would.
class StartButtonTest : public StartUpTest {
 protected:
  void BeforeShow() override {
    auto& skin = main().skin;
    // prefs, favorites_add, search: each action leaves its own trace.
    const std::uint8_t actions[] = {6, 9, 8};
    for (int i = 0; i < 3; ++i) {
      skin.Buttons.emplace_back().action = actions[i];
      platform::Control& c = main().form().Add("but_" + std::to_string(i), platform::ControlKind::Image);
      c.SetTag(i);
      skin.ButtonImages.push_back(&c);
    }
  }
};

TEST_F(StartButtonTest, startLineChoosesTheButton_zeroOrTooLargePressesNone) {
  struct Case {
    std::vector<std::string> config;
    int pressed;  // -1: none
  };
  const Case cases[] = {
      {{"MAINFORM_width=800"}, 0},
      {{"START_button=3"}, 2},
      {{"START_button=0"}, -1},
      {{"START_button=4"}, -1},
  };
  for (const Case& c : cases) {
    course_.WriteConfig(c.config);
    platform_.log.clear();
    Run();
    const char* traces[] = {"settings", "add favourite", "search"};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Logged(traces[i]), i == c.pressed) << c.config[0];
    }
    // The favourites page is rendered by the click and once more after it.
    const auto renders = std::count(log().begin(), log().end(), "render favourites");
    EXPECT_EQ(renders, c.pressed >= 0 ? 2 : 1) << c.config[0];
  }
}

TEST_F(StartButtonTest, errorInTheStartButtonsAction_isDroppedAndStartUpGoesOn) {
  services_.throw_in_action = true;
  course_.Write("save.cfg", "4\r\n5\r\n");
  Run();
  EXPECT_TRUE(Logged("settings"));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(main().FontSizeIndex, 4);
  EXPECT_TRUE(Logged("show Form1"));
}

TEST_F(StartUpTest, destroyingTheProgram_releasesTheMarker) {
  Run();
  app_.reset();
  EXPECT_TRUE(Logged("marker released"));
}

}  // namespace
}  // namespace tavrel::shell
