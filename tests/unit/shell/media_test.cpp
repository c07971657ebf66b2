#include "shell/media.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "base/error.h"
#include "base/path.h"
#include "base/text.h"
#include "fakes.h"
#include "shell/application.h"
#include "shell/medium_shift.h"
#include "temp_course.h"

namespace tavrel::shell {
namespace {

using base::W;

constexpr std::uint32_t Volume(std::uint32_t left, std::uint32_t right) { return left | (right << 16); }

std::string Channels(std::uint32_t volume) {
  return std::to_string(volume & 0xFFFF) + "/" + std::to_string(volume >> 16);
}

// --- The decisions ---

TEST(MediumShift, aShiftedBrowser_isKnownByItsLeftEdge_andGivesItsOwnPlaceBack) {
  const struct {
    const char* what;
    int left;
    bool shifted;
    int own_left;
  } cases[] = {
      {"at the window's left edge", 0, false, 0},
      {"inside the frame", 20, false, 20},
      {"left of the window's edge", -99, false, -99},
      {"the farthest right a setting can put it", 999, false, 999},
      {"shifted from the left edge", 2000, true, 0},
      {"shifted from inside the frame", 2020, true, 20},
      {"shifted from left of the window's edge", 1901, true, -99},
      {"shifted from the farthest right", 2999, true, 999},
  };
  for (const auto& c : cases) {
    const platform::Rect bounds{c.left, 81, 1060, 689};
    EXPECT_EQ(BrowserShifted(bounds), c.shifted) << c.what;
    EXPECT_EQ(BrowserOnScreen(bounds), (platform::Rect{c.own_left, 81, 1060, 689})) << c.what;
  }
}

TEST(PictureRect, centresThePictureOnThePanel_offsetsTruncatedTowardZero) {
  struct Case {
    int width, height;
    platform::Rect expected;
  };
  const Case cases[] = {
      {640, 480, {-172, -97, 985, 675}},  // the panel's size: its centre 640 x 480 shows
      {985, 675, {0, 0, 985, 675}},      {1000, 700, {7, 12, 985, 675}},
      {984, 674, {0, 0, 985, 675}},  // -1 / 2 is 0, not -1
      {0, 0, {-492, -337, 985, 675}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PictureRect(c.width, c.height), c.expected) << c.width << "x" << c.height;
  }
}

TEST(MediaFile, staysInsideTheCourseFolder) {
  struct Case {
    std::string name;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"clip.avi", "/c/data\\clip.avi"},
      {"video\\Clip.AVI", "/c/data\\video\\Clip.AVI"},
      {"a\\..\\clip.avi", "/c/data\\a\\..\\clip.avi"},
      {"..\\media\\clip.avi", "/c/data\\..\\media\\clip.avi"},  // the course folder itself
      {"..\\..\\etc\\passwd", std::nullopt},
      {"../../etc/passwd", std::nullopt},
      {"a\\..\\..\\..\\x.wav", std::nullopt},
      {".\\.\\..\\..\\x.wav", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MediaFile("/c/", c.name), c.expected) << c.name;
  }
}

TEST(MediaFile, linksOutOfTheCourse_areNoMedia) {
  fakes::TempCourse course;
  fakes::TempCourse outside;
  outside.Write("private.avi", "RIFF");
  course.Write("data/clip.avi", "RIFF");
  std::filesystem::create_symlink(outside.root() / "private.avi", course.root() / "data" / "out.avi");
  std::filesystem::create_symlink(outside.root(), course.root() / "data" / "away");
  std::filesystem::create_symlink("clip.avi", course.root() / "data" / "in.avi");
  const std::string f = course.app_dir();
  EXPECT_EQ(MediaFile(f, "out.avi"), std::nullopt);
  EXPECT_EQ(MediaFile(f, "away\\private.avi"), std::nullopt);
  EXPECT_EQ(MediaFile(f, "in.avi"), f + "data\\in.avi");
  EXPECT_EQ(MediaFile(f, "CLIP.avi"), f + "data\\CLIP.avi");
}

struct MediaKeyCase {
  const char* name;
  platform::Key key;
  bool ctrl, shift, alt;
  platform::ControlKind focus;  // Image: no control has the keyboard
  MediaCommand expected;
};

TEST(MediaCommandForKey, plainKeysActOnTheMedium_editsAndListsKeepTheirs) {
  using platform::ControlKind;
  using platform::Key;
  using C = MediaCommand;
  const MediaKeyCase cases[] = {
      {"space", Key::Space, false, false, false, ControlKind::Image, C::PauseResume},
      {"left", Key::Left, false, false, false, ControlKind::Image, C::Back},
      {"right", Key::Right, false, false, false, ControlKind::Image, C::Forward},
      {"home", Key::Home, false, false, false, ControlKind::Image, C::ToStart},
      {"end", Key::End, false, false, false, ControlKind::Image, C::ToEnd},
      {"escape", Key::Escape, false, false, false, ControlKind::Image, C::Stop},
      // The page out of view may still have the keyboard.
      {"spaceInTheWebView", Key::Space, false, false, false, ControlKind::WebView, C::PauseResume},
      {"spaceInTheSearchBox", Key::Space, false, false, false, ControlKind::Edit, C::None},
      {"leftInTheSearchBox", Key::Left, false, false, false, ControlKind::Edit, C::None},
      {"escapeInAList", Key::Escape, false, false, false, ControlKind::ComboBox, C::None},
      {"altLeft_isTheReadersBack", Key::Left, false, false, true, ControlKind::Image, C::None},
      {"ctrlRight", Key::Right, true, false, false, ControlKind::Image, C::None},
      {"shiftSpace", Key::Space, false, true, false, ControlKind::Image, C::None},
      {"f3", Key::F3, false, false, false, ControlKind::Image, C::None},
  };
  platform::Form form("Form1");
  for (const MediaKeyCase& c : cases) {
    platform::Control& focus = form.Add(c.name, c.focus);
    platform::KeyStroke stroke{c.key, c.ctrl, c.shift, c.alt,
                               c.focus == platform::ControlKind::Image ? nullptr : &focus};
    EXPECT_EQ(MediaCommandForKey(stroke), c.expected) << c.name;
  }
}

TEST(PositionAfter, stepsAndJumpsStayWithinTheMedium) {
  struct Case {
    MediaCommand command;
    std::int64_t position, duration, expected;
  };
  const Case cases[] = {
      {MediaCommand::Back, 12000, 20000, 7000},
      {MediaCommand::Back, 3000, 20000, 0},
      {MediaCommand::Forward, 3000, 20000, 8000},
      {MediaCommand::Forward, 17000, 20000, 20000},
      {MediaCommand::Forward, 3000, 0, 8000},  // a length not known yet
      {MediaCommand::Back, 3000, 0, 0},
      {MediaCommand::ToStart, 9000, 20000, 0},
      {MediaCommand::ToEnd, 9000, 20000, 20000},
      {MediaCommand::ToEnd, 9000, 0, 9000},
      {MediaCommand::PauseResume, 9000, 20000, 9000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PositionAfter(c.command, c.position, c.duration), c.expected)
        << static_cast<int>(c.command) << " from " << c.position << " of " << c.duration;
  }
}

TEST(PositionAtClick, theBottomBandJumpsToItsFraction_elsewhereNothing) {
  struct Case {
    int x, y;
    std::optional<std::int64_t> expected;
  };
  // A 640 x 480 panel and a medium of 20 s.
  const Case cases[] = {
      {320, 478, 10000},
      {0, 479, 0},
      {640, 470, 20000},
      {160, 464, 5000},
      {160, 463, std::nullopt},  // just above the band
      {320, 240, std::nullopt},
      {320, 480, std::nullopt},
      {-5, 470, 0},
      {700, 470, 20000},  // a press held and dragged past the edge
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PositionAtClick(c.x, c.y, 640, 480, 20000), c.expected) << c.x << "," << c.y;
  }
  EXPECT_EQ(PositionAtClick(320, 478, 640, 480, 0), std::nullopt) << "a length not known yet";
  EXPECT_EQ(PositionLineRect(640, 480), (platform::Rect{0, 476, 640, 4}));
}

