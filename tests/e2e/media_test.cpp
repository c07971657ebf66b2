// The built program on the demo course under a real X server: the video
// button shows moving pictures in the window's panel in place of the page,
// never standing still while it plays, held and let go by Space, stepped by
// the keys and by a click on the position line; a page button or Esc brings
// the page back, and the volume buttons change the volume of a real sound
// server's sink.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "course_layout.h"
#include "desktop.h"
#include "panel_watch.h"
#include "program_log.h"
#include "pulse_server.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tavrel::e2e;

namespace {

constexpr std::uint32_t kWindowColour = 0xF4EFE3;  // BACKGROUND_color of the demo

// The whole screen at one moment, read from a binary PPM.
class Shot {
 public:
  Shot() {
    char name[] = "/tmp/tavrel-media-shot-XXXXXX.ppm";
    const int fd = ::mkstemps(name, 4);
    if (fd >= 0) ::close(fd);
    Capture({"import", "-window", "root", "-depth", "8", name});
    std::ifstream in(name, std::ios::binary);
    std::string magic;
    int max = 0;
    in >> magic >> width_ >> height_ >> max;
    in.get();
    pixels_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ::unlink(name);
    if (magic != "P6" || max != 255 || pixels_.size() < static_cast<std::size_t>(width_) * height_ * 3) {
      width_ = height_ = 0;
    }
  }
  bool valid() const { return width_ > 0; }
  std::uint32_t At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0xFFFFFFFF;
    const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 3;
    return static_cast<std::uint32_t>(static_cast<unsigned char>(pixels_[i]) << 16 |
                                      static_cast<unsigned char>(pixels_[i + 1]) << 8 |
                                      static_cast<unsigned char>(pixels_[i + 2]));
  }
  static bool Dark(std::uint32_t c) {
    return ((c >> 16) & 0xFF) < 0x50 && ((c >> 8) & 0xFF) < 0x50 && (c & 0xFF) < 0x50;
  }

 private:
  int width_ = 0, height_ = 0;
  std::string pixels_;
};

// Run with no window manager and under openbox.
class MediaTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (const std::string why = MissingDesktop(); !why.empty()) GTEST_SKIP() << why;
    if (!fs::exists(fs::path(TAVREL_DEMO_COURSE) / "data" / "media" / "video.avi")) {
      GTEST_SKIP() << "the demo course has no media: the build found no gst-launch-1.0 or a plugin";
    }
    if (GetParam()) {
      wm_ = StartOpenbox();
      if (!wm_) GTEST_SKIP() << "needs openbox";
    }
    // Before the program starts: it inherits the way to the server.
    pulse_skip_ = pulse_.Start();
    root_ = CopyCourse(TAVREL_DEMO_COURSE, "media");
    log_ = root_.string() + ".log";
    program_ = std::make_unique<Child>(WithStderrTo({(root_ / "tavrel").string()}, log_),
                                       LogEnvironment({"tavrel.media.info", "tavrel.messages.info"}));
    ASSERT_TRUE(WaitUntil([&] { return FindMain(); }, 60s)) << "no main window";
    ASSERT_TRUE(WaitUntil([] { return VisibleWindows("Tavrel").size() == 1; }, 30s)) << "splash stays";
  }
  void TearDown() override {
    program_.reset();
    wm_.reset();
    pulse_.Stop();
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
    if (!log_.empty()) fs::remove(log_, ignored);
  }

  bool FindMain() {
    const std::optional<Geometry> main = MainWindow();
    if (main) g_ = *main;
    return main.has_value();
  }

  // BUTTONn where the course's layout puts it in the window.
  ScreenPoint ButtonAt(int number) const { return ButtonCentre(root_, number, g_); }
  void ClickButton(int number) {
    const ScreenPoint at = ButtonAt(number);
    Click(at.x, at.y);
  }
  void ClickHome() { ClickButton(1); }

  // The panel: 640 x 480 at ((1100 - 985) / 2, 41 + 40).
  int PanelX(int dx) const { return g_.x + 57 + dx; }
  int PanelY(int dy) const { return g_.y + 81 + dy; }
  // Points of the panel on a grid: how many of them are dark.
  int DarkInPanel(const Shot& shot) const {
    int dark = 0;
    for (int dy = 20; dy < 480; dy += 40) {
      for (int dx = 20; dx < 640; dx += 40) dark += Shot::Dark(shot.At(PanelX(dx), PanelY(dy)));
    }
    return dark;  // of 192
  }
  // The picture part of the panel, above the band of the position line.
  std::chrono::milliseconds PictureStill(const PanelWatch& watch, std::chrono::milliseconds during) const {
    return watch.LongestStill(PanelX(0), PanelY(0), 640, 480 - 16, during);
  }
  // How much of the position line (the panel's bottom row) is played: the
  // dark part from its left end, as a fraction.
  double Played(const Shot& shot) const {
    int dark = 0;
    while (dark < 640 && Shot::Dark(shot.At(PanelX(dark), PanelY(478)))) ++dark;
    return dark / 640.0;
  }
  std::vector<std::uint32_t> PanelGrid(const Shot& shot) const {
    std::vector<std::uint32_t> grid;
    for (int dy = 4; dy < 480; dy += 12) {
      for (int dx = 4; dx < 640; dx += 12) grid.push_back(shot.At(PanelX(dx), PanelY(dy)));
    }
    return grid;
  }

  tavrel::test_pulse::PulseServer pulse_;
  std::string pulse_skip_;
  fs::path root_, log_;
  std::unique_ptr<Child> wm_;
  std::unique_ptr<Child> program_;
  Geometry g_;
};

