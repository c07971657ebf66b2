// The built program on broken copies of the demo course under a real X
// server, with and without a window manager (TAVREL_TEST_WM=openbox): every
// message above every window of the program and holding the keyboard, a way
// out of a half-started window, and the window's place at any screen scale.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "desktop.h"
#include "own_display.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tavrel::e2e;

namespace {

void WriteAll(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A start-up failure of the course, made on a fresh copy.
enum class Fault { MissingSettings, ShortSettings, BadHeaderNumber, UnwritableTmpHtml };

std::string FaultName(Fault f) {
  switch (f) {
    case Fault::MissingSettings:
      return "missingSettings";
    case Fault::ShortSettings:
      return "shortSettings";
    case Fault::BadHeaderNumber:
      return "badHeaderNumber";
    case Fault::UnwritableTmpHtml:
      return "unwritableTmpHtml";
  }
  return "?";
}

class CourseCopy {
 public:
  CourseCopy() {
    std::string pattern = (fs::temp_directory_path() / "tavrel-startup-XXXXXX").string();
    if (::mkdtemp(pattern.data())) root_ = pattern;
    fs::copy(TAVREL_DEMO_COURSE, root_, fs::copy_options::recursive);
  }
  ~CourseCopy() {
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }
  CourseCopy(const CourseCopy&) = delete;
  CourseCopy& operator=(const CourseCopy&) = delete;

  const fs::path& root() const { return root_; }

  void Break(Fault fault) {
    const fs::path cfg = root_ / "settings.cfg";
    switch (fault) {
      case Fault::MissingSettings:
        fs::remove(cfg);
        break;
      case Fault::ShortSettings:
        WriteAll(cfg, ReadAll(cfg).substr(0, 4000));
        break;
      case Fault::BadHeaderNumber: {
        const fs::path plain = root_ / "settings.txt";
        WriteAll(plain, Capture({TAVREL_TOOL, "cfg", "decode", cfg.string()}));
        std::string text = ReadAll(plain);
        const auto at = text.find("HEADER_height=");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, text.find('\n', at) - at, "HEADER_height=abc");
        WriteAll(plain, text);
        Capture({TAVREL_TOOL, "cfg", "encode", plain.string(), cfg.string()});
        break;
      }
      case Fault::UnwritableTmpHtml:
        // A folder in its place: no page can be written there, not even by root.
        fs::remove(root_ / "data" / "tmp.html");
        fs::create_directory(root_ / "data" / "tmp.html");
        break;
    }
  }

 private:
  fs::path root_;
};

std::optional<std::string> WindowOfType(const std::string& type) {
  for (const std::string& id : StackingOrder("Tavrel")) {
    if (WindowType(id) == type) return id;
  }
  return std::nullopt;
}

class StartupWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = MissingDesktop(); !why.empty()) GTEST_SKIP() << why;
  }
  // Every case here shows the start-up window first: a start that ends
  // before any window of the program shows is a fault of its own.
  void Start(const std::vector<std::string>& env = {}) {
    program_ = std::make_unique<Child>(std::vector<std::string>{(course_.root() / "tavrel").string()}, env);
    WaitUntil([&] { return !StackingOrder("Tavrel").empty() || !program_->Running(); }, 30s);
    if (StackingOrder("Tavrel").empty() && !program_->Running()) {
      ADD_FAILURE() << "the program ended with " << program_->Wait(0ms).value_or(-1)
                    << " before any of its windows showed";
    }
  }

  // Each message the program shows: on top of all its windows, focused, and
  // answered with Enter. Stops once the main window is up without a box, or
  // the program has ended.
  void AnswerMessages(int at_least) {
    int answered = 0;
    for (int i = 0; i < 10; ++i) {
      std::optional<std::string> box;
      WaitUntil(
          [&] {
            box = WindowOfType("DIALOG");
            return box || !program_->Running() ||
                   (answered >= at_least && WindowOfType("NORMAL") && !WindowOfType("DIALOG"));
          },
          30s);
      if (!box) break;
      // A window manager stacks and focuses a new window a moment after it
      // maps: wait for that state, then look at all of it.
      WaitUntil(
          [&] {
            const std::vector<std::string> now = StackingOrder("Tavrel");
            return !now.empty() && now.back() == *box && FocusedWindow() == *box;
          },
          10s);
      const std::vector<std::string> order = StackingOrder("Tavrel");
      ASSERT_FALSE(order.empty());
      EXPECT_EQ(order.back(), *box) << "the message is not on top";
      EXPECT_EQ(FocusedWindow(), *box) << "the message has not got the keyboard";
      if (const auto splash = WindowOfType("UTILITY")) {
        // The start-up window below the message; above the main window if both show.
        const auto pos = [&](const std::string& id) { return std::find(order.begin(), order.end(), id); };
        EXPECT_LT(pos(*splash), pos(*box));
        if (const auto main = WindowOfType("NORMAL")) {
          EXPECT_LT(pos(*main), pos(*splash));
        }
      }
      Key("Return");
      ++answered;
      ASSERT_TRUE(
          WaitUntil([&] { return StackingOrder("Tavrel").empty() || WindowOfType("DIALOG") != box; }, 10s));
    }
    EXPECT_GE(answered, at_least);
  }

  CourseCopy course_;
  std::unique_ptr<Child> program_;
};

