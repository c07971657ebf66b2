// The built program on the demo course under a real X server: the laid-out
// window, a real skin button, maximise and restore, the resize grip, drags
// and double clicks of the header, where message boxes go, the window on
// small and scaled screens, and start-up messages the program goes on after.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/cp1251.h"
#include "course_layout.h"
#include "desktop.h"
#include "own_display.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tavrel::e2e;
namespace platform = tavrel::platform;

namespace {

// Width and height from a BMP's info header.
std::pair<int, int> BmpSize(const fs::path& file) {
  const std::string b = ReadAll(file);
  auto i32 = [&](std::size_t at) {
    return static_cast<int>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8 |
                            static_cast<unsigned char>(b[at + 2]) << 16 |
                            static_cast<unsigned char>(b[at + 3]) << 24);
  };
  const int h = i32(22);
  return {i32(18), h < 0 ? -h : h};
}

int Centre(int start, int size) { return start + size / 2; }

// The program's window of this _NET_WM_WINDOW_TYPE ("NORMAL" the main
// window, "UTILITY" the splash, "DIALOG" a message box).
std::optional<std::string> WindowOfType(const std::string& type) {
  for (const std::string& id : StackingOrder("Tavrel")) {
    if (WindowType(id) == type) return id;
  }
  return std::nullopt;
}

// A box centred on a window: exactly without a window manager; with one,
// the client lies below its frame's title bar, off the frame's centre by
// half of the title's height.
int TitleAllowance() { return UnderWindowManager() ? 30 : 2; }
bool CentredOn(const Geometry& box, const Geometry& on) {
  return std::abs(Centre(box.x, box.width) - Centre(on.x, on.width)) <= 2 &&
         std::abs(Centre(box.y, box.height) - Centre(on.y, on.height)) <= TitleAllowance();
}
void ExpectCentredOn(const Geometry& box, const Geometry& on) {
  EXPECT_NEAR(Centre(box.x, box.width), Centre(on.x, on.width), 2);
  const int title = TitleAllowance();
  EXPECT_NEAR(Centre(box.y, box.height), Centre(on.y, on.height), title)
      << "box at " << box.x << "," << box.y << " " << box.width << "x" << box.height << ", window at " << on.x
      << "," << on.y << " " << on.width << "x" << on.height;
}

void Drag(int x, int y, int dx, int dy, int steps) {
  Press(x, y);
  for (int i = 1; i <= steps; ++i) MoveTo(x + dx * i / steps, y + dy * i / steps);
  Release();
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = MissingDesktop(); !why.empty()) GTEST_SKIP() << why;
    std::string pattern = (fs::temp_directory_path() / "tavrel-window-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::copy(TAVREL_DEMO_COURSE, root_, fs::copy_options::recursive);
    program_ = std::make_unique<Child>(std::vector<std::string>{(root_ / "tavrel").string()});
    // The main window is on screen and the start page prepared.
    ASSERT_TRUE(WaitUntil([&] { return FindMain(); }, 60s)) << "no main window";
    ASSERT_TRUE(WaitUntil([&] { return Contains(Page(), "index"); }, 30s)) << "no start page";
  }
  void TearDown() override {
    program_.reset();
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }

  bool FindMain() {
    for (const auto& [id, g] : VisibleWindows("Tavrel")) {
      if (g.width >= 1000) {
        main_ = g;
        return true;
      }
    }
    return false;
  }
  Geometry Main() {
    FindMain();
    return main_;
  }
  std::string Page() { return ReadAll(root_ / "data" / "tmp.html"); }
  static bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }
  fs::path Skin(const char* name) const { return fs::path(TAVREL_DEMO_SOURCE) / "skin" / name; }
  void ClickButton(int number, const Geometry& window) {
    const ScreenPoint at = ButtonCentre(root_, number, window);
    Click(at.x, at.y);
  }
  static std::string ShotPath(const char* name) {
    fs::create_directories(TAVREL_SCREENSHOTS);
    return (fs::path(TAVREL_SCREENSHOTS) / ShotName(name)).string();
  }

  fs::path root_;
  std::unique_ptr<Child> program_;
  Geometry main_;
};