TEST_P(MediaTest, videoButton_showsMovingPicturesInThePanel_aPageButtonBringsThePageBack) {
  // A point of the browser area beside the panel, and one of the frame
  // left of it: both show the page now.
  const int beside_x = g_.x + 900, beside_y = g_.y + 400;
  const int left_x = g_.x + 50, below_y = g_.y + 81 + 480 + 10;
  Shot page;
  ASSERT_TRUE(page.valid());
  const std::uint32_t page_beside = page.At(beside_x, beside_y);
  ASSERT_NE(page_beside, kWindowColour) << "the page does not show";

  ClickButton(9);  // media\video.avi
  Shot first;
  ASSERT_TRUE(WaitUntil(
      [&] {
        first = Shot();
        return DarkInPanel(first) > 150;
      },
      20s))
      << "no picture in the panel";
  // The browser is out of view: the window's colour is beside the panel.
  EXPECT_EQ(first.At(beside_x, beside_y), kWindowColour);
  // The picture reaches beyond the panel on every side, and is cut there.
  EXPECT_FALSE(Shot::Dark(first.At(left_x, g_.y + 300)));
  EXPECT_FALSE(Shot::Dark(first.At(PanelX(640 + 10), g_.y + 300)));
  EXPECT_FALSE(Shot::Dark(first.At(g_.x + 300, below_y)));
  EXPECT_FALSE(Shot::Dark(first.At(g_.x + 300, PanelY(-10))));
  // It moves.
  const std::vector<std::uint32_t> before = PanelGrid(first);
  EXPECT_TRUE(WaitUntil([&] { return PanelGrid(Shot()) != before; }, 10s)) << "the picture stands still";
  Screenshot((fs::path(TAVREL_SCREENSHOTS) / "video.png").string());

  ClickHome();
  std::uint32_t beside = 0;
  int dark = 0;
  EXPECT_TRUE(WaitUntil(
      [&] {
        const Shot s;
        beside = s.At(beside_x, beside_y);
        dark = DarkInPanel(s);
        return beside != kWindowColour && dark < 100;
      },
      20s))
      << "the page does not come back: " << std::hex << beside << " beside the panel (the page had " << page_beside
      << "), " << std::dec << dark << " dark points in the panel";
}

// Looked at every 50 ms: a picture that stands still for 300 ms while the
// 15 frames a second play is a frame lost, or several.
TEST_P(MediaTest, video_neverStandsStillWhilePlaying_spaceHoldsIt_andASecondSpaceLetsItGoOn) {
  const PanelWatch watch;
  ASSERT_TRUE(watch.valid());
  ClickButton(9);  // media\video.avi: 5 s
  ASSERT_TRUE(WaitUntil([&] { return DarkInPanel(Shot()) > 150; }, 20s)) << "no picture in the panel";
  EXPECT_LT(PictureStill(watch, 1500ms).count(), 300) << "the picture stood still while playing";

  Key("space");
  // Held: after the frame that may already be on its way, nothing changes.
  // Still for four frames' time is held; it must then stay so.
  ASSERT_TRUE(WaitUntil([&] { return PictureStill(watch, 270ms).count() >= 270; }, 5s))
      << "the picture moves after Space";
  EXPECT_GE(PictureStill(watch, 1000ms).count(), 950) << "the picture moves after Space";

  Key("space");
  EXPECT_LT(PictureStill(watch, 1500ms).count(), 300) << "the picture did not go on after a second Space";
}