TEST_F(StartupWindowTest, missingSettings_messageAboveTheSplashWithTheFocus_enterEndsTheProgram) {
  course_.Break(Fault::MissingSettings);
  Start();
  AnswerMessages(1);
  const auto code = program_->Wait(20s);
  ASSERT_TRUE(code.has_value()) << "still running";
  EXPECT_EQ(*code, 0);
}

// The splash alone for its whole wait: the main window is mapped no sooner
// than 3000 ms after it, and the splash goes once the first page is in.
TEST_F(StartupWindowTest, mainWindowMappedOnlyAfterTheSplashsWait_thenTheSplashGoes) {
  Start();
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> splash_at;
  std::optional<Clock::time_point> main_at;
  ASSERT_TRUE(WaitUntil(
      [&] {
        const Clock::time_point now = Clock::now();
        if (!splash_at && WindowOfType("UTILITY")) splash_at = now;
        if (!main_at && WindowOfType("NORMAL")) main_at = now;
        return main_at.has_value() || !program_->Running();
      },
      30s));
  ASSERT_TRUE(splash_at.has_value()) << "no splash before the main window";
  ASSERT_TRUE(main_at.has_value());
  // Each is seen up to one poll late, and a poll on a loaded machine takes
  // a while: the margin is for that. A main window shown during the wait
  // would come within a few milliseconds of the splash.
  EXPECT_GE(*main_at - *splash_at, 2500ms);
  EXPECT_TRUE(WaitUntil([] { return !WindowOfType("UTILITY"); }, 30s)) << "the splash stays";
  EXPECT_TRUE(WindowOfType("NORMAL").has_value());
}

TEST_F(StartupWindowTest, splashIsNotKeptAboveOtherPrograms) {
  course_.Break(Fault::MissingSettings);
  Start();
  ASSERT_TRUE(WaitUntil([] { return WindowOfType("UTILITY").has_value(); }, 30s));
  const std::string splash = *WindowOfType("UTILITY");
  EXPECT_EQ(Capture({"xprop", "-id", splash, "_NET_WM_STATE"}).find("ABOVE"), std::string::npos);
  EXPECT_NE(Capture({"xprop", "-id", splash, "WM_TRANSIENT_FOR"}).find("0x"), std::string::npos);
}

// A half-started window, and the keys that end the program from it.
struct WayOut {
  Fault fault;
  const char* keys;
};

class WayOutTest : public StartupWindowTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(WayOutTest, halfStartedWindow_keyEndsTheProgramWithCode0) {
  const WayOut w = GetParam();
  if (std::string(w.keys) == "alt+F4" && !UnderWindowManager())
    GTEST_SKIP() << "Alt+F4 is the window manager's key";
  course_.Break(w.fault);
  Start();
  AnswerMessages(w.fault == Fault::UnwritableTmpHtml ? 0 : 1);
  ASSERT_TRUE(program_->Running()) << "ended by itself";
  ASSERT_TRUE(WaitUntil([] { return WindowOfType("NORMAL").has_value(); }, 30s));
  const std::string main = *WindowOfType("NORMAL");
  // Without a window manager the keyboard goes to the window under the
  // pointer: a corner of the main window, away from the splash in its middle.
  const Geometry g = WindowGeometry(main);
  MoveTo(g.x + 30, g.y + g.height - 30);
  // Under a window manager the keys go to the window it has activated.
  if (UnderWindowManager()) {
    Capture({"xdotool", "windowactivate", "--sync", main});
    ASSERT_TRUE(WaitUntil([&] { return FocusedWindow() == main; }, 10s))
        << "the main window has not got the keyboard";
  }
  Key(w.keys);
  const auto code = program_->Wait(20s);
  ASSERT_TRUE(code.has_value()) << "still running after " << w.keys;
  EXPECT_EQ(*code, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WayOutTest,
    ::testing::Values(WayOut{Fault::ShortSettings, "ctrl+q"}, WayOut{Fault::BadHeaderNumber, "ctrl+q"},
                      WayOut{Fault::UnwritableTmpHtml, "ctrl+q"}, WayOut{Fault::ShortSettings, "alt+F4"},
                      WayOut{Fault::BadHeaderNumber, "alt+F4"}, WayOut{Fault::UnwritableTmpHtml, "alt+F4"}),
    [](const ::testing::TestParamInfo<WayOut>& c) {
      return FaultName(c.param.fault) + (std::string(c.param.keys) == "ctrl+q" ? "_CtrlQ" : "_AltF4");
    });

// ---- placement at any scale and screen size -----------------------------

// The pixels of a part of an image file, 0xRRGGBB, row by row.
std::vector<std::uint32_t> Pixels(const std::string& file, int x, int y, int w, int h) {
  const std::string geometry =
      std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y);
  const std::string rgb = Capture({"convert", file, "-crop", geometry, "-depth", "8", "rgb:-"});
  std::vector<std::uint32_t> pixels;
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    pixels.push_back(static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[i])) << 16 |
                     static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[i + 1])) << 8 |
                     static_cast<unsigned char>(rgb[i + 2]));
  }
  return pixels;
}