TEST_F(WindowTest, laidOutWindow_showsTheSkinAndHidesTheSplash) {
  const Geometry g = Main();
  EXPECT_EQ(g.width, 1100);
  EXPECT_EQ(g.height, 800);
  // The first page hid the start-up window.
  EXPECT_TRUE(WaitUntil([] { return VisibleWindows("Tavrel").size() == 1; }, 20s));
  const std::string shot = ShotPath("window.png");
  // The grip sits flush in the bottom-right corner at its natural size,
  // once the window is painted.
  const auto [gw, gh] = BmpSize(Skin("resizer.bmp"));
  const std::uint32_t grip = ImagePixel(Skin("resizer.bmp").string(), gw / 2, gh / 2);
  EXPECT_TRUE(WaitUntil(
      [&] { return ScreenPixel(g.x + g.width - gw + gw / 2, g.y + g.height - gh + gh / 2) == grip; }, 10s));
  Screenshot(shot);
  EXPECT_EQ(ImagePixel(shot, g.x + g.width - gw + gw / 2, g.y + g.height - gh + gh / 2),
            ImagePixel(Skin("resizer.bmp").string(), gw / 2, gh / 2));
  // The close icon at the right end of the header.
  const auto [cw, ch] = BmpSize(Skin("ico_close.bmp"));
  EXPECT_EQ(ImagePixel(shot, g.x + g.width - cw / 2, g.y + ch / 2),
            ImagePixel(Skin("ico_close.bmp").string(), cw / 2, ch / 2));
}

TEST_F(WindowTest, clickOnASkinButton_showsItsPage) {
  const Geometry g = Main();
  ClickButton(2, g);  // lessons\noun.html
  EXPECT_TRUE(WaitUntil([&] { return Contains(Page(), "Noun") || Contains(Page(), "noun"); }, 20s))
      << Page().substr(0, 300);
}

TEST_F(WindowTest, maximiseAndRestore) {
  const Geometry before = Main();
  const auto [cw, ch] = BmpSize(Skin("ico_close.bmp"));
  const auto [mw, mh] = BmpSize(Skin("ico_max.bmp"));
  // Without a window manager the work area is the whole screen.
  int screen_w = 0, screen_h = 0;
  std::istringstream(Capture({"xdotool", "getdisplaygeometry"})) >> screen_w >> screen_h;
  ASSERT_GT(screen_w, 0);
  Click(before.x + before.width - cw - mw / 2, before.y + mh / 2);
  EXPECT_TRUE(WaitUntil(
      [&] { return Main().width == std::min(screen_w, 2500) && Main().height == std::min(screen_h, 2500); }, 10s))
      << Main().width << "x" << Main().height;
  const Geometry max = Main();
  EXPECT_EQ(max.x, 0);
  EXPECT_EQ(max.y, 0);
  Click(max.x + max.width - cw - mw / 2, max.y + mh / 2);
  EXPECT_TRUE(WaitUntil([&] { return Main().width == before.width; }, 10s));
  const Geometry after = Main();
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
  EXPECT_EQ(after.height, before.height);
}

TEST_F(WindowTest, dragOfTheGrip_stopsAtTheMinimumSize) {
  const Geometry g = Main();
  const auto [gw, gh] = BmpSize(Skin("resizer.bmp"));
  int x = g.x + g.width - gw / 2, y = g.y + g.height - gh / 2;
  Press(x, y);
  for (int i = 0; i < 40; ++i) {
    x -= 20;
    y -= 20;
    MoveTo(x, y);
    // Paced as a hand drags: the grip follows the pointer tick by tick.
    std::this_thread::sleep_for(20ms);
  }
  Release();
  // 985 x 675 of browser area plus the frame: 20 + 20 beside it, 81 above
  // (header 41 + band 40) and 30 below.
  EXPECT_TRUE(WaitUntil([&] { return Main().width == 1025 && Main().height == 786; }, 10s))
      << Main().width << "x" << Main().height;
  Screenshot(ShotPath("window-minimum.png"));
}