// A 20 s video in place of the demo's, so that 5 s steps have room.
TEST_P(MediaTest, keysAndAClickOnThePositionLine_moveThePlace_escBringsThePageBack) {
  const fs::path video = root_ / "data" / "media" / "video.avi";
  fs::remove(video);
  const std::string make =
      "gst-launch-1.0 -q -e videotestsrc pattern=ball num-buffers=300 "
      "! video/x-raw,width=208,height=156,framerate=15/1 ! videobox left=-60 right=-60 top=-34 bottom=-34 "
      "! videoconvert ! jpegenc ! avimux ! filesink location='" +
      video.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0);
  const int beside_x = g_.x + 900, beside_y = g_.y + 400;

  const PanelWatch watch;
  ASSERT_TRUE(watch.valid());
  ClickButton(9);  // media\video.avi
  ASSERT_TRUE(WaitUntil([&] { return DarkInPanel(Shot()) > 150; }, 20s)) << "no picture in the panel";
  Key("space");
  // Paused after a moment: the line (32 pixels a second while it plays)
  // stands at a few per cent.
  ASSERT_TRUE(
      WaitUntil([&] { return watch.LongestStill(PanelX(0), PanelY(478), 640, 1, 300ms).count() >= 300; }, 10s))
      << "the line does not stand after Space";
  const double at = Played(Shot());
  EXPECT_LT(at, 0.25);
  const auto near = [&](double expected) {
    double played = -1;
    const bool there = WaitUntil(
        [&] {
          played = Played(Shot());
          return played > expected - 0.03 && played < expected + 0.03;
        },
        10s);
    return there ? ::testing::AssertionSuccess()
                 : ::testing::AssertionFailure() << "the line stands at " << played;
  };
  Key("Right");
  EXPECT_TRUE(near(at + 0.25)) << "Right goes 5 s of 20 forward";
  Key("Left");
  EXPECT_TRUE(near(at)) << "Left goes 5 s back";
  Click(PanelX(480), PanelY(474));
  EXPECT_TRUE(near(0.75)) << "a click three quarters along the line";
  Key("Home");
  EXPECT_TRUE(near(0.0));
  Key("End");
  EXPECT_TRUE(near(1.0));

  Key("Escape");
  EXPECT_TRUE(WaitUntil(
      [&] {
        const Shot s;
        return s.At(beside_x, beside_y) != kWindowColour && DarkInPanel(s) < 100;
      },
      20s))
      << "Esc does not bring the page back";
  EXPECT_TRUE(program_->Running());
}

TEST_P(MediaTest, maximisedWindow_showsThePictureInThePanelAtItsNewPlace) {
  ClickButton(9);  // media\video.avi
  ASSERT_TRUE(WaitUntil([&] { return DarkInPanel(Shot()) > 150; }, 20s)) << "no picture in the panel";
  // The maximise icon: 41 wide, left of the close icon (41) at the right end.
  Click(g_.x + 1100 - 41 - 20, g_.y + 20);
  int screen_w = 0, screen_h = 0;
  std::istringstream(Capture({"xdotool", "getdisplaygeometry"})) >> screen_w >> screen_h;
  ASSERT_TRUE(WaitUntil([&] { return FindMain() && g_.width == screen_w; }, 10s));
  // The dark picture fills the panel alone: 640 x 480, still 81 below the
  // window's top (the panel keeps its top), moved across with the window.
  ASSERT_TRUE(WaitUntil(
      [&] {
        const Shot s;
        int left = screen_w, right = -1, top = screen_h, bottom = -1;
        for (int y = g_.y + 42; y < g_.y + g_.height - 31; y += 2) {
          for (int x = g_.x; x < g_.x + g_.width; x += 2) {
            if (!Shot::Dark(s.At(x, y))) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
          }
        }
        return right - left >= 634 && right - left <= 640 && bottom - top >= 474 && bottom - top <= 480 &&
               top - g_.y >= 81 && top - g_.y <= 83 && left - g_.x != 57;
      },
      10s))
      << "the picture is not in the panel of the maximised window";
}

// The panel names the sound in its middle, and the line along its bottom
// fills while the 2 s of it play.
TEST_P(MediaTest, soundButton_showsItsNameAndThePositionLineInPlaceOfThePage) {
  ClickButton(10);  // media\sound.wav
  const auto name_shown = [&](const Shot& s) {
    int dark = 0;
    for (int dy = 200; dy < 280; dy += 2) {
      for (int dx = 200; dx < 440; dx += 2) dark += Shot::Dark(s.At(PanelX(dx), PanelY(dy)));
    }
    return dark > 20;
  };
  Shot s;
  EXPECT_TRUE(WaitUntil(
      [&] {
        s = Shot();
        return s.At(g_.x + 900, g_.y + 400) == kWindowColour && name_shown(s);
      },
      20s))
      << "no name in the panel";
  // The rest of the line a shade darker than the panel, the played part dark.
  EXPECT_NE(s.At(PanelX(636), PanelY(478)), kWindowColour);
  EXPECT_EQ(s.At(PanelX(636), PanelY(470)), kWindowColour);
  EXPECT_TRUE(WaitUntil([&] { return Played(Shot()) > 0.99; }, 10s)) << "the line does not fill";
  EXPECT_TRUE(program_->Running());
}