TEST(PositionLineColours, contrastWithThePanel) {
  EXPECT_EQ(PlayedColour(0xE3EFF4), 0u);  // the demo's light colour
  EXPECT_EQ(PlayedColour(0x000000), 0xFFFFFFu);
  EXPECT_EQ(PlayedColour(0xFF0000), 0xFFFFFFu);  // dark blue (BGR)
  EXPECT_EQ(PlayedColour(0x00FFFF), 0u);         // yellow
  EXPECT_EQ(UnplayedColour(0xFFFFFF), 0xBFBFBFu);
  EXPECT_EQ(UnplayedColour(0x000000), 0x3F3F3Fu);
}

TEST(MediaTitle, isTheFileNameWithoutFolders) {
  EXPECT_EQ(MediaTitle("media\\sound.wav"), "sound.wav");
  EXPECT_EQ(MediaTitle("a/b\\Урок 1.wav"), "Урок 1.wav");
  EXPECT_EQ(MediaTitle("chime.wav"), "chime.wav");
}

// --- The volume, against a fake device ---

struct VolumeCase {
  const char* name;
  std::uint32_t start;
  std::vector<std::string> steps;  // click up/down, hold up/down (one timer step), mute
  std::uint32_t expected;
  std::uint32_t expected_saved;
};