std::pair<int, int> ImageSize(const std::string& file) {
  std::istringstream size(Capture({"identify", "-format", "%w %h", file}));
  int w = 0, h = 0;
  size >> w >> h;
  return {w, h};
}

class PlacementTest : public StartupWindowTest {
 protected:
  // The main window once it is on screen; with splash_gone, once the start
  // page is in as well.
  Geometry MainWindow(bool splash_gone = true) {
    std::optional<std::string> main;
    EXPECT_TRUE(WaitUntil(
        [&] {
          main = WindowOfType("NORMAL");
          return main && (!splash_gone || !WindowOfType("UTILITY"));
        },
        90s))
        << "no main window";
    return main ? WindowGeometry(*main) : Geometry{};
  }
  static std::pair<int, int> Screen() {
    int w = 0, h = 0;
    std::istringstream(Capture({"xdotool", "getdisplaygeometry"})) >> w >> h;
    return {w, h};
  }
};

TEST_F(PlacementTest, scale1_centredOnTheScreen) {
  Start();
  const Geometry g = MainWindow();
  const auto [sw, sh] = Screen();
  EXPECT_EQ(g.width, 1100);
  EXPECT_EQ(g.height, 800);
  EXPECT_EQ(g.x, (sw - 1100) / 2);
  EXPECT_EQ(g.y, (sh - 800) / 2);
}

TEST_F(PlacementTest, scale2_windowLargerThanTheScreen_takesTheScreen_picturesCrisp) {
  Start({"QT_SCALE_FACTOR=2"});
  const Geometry g = MainWindow();
  const auto [sw, sh] = Screen();
  ASSERT_LT(sw, 2200) << "the screen must be smaller than the doubled window";
  // The defined size, doubled on the device, is cut to the screen.
  EXPECT_EQ(g.width, sw);
  EXPECT_EQ(g.height, sh);
  EXPECT_EQ(g.x, 0);
  EXPECT_EQ(g.y, 0);
  const std::string shot = (fs::path(TAVREL_SCREENSHOTS) / ShotName("scale2.png")).string();
  fs::create_directories(TAVREL_SCREENSHOTS);
  // The logo at the header's left end, each of its pixels a 2 x 2 block of
  // exactly its colour: no smoothing.
  const std::string logo = (fs::path(TAVREL_DEMO_SOURCE) / "skin" / "logo.bmp").string();
  const auto [lw, lh] = ImageSize(logo);
  ASSERT_GT(lw, 0);
  // Painted: the logo's middle pixel is on the screen.
  const std::uint32_t middle = ImagePixel(logo, lw / 2, lh / 2);
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(g.x + 2 * (lw / 2), g.y + 2 * (lh / 2)) == middle; }, 10s));
  Screenshot(shot);
  const std::vector<std::uint32_t> source = Pixels(logo, 0, 0, lw, lh);
  const std::vector<std::uint32_t> screen = Pixels(shot, g.x, g.y, 2 * lw, 2 * lh);
  ASSERT_EQ(source.size(), static_cast<std::size_t>(lw * lh));
  ASSERT_EQ(screen.size(), static_cast<std::size_t>(4 * lw * lh));
  int wrong = 0;
  for (int y = 0; y < 2 * lh; ++y) {
    for (int x = 0; x < 2 * lw; ++x) {
      if (screen[static_cast<std::size_t>(y * 2 * lw + x)] !=
          source[static_cast<std::size_t>((y / 2) * lw + x / 2)])
        ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << 4 * lw * lh << " device pixels";
}

// Its own X server with a screen smaller than the window.
class SmallScreen {
 public:
  const std::string& display() const { return server_.display(); }

 private:
  tavrel::test_display::OtherDisplay server_{"1024x700x24"};
};

TEST_F(PlacementTest, screenSmallerThanTheWindow_windowIsTheScreen) {
  SmallScreen small;
  ASSERT_FALSE(small.display().empty()) << "no Xvfb";
  const std::string outer = std::getenv("DISPLAY");
  // The helpers (xdotool, xprop) look at the small screen too.
  ::setenv("DISPLAY", small.display().c_str(), 1);
  Start();
  // Placed when shown; the page's load on a server of its own can be slow.
  const Geometry g = MainWindow(false);
  program_.reset();
  ::setenv("DISPLAY", outer.c_str(), 1);
  EXPECT_EQ(g.x, 0);
  EXPECT_EQ(g.y, 0);
  EXPECT_EQ(g.width, 1024);
  EXPECT_EQ(g.height, 700);
}

}  // namespace