TEST_F(WindowTest, dragOfTheHeader_followsThePointer_fromTheFirstDrag) {
  const Geometry start = Main();
  // In one step, as the first drag after the start.
  Drag(start.x + 450, start.y + 20, 100, 50, 1);
  EXPECT_TRUE(WaitUntil([&] { return Main().x == start.x + 100 && Main().y == start.y + 50; }, 10s))
      << Main().x << "," << Main().y << " from " << start.x << "," << start.y;
  // Back in several steps, grasped elsewhere on the strip.
  Drag(start.x + 100 + 300, start.y + 50 + 10, -100, -50, 5);
  EXPECT_TRUE(WaitUntil([&] { return Main().x == start.x && Main().y == start.y; }, 10s))
      << Main().x << "," << Main().y;
  EXPECT_EQ(Main().width, start.width);
}

TEST_F(WindowTest, doubleClickOnTheHeader_maximisesAndRestores) {
  const Geometry before = Main();
  int screen_w = 0, screen_h = 0;
  std::istringstream(Capture({"xdotool", "getdisplaygeometry"})) >> screen_w >> screen_h;
  MoveTo(before.x + 450, before.y + 20);
  Capture({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});
  EXPECT_TRUE(WaitUntil([&] { return Main().width == screen_w && Main().height == screen_h; }, 10s))
      << Main().width << "x" << Main().height;
  EXPECT_EQ(Main().x, 0);
  EXPECT_EQ(Main().y, 0);
  MoveTo(450, 20);
  Capture({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});
  EXPECT_TRUE(WaitUntil([&] { return Main().width == before.width; }, 10s));
  const Geometry after = Main();
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
  EXPECT_EQ(after.height, before.height);
}

TEST_F(WindowTest, duplicateFavouriteQuestion_centredOnTheMovedWindow) {
  const Geometry start = Main();
  Drag(start.x + 450, start.y + 20, 120, -60, 3);
  ASSERT_TRUE(WaitUntil([&] { return Main().x == start.x + 120; }, 10s));
  const Geometry moved = Main();
  // BUTTON4, favorites_add: the start page, then the same page again.
  const auto [add_x, add_y] = ButtonCentre(root_, 4, moved);
  Click(add_x, add_y);
  ASSERT_TRUE(
      WaitUntil([&] { return fs::exists(root_ / "fav.dat") && fs::file_size(root_ / "fav.dat") > 0; }, 10s));
  // Far enough from the first click not to make a double click of the two.
  Click(add_x + 20, add_y);
  std::optional<std::string> box;
  ASSERT_TRUE(WaitUntil([&] { return (box = WindowOfType("DIALOG")).has_value(); }, 10s)) << "no question";
  // Mapped where it was placed (a window manager may move it once more).
  EXPECT_TRUE(WaitUntil([&] { return CentredOn(WindowGeometry(*box), moved); }, 10s));
  ExpectCentredOn(WindowGeometry(*box), moved);
  Key("Escape");
  EXPECT_TRUE(WaitUntil([] { return !WindowOfType("DIALOG"); }, 10s));
}

// The settings dialog is centred on the screen when shown, wherever the main
// window has been moved, with a window manager as without.
TEST_F(WindowTest, settingsDialog_centredOnTheScreen_atEveryShowing_afterTheWindowMoved) {
  const Geometry start = Main();
  int screen_w = 0, screen_h = 0;
  std::istringstream(Capture({"xdotool", "getdisplaygeometry"})) >> screen_w >> screen_h;
  ASSERT_GT(screen_w, 0);
  const Geometry screen{0, 0, screen_w, screen_h};
  const auto dialog = [] {
    const auto windows = VisibleWindows("Настройки");
    return windows.empty() ? std::nullopt : std::optional<Geometry>(windows.front().second);
  };
  for (const auto& [dx, dy] : {std::pair{-150, -80}, std::pair{130, 70}}) {
    const Geometry before = Main();
    Drag(before.x + 450, before.y + 20, dx, dy, 3);
    ASSERT_TRUE(WaitUntil([&] { return Main().x == before.x + dx && Main().y == before.y + dy; }, 10s))
        << Main().x << "," << Main().y;
    const Geometry moved = Main();
    ClickButton(7, moved);  // prefs
    ASSERT_TRUE(WaitUntil([&] { return dialog() && CentredOn(*dialog(), screen); }, 20s))
        << (dialog() ? "not centred" : "no dialog");
    ExpectCentredOn(*dialog(), screen);
    Key("Escape");
    ASSERT_TRUE(WaitUntil([&] { return !dialog(); }, 10s)) << "the dialog stays";
  }
  EXPECT_NE(Main().x, start.x);
}