std::ostream& operator<<(std::ostream& out, const VolumeCase& c) { return out << c.name; }

class VolumeTest : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(VolumeTest, stepsClampEachChannelAndMuteSavesTheVolume) {
  const VolumeCase& c = GetParam();
  fakes::Log log;
  fakes::FakeWindowSystem windows(log);
  fakes::FakeVolumeMixer mixer;
  mixer.volume = c.start;
  const std::string app_dir = "/c/";
  platform::Form form("Form1");
  TCurDoc cur_doc;
  std::uint32_t saved = 0;
  Media media({windows, mixer, app_dir, form, cur_doc, saved});
  for (const std::string& step : c.steps) {
    if (step == "click up") media.VolumeUp(6500);
    if (step == "click down") media.VolumeDown(6500);
    if (step == "hold up") media.VolumeUp(1500);
    if (step == "hold down") media.VolumeDown(3000);
    if (step == "mute") media.ToggleMute();
  }
  EXPECT_EQ(Channels(mixer.volume), Channels(c.expected));
  EXPECT_EQ(Channels(saved), Channels(c.expected_saved));
  // Each step reads the device afresh and writes once.
  EXPECT_EQ(mixer.reads, static_cast<int>(c.steps.size()));
  EXPECT_EQ(mixer.writes.size(), c.steps.size());
}

INSTANTIATE_TEST_SUITE_P(
    Media, VolumeTest,
    ::testing::Values(
        VolumeCase{"up_from64000_isFull", Volume(64000, 64000), {"click up"}, Volume(65535, 65535), 0},
        VolumeCase{"down_from5000and70_isSilent", Volume(5000, 70), {"click down"}, 0, 0},
        VolumeCase{"channelsMoveApart_eachClamped", Volume(60000, 1000), {"click up"}, Volume(65535, 7500), 0},
        VolumeCase{"holdSteps_1500up_3000down",
                   Volume(10000, 20000),
                   {"hold up", "hold up", "hold down"},
                   Volume(10000, 20000),
                   0},
        VolumeCase{"holdDownASecond_afterTheClick",
                   Volume(40000, 65535),
                   {"click down", "hold down", "hold down", "hold down", "hold down", "hold down", "hold down",
                    "hold down", "hold down", "hold down", "hold down"},
                   Volume(3500, 29035),
                   0},
        VolumeCase{
            "mute_thenUnmute", Volume(30000, 30000), {"mute", "mute"}, Volume(30000, 30000), Volume(30000, 30000)},
        VolumeCase{"mute_oneChannelNonZeroCounts", Volume(0, 5), {"mute"}, 0, Volume(0, 5)},
        VolumeCase{"raiseWhileMuted_thenMuteSavesTheNewValue",
                   Volume(30000, 30000),
                   {"mute", "click up", "mute", "mute"},
                   Volume(6500, 6500),
                   Volume(6500, 6500)},
        // Nothing saved yet: a silent device stays silent.
        VolumeCase{"muteOnASilentDevice_staysSilent", 0, {"mute"}, 0, 0},
        VolumeCase{
            "downFromFull_byClicks", Volume(65535, 65535), {"click down", "click down"}, Volume(52535, 52535), 0}),
    [](const ::testing::TestParamInfo<VolumeCase>& param_info) { return std::string(param_info.param.name); });

