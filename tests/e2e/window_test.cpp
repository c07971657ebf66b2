// The built program on the demo course under a real X server: the laid-out
// window, a real skin button, maximise and restore, and the resize grip.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <algorithm>
#include <string>
#include <thread>

#include "desktop.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tavrel::e2e;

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
  static std::string ShotPath(const char* name) {
    fs::create_directories(TAVREL_SCREENSHOTS);
    return (fs::path(TAVREL_SCREENSHOTS) / name).string();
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
  std::this_thread::sleep_for(1s);
  const std::string shot = ShotPath("window.png");
  Screenshot(shot);
  // The grip sits flush in the bottom-right corner at its natural size.
  const auto [gw, gh] = BmpSize(Skin("resizer.bmp"));
  EXPECT_EQ(ImagePixel(shot, g.x + g.width - gw + gw / 2, g.y + g.height - gh + gh / 2),
            ImagePixel(Skin("resizer.bmp").string(), gw / 2, gh / 2));
  // The close icon at the right end of the header.
  const auto [cw, ch] = BmpSize(Skin("ico_close.bmp"));
  EXPECT_EQ(ImagePixel(shot, g.x + g.width - cw / 2, g.y + ch / 2),
            ImagePixel(Skin("ico_close.bmp").string(), cw / 2, ch / 2));
}

TEST_F(WindowTest, clickOnASkinButton_showsItsPage) {
  const Geometry g = Main();
  // BUTTON2: x 150, y 6 below the 41-pixel header, 120 x 28; lessons\noun.html.
  Click(g.x + 150 + 60, g.y + 41 + 6 + 14);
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
  EXPECT_TRUE(WaitUntil([&] {
    return Main().width == std::min(screen_w, 2500) && Main().height == std::min(screen_h, 2500);
  }, 10s)) << Main().width << "x" << Main().height;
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
    std::this_thread::sleep_for(20ms);
  }
  Release();
  // 985 x 675 of browser area plus the frame: 20 + 20 beside it, 81 above
  // (header 41 + band 40) and 30 below.
  EXPECT_TRUE(WaitUntil([&] { return Main().width == 1025 && Main().height == 786; }, 10s))
      << Main().width << "x" << Main().height;
  Screenshot(ShotPath("window-minimum.png"));
}

TEST_F(WindowTest, exitButton_endsTheProgramWithCode0_markerStaysOnDisk) {
  const Geometry g = Main();
  // BUTTON7: exit, right-aligned 20 from the right edge, 100 x 28.
  Click(g.x + g.width - 20 - 50, g.y + 41 + 6 + 14);
  const auto code = program_->Wait(20s);
  ASSERT_TRUE(code.has_value()) << "still running";
  EXPECT_EQ(*code, 0);
  EXPECT_TRUE(fs::exists(root_ / "started.dat"));
  EXPECT_EQ(fs::file_size(root_ / "started.dat"), 0u);
}

}  // namespace