// The course names a video that is not there: the page gives way to the
// empty panel without a word (no message box, which would be a second
// window titled Tavrel), and a page button brings the page back.
TEST_P(MediaTest, missingVideo_leavesTheEmptyPanelWithoutAMessage_untilAPageIsShown) {
  fs::remove(root_ / "data" / "media" / "video.avi");
  const int beside_x = g_.x + 900, beside_y = g_.y + 400;
  const std::uint32_t page_beside = Shot().At(beside_x, beside_y);
  ASSERT_NE(page_beside, kWindowColour) << "the page does not show";

  ClickButton(9);  // media\video.avi
  EXPECT_TRUE(WaitUntil(
      [&] {
        const Shot s;
        return s.At(beside_x, beside_y) == kWindowColour && s.At(PanelX(320), PanelY(240)) == kWindowColour;
      },
      20s))
      << "the page is not replaced by the empty panel";
  // The program has tried the file: a message box would be logged as it is shown.
  EXPECT_TRUE(
      WaitUntil([&] { return ReadAll(log_).find("tavrel.media.info: cannot open") != std::string::npos; }, 20s))
      << ReadAll(log_);
  EXPECT_EQ(ReadAll(log_).find("tavrel.messages.info:"), std::string::npos) << ReadAll(log_);
  EXPECT_EQ(VisibleWindows("Tavrel").size(), 1u) << "a message or a second window came up";
  EXPECT_EQ(DarkInPanel(Shot()), 0);
  EXPECT_TRUE(program_->Running());

  ClickHome();
  EXPECT_TRUE(WaitUntil([&] { return Shot().At(beside_x, beside_y) != kWindowColour; }, 20s))
      << "the page does not come back";
}

TEST_P(MediaTest, volumeButtons_changeTheSoundServersVolume) {
  if (!pulse_skip_.empty()) GTEST_SKIP() << pulse_skip_;
  using tavrel::test_pulse::PulseServer;
  PulseServer::SetSinkVolume(30000, 30000);
  // Raw 30000 of 0..65536 is 30000 of 0..65535; 36500 of it is raw 36501.
  ClickButton(11);  // volume up: 6500 a click
  EXPECT_TRUE(WaitUntil([] { return PulseServer::SinkVolume() == std::make_pair(36501L, 36501L); }, 10s))
      << PulseServer::SinkVolume().first;
  ClickButton(12);  // volume down
  EXPECT_TRUE(WaitUntil([] { return PulseServer::SinkVolume() == std::make_pair(30000L, 30000L); }, 10s))
      << PulseServer::SinkVolume().first;
  ClickButton(13);  // mute
  EXPECT_TRUE(WaitUntil([] { return PulseServer::SinkVolume() == std::make_pair(0L, 0L); }, 10s));
  // Two single clicks: a second one near the first within the double-click
  // time would be a double click, whose release is no click, as on Windows.
  // Qt counts a double click only within 5 px of the first press; the mute
  // button is 100 px wide, so 30 px aside is a click of its own at any time.
  const ScreenPoint mute = ButtonAt(13);
  Click(mute.x + 30, mute.y);  // and back
  EXPECT_TRUE(WaitUntil([] { return PulseServer::SinkVolume() == std::make_pair(30000L, 30000L); }, 10s));

  // Held for about a second: 3000 down every 100 ms, and 6500 for the click.
  PulseServer::SetSinkVolume(60000, 60000);
  Press(ButtonAt(12).x, ButtonAt(12).y);  // volume down
  // The time held is what is tested.
  std::this_thread::sleep_for(1000ms);
  Release();
  // Let go: the volume stands, for longer than a step of the repeat.
  long held = -1;
  auto since = std::chrono::steady_clock::now();
  EXPECT_TRUE(WaitUntil(
      [&] {
        const long now = PulseServer::SinkVolume().first;
        if (now != held) held = now, since = std::chrono::steady_clock::now();
        return std::chrono::steady_clock::now() - since >= 300ms;
      },
      10s))
      << "the volume goes on changing after the button is let go";
  EXPECT_LT(held, 60000 - 6500 - 5 * 3000) << held;
  EXPECT_GT(held, 60000 - 6500 - 13 * 3000) << held;
  EXPECT_TRUE(program_->Running());
}

INSTANTIATE_TEST_SUITE_P(Desktop, MediaTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param_info) {
                           return std::string(param_info.param ? "openbox" : "no_window_manager");
                         });

}  // namespace