TEST_F(WindowTest, exitButton_endsTheProgramWithCode0_markerStaysOnDisk) {
  const Geometry g = Main();
  ClickButton(8, g);  // exit
  const auto code = program_->Wait(20s);
  ASSERT_TRUE(code.has_value()) << "still running";
  EXPECT_EQ(*code, 0);
  EXPECT_TRUE(fs::exists(root_ / "started.dat"));
  EXPECT_EQ(fs::file_size(root_ / "started.dat"), 0u);
}

// ---- a screen of the test's own, of a given size and scale --------------

// An X server with a screen of this size, made DISPLAY while it lives, so
// the program and every helper use it.
class ScreenOfSize final {
 public:
  ScreenOfSize(int width, int height) : server_(std::to_string(width) + "x" + std::to_string(height) + "x24") {
    if (const char* outer = std::getenv("DISPLAY")) outer_ = outer;
    if (!server_.display().empty()) ::setenv("DISPLAY", server_.display().c_str(), 1);
  }
  ~ScreenOfSize() {
    if (!server_.display().empty()) ::setenv("DISPLAY", outer_.c_str(), 1);
  }
  ScreenOfSize(const ScreenOfSize&) = delete;
  ScreenOfSize& operator=(const ScreenOfSize&) = delete;
  const std::string& display() const { return server_.display(); }

 private:
  tavrel::test_display::OtherDisplay server_;
  std::string outer_;
};

struct Screen {
  const char* name;
  int width, height;  // in device pixels
  int scale;          // QT_SCALE_FACTOR
  Geometry placed;    // in device pixels
};

void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

class ScreenTest : public ::testing::TestWithParam<Screen> {
 protected:
  // The window manager's leavings are cleared off its own display: it ends
  // before the screen does.
  void TearDown() override {
    program_.reset();
    wm_.reset();
    screen_.reset();
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }
  std::optional<Geometry> MainWindow() {
    if (const auto id = WindowOfType("NORMAL")) return WindowGeometry(*id);
    return std::nullopt;
  }
  // The program on a screen of the case's size and scale, under openbox
  // where the run asks for it; the main window once the splash has gone.
  void Start(const Screen& s) {
    if (const std::string why = MissingDesktop(); !why.empty()) GTEST_SKIP() << why;
    screen_ = std::make_unique<ScreenOfSize>(s.width, s.height);
    ASSERT_FALSE(screen_->display().empty()) << "no Xvfb";
    if (UnderWindowManager()) {
      wm_ = StartOpenbox();
      if (!wm_) GTEST_SKIP() << "needs openbox";
    }
    root_ = CopyCourse(TAVREL_DEMO_COURSE, "screen");
    program_ = std::make_unique<Child>(std::vector<std::string>{(root_ / "tavrel").string()},
                                       std::vector<std::string>{"QT_SCALE_FACTOR=" + std::to_string(s.scale)});
    ASSERT_TRUE(WaitUntil([&] { return MainWindow() && !WindowOfType("UTILITY"); }, 90s)) << "no main window";
    g_ = *MainWindow();
  }
  // A screen point of the window from its own (toolkit) pixels.
  ScreenPoint At(int x, int y) const { return {g_.x + scale_ * x, g_.y + scale_ * y}; }
  std::string Page() const { return ReadAll(root_ / "data" / "tmp.html"); }

  fs::path root_;
  std::unique_ptr<ScreenOfSize> screen_;
  std::unique_ptr<Child> wm_;
  std::unique_ptr<Child> program_;
  Geometry g_;
  int scale_ = 1;
};