TEST(Volume, withoutADevice_nothingHappensAndNothingIsSaved) {
  fakes::Log log;
  fakes::FakeWindowSystem windows(log);
  fakes::FakeVolumeMixer mixer;
  mixer.device = false;
  const std::string app_dir = "/c/";
  platform::Form form("Form1");
  TCurDoc cur_doc;
  std::uint32_t saved = 77;
  Media media({windows, mixer, app_dir, form, cur_doc, saved});
  media.VolumeUp(6500);
  media.VolumeDown(6500);
  media.ToggleMute();
  EXPECT_TRUE(mixer.writes.empty());
  EXPECT_EQ(saved, 77u);
  EXPECT_TRUE(log.empty());
}

// --- The main window with its media, on fakes ---

class MediaWindowTest : public ::testing::Test {
 protected:
  MediaWindowTest() : platform_(course_.app_dir()) {}

  void Start(const std::vector<std::string>& config = {}) {
    std::vector<std::string> lines = {"MAINFORM_width=1100", "MAINFORM_height=800"};
    lines.insert(lines.end(), config.begin(), config.end());
    course_.WriteMinimal();
    course_.WriteConfig(lines);
    course_.Write("data/index.html", "<p>index</p>\r\n");
    platform_.SetBrowserVersion("102.0.5005.177");
    app_ = std::make_unique<Application>(platform_.platform, Application::Outside{mixer_},
                                         std::make_shared<platform::Picture>());
    app_->Start();
    platform_.loop.RunPosted();
    main().ShowPage("index.html");
    player_ = platform_.windows.player("videocenter");
    platform_.log.clear();
  }

  TForm1& main() { return app_->main_window(); }
  Media& media() { return app_->media(); }
  platform::Control& Control(const std::string& name) { return *main().form().Find(name); }
  std::string Native(const std::string& relative) { return base::NativePath(course_.app_dir() + W(relative)); }
  fakes::FakeMediaPlayer& Player() {
    if (!player_) player_ = platform_.windows.player("videocenter");
    return *player_;
  }

  fakes::TempCourse course_;
  fakes::FakePlatform platform_;
  fakes::FakeVolumeMixer mixer_;
  std::unique_ptr<Application> app_;
  fakes::FakeMediaPlayer* player_ = nullptr;
};

TEST_F(MediaWindowTest, playMedia_putsThePictureIntoThePanelInPlaceOfThePage) {
  course_.Write("data/Video/Урок.AVI", "RIFF");
  Start();
  platform::Control& browser = Control("datacenter");
  platform::Control& video = Control("videocenter");
  const int home = browser.left();
  Player().openable = {Native("data/Video/Урок.AVI")};

  // The configuration names it in other letters than on disk.
  media().PlayMedia(W("video\\урок.avi"));
  EXPECT_EQ(browser.left(), home + 2000);
  EXPECT_TRUE(video.visible());
  EXPECT_EQ(video.width(), 640);
  EXPECT_EQ(video.height(), 480);
  EXPECT_EQ(platform_.log, (fakes::Log{"open " + base::ToUtf8(Native("data/Video/Урок.AVI")),
                                       "display -172,-97 985x675", "play"}));
  EXPECT_EQ(main().CurDoc.doc_path, W("video\\урок.avi"));
  EXPECT_EQ(main().CurDoc.is_video, 1);

  // A second medium closes the first; the browser is shifted once only.
  course_.Write("data/b.wav", "RIFF");
  Player().openable.push_back(Native("data/b.wav"));
  platform_.log.clear();
  media().PlayMedia("b.wav");
  EXPECT_EQ(browser.left(), home + 2000);
  EXPECT_EQ(platform_.log.front(), "close " + base::ToUtf8(Native("data/Video/Урок.AVI")));
  EXPECT_EQ(main().CurDoc.doc_path, "b.wav");

  // A game page leaves the medium; any other page stops it and comes back.
  main().ShowPage("game_memory.html");
  EXPECT_TRUE(Player().playing);
  EXPECT_TRUE(video.visible());
  main().ShowPage("index.html");
  EXPECT_FALSE(Player().playing);
  EXPECT_TRUE(Player().open.empty());
  EXPECT_FALSE(video.visible());
  EXPECT_EQ(browser.left(), home);
  EXPECT_EQ(main().CurDoc.is_video, 0);
}

TEST_F(MediaWindowTest, mediumThatDoesNotOpen_leavesTheEmptyPanelWithoutAWord) {
  Start({"BUTTON1=data,avi,missing.avi,10,5,20,20,a.bmp,a.bmp,a.bmp,a.bmp,none,l,t,",
         "BUTTON2=data,avi,..\\..\\outside.avi,40,5,20,20,a.bmp,a.bmp,a.bmp,a.bmp,none,l,t,"});
  platform::Control& browser = Control("datacenter");
  const int home = browser.left();
  std::vector<fakes::Log> logs;
  for (const char* button : {"but_0", "but_1"}) {
    main().ShowPage("index.html");
    platform_.log.clear();
    Control(button).on_click();
    logs.push_back(platform_.log);
    EXPECT_EQ(browser.left(), home + 2000) << button;
    EXPECT_TRUE(Control("videocenter").visible()) << button;
    EXPECT_EQ(main().CurDoc.doc_path, "index.html") << button;
    EXPECT_EQ(main().CurDoc.is_video, 0) << button;
    EXPECT_TRUE(platform_.boxes.shown.empty()) << button;
    EXPECT_FALSE(Player().playing) << button;
  }
  // The missing file was asked for; a file outside the course never is.
  EXPECT_EQ(logs[0], (fakes::Log{"cannot open " + base::ToUtf8(Native("data/missing.avi"))}));
  EXPECT_TRUE(logs[1].empty());
  main().ShowPage("index.html");
  EXPECT_EQ(browser.left(), home);
  EXPECT_FALSE(Control("videocenter").visible());
}

platform::KeyStroke Stroke(platform::Key key, const platform::Control* focus = nullptr) {
  platform::KeyStroke stroke;
  stroke.key = key;
  stroke.focus = focus;
  return stroke;
}

TEST_F(MediaWindowTest, keysWhileAMediumShows_pauseStepAndStop_otherwiseTheyAreNotTaken) {
  course_.Write("data/clip.avi", "RIFF");
  Start();
  platform::Form& form = main().form();
  // Before any medium the keys are the page's.
  for (platform::Key key : {platform::Key::Space, platform::Key::Left, platform::Key::Home}) {
    EXPECT_FALSE(form.on_key_down(Stroke(key)));
  }
  Player().openable = {Native("data/clip.avi")};
  media().PlayMedia("clip.avi");
  Player().duration = 20000;
  Player().position = 3000;
  platform_.log.clear();

  EXPECT_TRUE(form.on_key_down(Stroke(platform::Key::Space)));
  EXPECT_TRUE(form.on_key_down(Stroke(platform::Key::Space)));
  EXPECT_TRUE(form.on_key_down(Stroke(platform::Key::Right)));
  EXPECT_TRUE(form.on_key_down(Stroke(platform::Key::Right)));
  EXPECT_TRUE(form.on_key_down(Stroke(platform::Key::Left)));
  EXPECT_TRUE(form.on_key_down(Stroke(platform::Key::End)));
  EXPECT_TRUE(form.on_key_down(Stroke(platform::Key::Home)));
  EXPECT_EQ(platform_.log,
            (fakes::Log{"pause", "resume", "seek 8000", "seek 13000", "seek 8000", "seek 20000", "seek 0"}));
  // The search box keeps its keys.
  platform_.log.clear();
  EXPECT_FALSE(form.on_key_down(Stroke(platform::Key::Space, &Control("searcher"))));
  EXPECT_TRUE(platform_.log.empty());

  // Esc: as a page button, the page comes back and the medium stops.
  const int home = Control("datacenter").left() - 2000;
  EXPECT_TRUE(form.on_key_down(Stroke(platform::Key::Escape)));
  EXPECT_TRUE(Player().open.empty());
  EXPECT_FALSE(Control("videocenter").visible());
  EXPECT_EQ(Control("datacenter").left(), home);
  EXPECT_EQ(main().CurDoc.doc_path, "index.html");
  EXPECT_EQ(main().CurDoc.is_video, 0);
  EXPECT_EQ(platform_.log,
            (fakes::Log{"close " + base::ToUtf8(Native("data/clip.avi")),
                        "navigate file://" + base::ReplaceAll(base::ToUtf8(course_.app_dir()), "/", "\\") +
                            "data\\tmp.html"}));
  EXPECT_FALSE(form.on_key_down(Stroke(platform::Key::Space)));
}