TEST_P(ScreenTest, windowInsideTheScreen_everyButtonInReach_maximisedIsTheScreen) {
  const Screen& s = GetParam();
  scale_ = s.scale;
  Start(s);
  if (IsSkipped() || HasFatalFailure()) return;
  const Geometry g = g_;
  EXPECT_EQ(g.x, s.placed.x);
  EXPECT_EQ(g.y, s.placed.y);
  EXPECT_EQ(g.width, s.placed.width);
  EXPECT_EQ(g.height, s.placed.height);

  // The buttons at the right end of both rows show on the screen: exit in
  // the top row, mute in the bottom one (their pictures' middle pixels).
  const int k = s.scale, w = g.width / k;
  const fs::path skin = fs::path(TAVREL_DEMO_SOURCE) / "skin";
  const std::string shot =
      (fs::path(TAVREL_SCREENSHOTS) / ShotName(std::string("screen-") + s.name + ".png")).string();
  fs::create_directories(TAVREL_SCREENSHOTS);
  CourseLayout layout(root_);
  layout.Resize(g.width / k, g.height / k);
  const platform::Rect exit = layout.Button(8), mute = layout.Button(13);
  const ScreenPoint exit_at = ButtonCentre(root_, 8, g, k), mute_at = ButtonCentre(root_, 13, g, k);
  // Painted: the exit button's middle pixel is its picture's.
  const std::uint32_t exit_pixel = ImagePixel((skin / "btn_exit_n.bmp").string(), exit.width / 2, exit.height / 2);
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(exit_at.x, exit_at.y) == exit_pixel; }, 10s));
  Screenshot(shot);
  EXPECT_EQ(ImagePixel(shot, exit_at.x, exit_at.y), exit_pixel);
  EXPECT_EQ(ImagePixel(shot, mute_at.x, mute_at.y),
            ImagePixel((skin / "btn_mute_n.bmp").string(), mute.width / 2, mute.height / 2));

  // Maximised: the work area, here the whole screen.
  const auto [cw, ch] = BmpSize(skin / "ico_close.bmp");
  const auto [mw, mh] = BmpSize(skin / "ico_max.bmp");
  Click(g.x + k * (w - cw - mw / 2), g.y + k * (mh / 2));
  EXPECT_TRUE(WaitUntil(
      [&] {
        const auto m = MainWindow();
        return m && m->x == 0 && m->y == 0 && m->width == s.width && m->height == s.height;
      },
      10s))
      << MainWindow().value_or(Geometry{}).width << "x" << MainWindow().value_or(Geometry{}).height;
  // Elsewhere on the icon: a move to where the pointer is already waits
  // for a motion that never comes.
  Click(k * (s.width / k - cw - mw / 2) + 1, k * (mh / 2) + 1);
  EXPECT_TRUE(WaitUntil(
      [&] {
        const auto m = MainWindow();
        return m && m->x == g.x && m->y == g.y && m->width == g.width && m->height == g.height;
      },
      10s));

  Click(exit_at.x, exit_at.y);
  const auto code = program_->Wait(20s);
  ASSERT_TRUE(code.has_value()) << "the exit button did not end the program";
  EXPECT_EQ(*code, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenTest,
                         ::testing::Values(Screen{"laptop1366x768", 1366, 768, 1, {133, 0, 1100, 768}},
                                           Screen{"small1024x700", 1024, 700, 1, {0, 0, 1024, 700}},
                                           // 800 x 600 of the toolkit's pixels.
                                           Screen{"scale2on1600x1200", 1600, 1200, 2, {0, 0, 1600, 1200}}),
                         [](const ::testing::TestParamInfo<Screen>& c) { return std::string(c.param.name); });

// The narrowest window the demo is laid out for: 800 x 600 of the toolkit's
// pixels, each drawn as 2 x 2.
using NarrowScreenTest = ScreenTest;