TEST_F(MediaWindowTest, positionLine_alongThePanelsBottom_aClickInItsBandJumps) {
  course_.Write("data/media/Звон.wav", "RIFF");
  course_.Write("data/clip.avi", "RIFF");
  Start({"BACKGROUND_color=F4EFE3"});
  platform::Control& video = Control("videocenter");
  Player().openable = {Native("data/clip.avi"), Native("data/media/Звон.wav")};
  media().PlayMedia("clip.avi");
  ASSERT_TRUE(Player().line);
  EXPECT_EQ(Player().line->line, (platform::Rect{0, 476, 640, 4}));
  EXPECT_EQ(Player().line->caption, "") << "a video shows its picture, no name";
  EXPECT_EQ(Player().line->name, W("Позиция воспроизведения"));
  EXPECT_EQ(Player().line->back, UnplayedColour(*video.color()));
  EXPECT_EQ(Player().line->played, PlayedColour(*video.color()));

  Player().duration = 8000;
  platform_.log.clear();
  video.on_mouse_down(platform::MouseButton::Left, 480, 470);
  video.on_mouse_down(platform::MouseButton::Left, 480, 200);  // the picture, not the line
  video.on_mouse_down(platform::MouseButton::Right, 160, 470);
  EXPECT_EQ(platform_.log, (fakes::Log{"seek 6000"}));

  // A sound names itself in the panel.
  Player().picture = false;
  media().PlayMedia(W("media\\Звон.wav"));
  ASSERT_TRUE(Player().line);
  EXPECT_EQ(Player().line->caption, W("Звон.wav"));
}

TEST_F(MediaWindowTest, browserAtOrLeftOfTheWindowsEdge_comesBackAfterAMedium) {
  for (const int left : {0, -8}) {
    SCOPED_TRACE(left);
    course_.Write("data/a.wav", "RIFF");
    Start({"DATACENTER_left=" + std::to_string(left), "DATACENTER_right=0"});
    platform::Control& browser = Control("datacenter");
    ASSERT_EQ(browser.left(), left);
    Player().openable = {Native("data/a.wav")};
    media().PlayMedia("a.wav");
    EXPECT_EQ(browser.left(), left + 2000);
    main().ShowPage("index.html");
    EXPECT_EQ(browser.left(), left);
  }
}

// The bars over the page stand where the page stands when no medium is
// shown, for every place of the browser the configuration can give.
struct FindBarCase {
  const char* name;
  std::vector<std::string> config;
  bool f3;  // else Ctrl+F
};

std::ostream& operator<<(std::ostream& out, const FindBarCase& c) { return out << c.name; }

class FindBarDuringMediumTest : public MediaWindowTest, public ::testing::WithParamInterface<FindBarCase> {};

TEST_P(FindBarDuringMediumTest, standsOverThePagesPlace_onScreen) {
  course_.Write("data/a.wav", "RIFF");
  Start(GetParam().config);
  platform::Control& browser = Control("datacenter");
  const platform::Rect page = browser.bounds();
  Player().openable = {Native("data/a.wav")};
  media().PlayMedia("a.wav");
  ASSERT_TRUE(BrowserShifted(browser.bounds()));

  platform::KeyStroke key;
  key.key = GetParam().f3 ? platform::Key::F3 : platform::Key::F;
  key.ctrl = !GetParam().f3;
  EXPECT_TRUE(main().form().on_key_down(key));
  const platform::Control& bar = Control("findbar");
  const platform::Control& text = Control("find_text");
  ASSERT_TRUE(bar.visible());
  EXPECT_EQ(bar.bounds(), (platform::Rect{page.left, page.top + page.height - FindInPage::kBarHeight, page.width,
                                          FindInPage::kBarHeight}));
  EXPECT_GE(text.left(), 0);
  EXPECT_LE(text.left() + text.width(), main().form().width());
}

INSTANTIATE_TEST_SUITE_P(
    Media, FindBarDuringMediumTest,
    ::testing::Values(FindBarCase{"ctrlF_browserInsideTheFrame", {}, false},
                      FindBarCase{"f3_browserInsideTheFrame", {}, true},
                      FindBarCase{
                          "ctrlF_browserAtTheLeftEdge", {"DATACENTER_left=0", "DATACENTER_right=0"}, false},
                      FindBarCase{"f3_browserAtTheLeftEdge", {"DATACENTER_left=0", "DATACENTER_right=0"}, true}),
    [](const ::testing::TestParamInfo<FindBarCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(MediaWindowTest, holdingVolumeDown_stepsEvery100msAfterPendingInput_plusTheClick) {
  Start({"BUTTON1=system,volumedown,,10,5,20,20,a.bmp,a.bmp,a.bmp,a.bmp,none,l,t,",
         "BUTTON2=system,volumeup,,40,5,20,20,a.bmp,a.bmp,a.bmp,a.bmp,none,l,t,"});
  mixer_.volume = Volume(50000, 40000);
  fakes::FakeTimer* downer = nullptr;
  fakes::FakeTimer* upper = nullptr;
  platform::Control& down = Control("but_0");
  platform::Control& up = Control("but_1");

  down.on_mouse_down(platform::MouseButton::Left, 5, 5);
  for (fakes::FakeTimer* timer : platform_.timers.made) {
    if (timer->interval == 100 && timer->active) downer = timer;
  }
  ASSERT_NE(downer, nullptr);
  platform_.log.clear();
  for (int tick = 0; tick < 10; ++tick) {
    downer->Tick();
    // The input that came meanwhile is handled before the step.
    EXPECT_EQ(platform_.log.back(), "process messages");
  }
  down.on_click();
  down.on_mouse_up(platform::MouseButton::Left, 5, 5);
  EXPECT_FALSE(downer->active);
  EXPECT_EQ(Channels(mixer_.volume), Channels(Volume(50000 - 30000 - 6500, 40000 - 30000 - 6500)));

  // A right button only repeats; no click follows.
  up.on_mouse_down(platform::MouseButton::Right, 5, 5);
  for (fakes::FakeTimer* timer : platform_.timers.made) {
    if (timer != downer && timer->interval == 100 && timer->active) upper = timer;
  }
  ASSERT_NE(upper, nullptr);
  for (int tick = 0; tick < 4; ++tick) upper->Tick();
  up.on_mouse_up(platform::MouseButton::Right, 5, 5);
  EXPECT_FALSE(upper->active);
  EXPECT_EQ(Channels(mixer_.volume), Channels(Volume(13500 + 6000, 3500 + 6000)));
}

TEST_F(MediaWindowTest, muteButton_savesInTheMainWindowAndGivesItBack) {
  Start({"BUTTON1=system,mute,,10,5,20,20,a.bmp,a.bmp,a.bmp,a.bmp,none,l,t,"});
  mixer_.volume = Volume(30000, 20000);
  Control("but_0").on_click();
  EXPECT_EQ(mixer_.volume, 0u);
  EXPECT_EQ(main().SavedVolume, Volume(30000, 20000));
  Control("but_0").on_click();
  EXPECT_EQ(mixer_.volume, Volume(30000, 20000));
}

}  // namespace
}  // namespace tavrel::shell