TEST_P(NarrowScreenTest, noButtonCoversAnother_andEveryTopButtonTakesItsClick) {
  const Screen& s = GetParam();
  scale_ = s.scale;
  Start(s);
  if (IsSkipped() || HasFatalFailure()) return;
  CourseLayout layout(root_);
  layout.Resize(g_.width / scale_, g_.height / scale_);
  ASSERT_EQ(layout.width(), 800);
  ASSERT_EQ(layout.height(), 600);

  // Each button's picture shows whole, its border at both ends of its
  // middle row, so no other button lies over it (the faces are all alike);
  // the header's icons likewise.
  const ScreenPoint last = At(layout.Button(8).left + 6, layout.Button(8).top + 14);
  const std::uint32_t last_pixel = layout.ButtonPixel(8, 6, 14);
  ASSERT_TRUE(WaitUntil([&] { return ScreenPixel(last.x, last.y) == last_pixel; }, 20s)) << "not painted";
  const std::string shot = (fs::path(TAVREL_SCREENSHOTS) / ShotName("screen-narrow.png")).string();
  fs::create_directories(TAVREL_SCREENSHOTS);
  Screenshot(shot);
  for (int n = 1; n <= layout.buttons(); ++n) {
    const platform::Rect r = layout.Button(n);
    // The scaling smooths between pixels: the first device pixel of the
    // left border is the picture's, and the last one of the right border.
    const ScreenPoint left = At(r.left, r.top + r.height / 2);
    const ScreenPoint right = At(r.left + r.width - 1, r.top + r.height / 2);
    EXPECT_EQ(ImagePixel(shot, left.x, left.y), layout.ButtonPixel(n, 0, r.height / 2))
        << "BUTTON" << n << "'s left edge";
    EXPECT_EQ(ImagePixel(shot, right.x + scale_ - 1, right.y), layout.ButtonPixel(n, r.width - 1, r.height / 2))
        << "BUTTON" << n << "'s right edge";
    for (int m = n + 1; m <= layout.buttons(); ++m) {
      const platform::Rect o = layout.Button(m);
      const bool meet = r.left < o.left + o.width && o.left < r.left + r.width && r.top < o.top + o.height &&
                        o.top < r.top + r.height;
      EXPECT_FALSE(meet) << "BUTTON" << n << " and BUTTON" << m;
    }
  }
  for (const char* icon : {"ico_logo", "ico_name", "ico_min", "ico_max", "ico_clo"}) {
    const platform::Rect r = layout.Control(icon);
    for (const char* other : {"ico_logo", "ico_name", "ico_min", "ico_max", "ico_clo"}) {
      if (std::string(icon) >= other) continue;
      const platform::Rect o = layout.Control(other);
      EXPECT_FALSE(r.left < o.left + o.width && o.left < r.left + r.width) << icon << " and " << other;
    }
    EXPECT_GE(r.left, 0) << icon;
    EXPECT_LE(r.left + r.width, layout.width()) << icon;
  }

  // Every top button, in an order in which each click changes what is seen.
  const auto click = [&](int n) {
    const ScreenPoint p = ButtonCentre(root_, n, g_, scale_);
    // Off the last click's spot, so that no two clicks make a double click.
    MoveTo(p.x, p.y + 6);
    Click(p.x, p.y);
  };
  const auto shows = [&](const std::string& part) {
    return WaitUntil([&] { return Page().find(part) != std::string::npos; }, 20s);
  };
  click(2);
  EXPECT_TRUE(shows("Noun") || shows("noun")) << "BUTTON2, the lesson";
  click(3);
  EXPECT_TRUE(shows("class=\"answer\"")) << "BUTTON3, the test";
  click(5);
  EXPECT_TRUE(shows(tavrel::base::W("<h1>Избранное</h1>"))) << "BUTTON5, the favourites page";
  const std::string favourites = ReadAll(root_ / "fav.dat");
  click(4);
  EXPECT_TRUE(WaitUntil([&] { return ReadAll(root_ / "fav.dat") != favourites; }, 20s)) << "BUTTON4, add";
  click(6);
  EXPECT_TRUE(shows("template_search_link")) << "BUTTON6, the search";
  click(1);
  EXPECT_TRUE(shows("class=\"grid\"")) << "BUTTON1, the start page";
  click(7);
  EXPECT_TRUE(WaitUntil([] { return !VisibleWindows("Настройки").empty(); }, 20s)) << "BUTTON7, the settings";
  Key("Escape");
  EXPECT_TRUE(WaitUntil([] { return VisibleWindows("Настройки").empty(); }, 10s)) << "the dialog stays";
  click(8);
  const auto code = program_->Wait(20s);
  ASSERT_TRUE(code.has_value()) << "BUTTON8, exit, did not end the program";
  EXPECT_EQ(*code, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, NarrowScreenTest,
                         ::testing::Values(Screen{"scale2on1600x1200", 1600, 1200, 2, {0, 0, 1600, 1200}}),
                         [](const ::testing::TestParamInfo<Screen>& c) { return std::string(c.param.name); });

// ---- start-up messages the program goes on after --------------------------

enum class StartFault { MissingStartPage, BadHeaderNumber };

void PrintTo(StartFault f, std::ostream* os) {
  *os << (f == StartFault::MissingStartPage ? "missingStartPage" : "badHeaderNumber");
}

class StartupMessageTest : public WindowTest, public ::testing::WithParamInterface<StartFault> {
 protected:
  void SetUp() override {
    if (const std::string why = MissingDesktop(); !why.empty()) GTEST_SKIP() << why;
    root_ = CopyCourse(TAVREL_DEMO_COURSE, "startmsg");
    if (GetParam() == StartFault::MissingStartPage) {
      fs::remove(root_ / "data" / "index.html");
    } else {
      const fs::path cfg = root_ / "settings.cfg", plain = root_ / "settings.txt";
      std::ofstream(plain, std::ios::binary) << Capture({TAVREL_TOOL, "cfg", "decode", cfg.string()});
      std::string text = ReadAll(plain);
      const auto at = text.find("HEADER_height=");
      ASSERT_NE(at, std::string::npos);
      text.replace(at, text.find('\n', at) - at, "HEADER_height=abc");
      std::ofstream(plain, std::ios::binary | std::ios::trunc) << text;
      Capture({TAVREL_TOOL, "cfg", "encode", plain.string(), cfg.string()});
    }
    program_ = std::make_unique<Child>(std::vector<std::string>{(root_ / "tavrel").string()});
  }
};

TEST_P(StartupMessageTest, boxCentredOnTheScreen_afterOkTheSplashGoes_theMainWindowTakesInput) {
  std::optional<std::string> box;
  ASSERT_TRUE(WaitUntil([&] { return (box = WindowOfType("DIALOG")).has_value(); }, 60s)) << "no message";
  int screen_w = 0, screen_h = 0;
  std::istringstream(Capture({"xdotool", "getdisplaygeometry"})) >> screen_w >> screen_h;
  EXPECT_TRUE(WaitUntil([&] { return CentredOn(WindowGeometry(*box), Geometry{0, 0, screen_w, screen_h}); }, 10s));
  // Where the splash and the main window are centred.
  ExpectCentredOn(WindowGeometry(*box), Geometry{0, 0, screen_w, screen_h});
  Key("Return");
  ASSERT_TRUE(
      WaitUntil([] { return WindowOfType("NORMAL") && !WindowOfType("DIALOG") && !WindowOfType("UTILITY"); }, 30s))
      << "the start-up window stays";
  const Geometry g = WindowGeometry(*WindowOfType("NORMAL"));
  if (GetParam() == StartFault::MissingStartPage) {
    ClickButton(2, g);  // lessons\noun.html
    EXPECT_TRUE(WaitUntil([&] { return Contains(Page(), "noun") || Contains(Page(), "Noun"); }, 20s));
  } else {
    // No skin to click: the keyboard, in the window under the pointer.
    MoveTo(g.x + 30, g.y + g.height - 30);
    if (UnderWindowManager()) Capture({"xdotool", "windowactivate", "--sync", *WindowOfType("NORMAL")});
    Key("ctrl+q");
    const auto code = program_->Wait(20s);
    ASSERT_TRUE(code.has_value()) << "Ctrl+Q did not end the program";
    EXPECT_EQ(*code, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, StartupMessageTest,
                         ::testing::Values(StartFault::MissingStartPage, StartFault::BadHeaderNumber),
                         [](const ::testing::TestParamInfo<StartFault>& c) {
                           return ::testing::PrintToString(c.param);
                         });

}  // namespace
