// The built program on the demo course under a real X server: a page shown
// again comes back at the place the learner had scrolled to, a medium never
// stands for the current page, an added favourite says so, and after Ctrl+Q
// the next start offers the page that was open, at its place. The place is
// told on screen by a coloured block at the very end of a long page.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "course_layout.h"
#include "demo_copy.h"
#include "desktop.h"
#include "pulse_server.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tavrel::e2e;

namespace {

void Append(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::app) << text;
}

class ReadingPlaceTest : public DemoCopyTest {
 protected:
  void TearDown() override {
    program_.reset();
    pulse_.Stop();
    DemoCopyTest::TearDown();
  }

  void Start() { StartProgram({(root_ / "tavrel").string()}); }
  void Quit() {
    Key("ctrl+q");
    ASSERT_EQ(program_->Wait(20s), std::optional<int>(0)) << "Ctrl+Q did not end the program";
    program_.reset();
  }
  // BUTTONn where the course's layout puts it in the window.
  void ClickButton(int number) {
    const ScreenPoint at = ButtonCentre(root_, number, main_);
    Click(at.x, at.y);
  }
  // The demo's video is a light ball on black: the panel (640 x 480 at 57, 81)
  // is dark where the page was light.
  bool VideoShown() {
    const std::string shot = (top_ / "video.png").string();
    Screenshot(shot);
    const std::string mean = Capture(
        {"convert", shot, "-crop", "640x480+" + std::to_string(main_.x + 57) + "+" + std::to_string(main_.y + 81),
         "-colorspace", "Gray", "-format", "%[fx:mean]", "info:"});
    return !mean.empty() && std::atof(mean.c_str()) < 0.3;
  }
  std::optional<Geometry> SettingsDialog() {
    const auto windows = VisibleWindows("Настройки");
    if (windows.empty()) return std::nullopt;
    return windows.front().second;
  }
  void OpenAndCloseSettings() {
    ClickButton(7);  // prefs
    ASSERT_TRUE(WaitUntil([&] { return SettingsDialog().has_value(); }, 20s)) << "no dialog";
    const Geometry d = *SettingsDialog();
    Click(d.x + 392, d.y + 7);  // its close spot
    ASSERT_TRUE(WaitUntil([&] { return !SettingsDialog().has_value(); }, 20s)) << "the dialog stays";
  }

  tavrel::test_pulse::PulseServer pulse_;
};

TEST_F(ReadingPlaceTest, settingsClosed_thePageComesBackAtThePlaceItWasLeft) {
  Append(root_ / "data" / "index.html", LongEnd(kGreen));
  Start();
  ASSERT_EQ(PagePixelsOf(kGreen), 0) << "the block is on the first screen";
  ScrollToTheEnd();
  ASSERT_TRUE(WaitUntil([&] { return PagePixelsOf(kGreen) > kBlockPixels; }, 20s)) << "End did not scroll";
  // The page is prepared anew from its file: the block in its new colour
  // tells the new document from the old one.
  Replace(root_ / "data" / "index.html", kGreen, kMagenta);
  OpenAndCloseSettings();
  EXPECT_TRUE(WaitUntil([&] { return PagePixelsOf(kMagenta) > kBlockPixels; }, 20s))
      << "the page came back elsewhere: " << PagePixelsOf(kMagenta) << " pixels of the block";
  // Zoomed, the place is the same place of the page.
  for (int i = 0; i < 3; ++i) Key("ctrl+plus");  // 150 %
  ASSERT_TRUE(
      WaitUntil([&] { return ReadAll(config_ / "Tavrel" / "tavrel.ini").find("150") != std::string::npos; }, 10s));
  ScrollToTheEnd();
  ASSERT_TRUE(WaitUntil([&] { return PagePixelsOf(kMagenta) > kBlockPixels; }, 20s)) << "End did not scroll";
  Replace(root_ / "data" / "index.html", kMagenta, kGreen);
  OpenAndCloseSettings();
  EXPECT_TRUE(WaitUntil([&] { return PagePixelsOf(kGreen) > kBlockPixels; }, 20s))
      << "zoomed, the page came back elsewhere: " << PagePixelsOf(kGreen) << " pixels of the block";
  Quit();
}

TEST_F(ReadingPlaceTest, favouriteAdded_aNoteForTwoSecondsInsideTheWindow) {
  Start();
  // The note's place: centred over the bottom of the browser area.
  const Geometry note{20 + (1060 - 260) / 2, 81 + 689 - 40 - 28, 260, 28};
  const auto crop = [&] {
    const std::string shot = (top_ / "note.png").string();
    Screenshot(shot);
    return Capture({"convert", shot, "-crop",
                    "260x28+" + std::to_string(main_.x + note.x) + "+" + std::to_string(main_.y + note.y),
                    "-depth", "8", "rgb:-"});
  };
  // The area as the page leaves it once drawn: the first screenshot may come
  // while the start page is still being painted.
  std::string before = crop();
  ASSERT_TRUE(WaitUntil(
      [&] {
        const std::string now = crop();
        const bool settled = now == before;
        before = now;
        return settled;
      },
      10s))
      << "the page area never settles";
  ClickButton(4);  // favorites_add
  const auto added = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitUntil([&] { return crop() != before; }, 10s)) << "no note";
  ASSERT_TRUE(WaitUntil([&] { return crop() == before; }, 10s)) << "the note stays";
  EXPECT_GE(std::chrono::steady_clock::now() - added, 1500ms) << "the note went at once";
  EXPECT_EQ(ReadAll(root_ / "fav.dat").substr(183, 11), "\x0aindex.html");
  // The same page again: the favourites' own message, and no note.
  ClickButton(4);
  ASSERT_TRUE(WaitUntil([&] { return VisibleWindows("Tavrel").size() == 2; }, 20s)) << "no message";
  EXPECT_EQ(crop(), before);
  Key("Return");
  ASSERT_TRUE(WaitUntil([&] { return VisibleWindows("Tavrel").size() == 1; }, 20s)) << "the message stays";
  Quit();
}

TEST_F(ReadingPlaceTest, whileTheVideoPlays_aFavouriteAndTheSettingsTakeThePageBeforeIt) {
  if (!fs::exists(root_ / "data" / "media" / "video.avi")) GTEST_SKIP() << "the demo course has no media";
  if (const std::string why = pulse_.Start(); !why.empty()) GTEST_SKIP() << why;
  Start();
  ClickButton(9);  // media\video.avi
  ASSERT_TRUE(WaitUntil([&] { return VideoShown(); }, 30s)) << "no video";
  ClickButton(4);  // favorites_add
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(root_ / "fav.dat"); }, 20s)) << "no favourite";
  const std::string fav = ReadAll(root_ / "fav.dat");
  ASSERT_EQ(fav.size(), 54016u);
  EXPECT_EQ(fav.substr(183, 11), "\x0aindex.html") << "the favourite is not the page";
  EXPECT_EQ(fav[183 + 532], '\0') << "kept as a medium";
  EXPECT_TRUE(Contains(Page(), "index")) << Page().substr(0, 200);

  // The settings closed while the video plays show the page, not its bytes.
  ClickButton(9);
  ASSERT_TRUE(WaitUntil([&] { return VideoShown(); }, 30s)) << "no video";
  OpenAndCloseSettings();
  ASSERT_TRUE(WaitUntil([&] { return PagePixelsOf("#FBF8F1") > 100000; }, 20s)) << "the page is not back";
  EXPECT_TRUE(Contains(Page(), "index"));
  EXPECT_FALSE(Contains(Page(), "RIFF")) << "the medium was prepared as a page";
  Quit();
}

TEST_F(ReadingPlaceTest, afterCtrlQ_theNextStartOffersThePage_enterShowsItAtItsPlace) {
  Append(root_ / "data" / "Lessons" / "Noun.html", "<p>noun-page-marker</p>\r\n" + LongEnd(kGreen));
  Start();
  ClickButton(2);  // lessons\noun.html
  ASSERT_TRUE(WaitUntil([&] { return Contains(Page(), "noun-page-marker"); }, 20s)) << "no lesson";
  ASSERT_TRUE(WaitUntil([&] { return PagePixelsOf("#FBF8F1") > 100000; }, 20s)) << "the lesson is not shown";
  ScrollToTheEnd();
  ASSERT_TRUE(WaitUntil([&] { return PagePixelsOf(kGreen) > kBlockPixels; }, 20s)) << "End did not scroll";
  Quit();
  EXPECT_TRUE(Contains(ReadAll(config_ / "Tavrel" / "tavrel.ini"), "noun.html"))
      << ReadAll(config_ / "Tavrel" / "tavrel.ini");

  Start();
  // The start page as ever, the strip along the bottom of the page area.
  EXPECT_FALSE(Contains(Page(), "noun-page-marker"));
  Key("Return");
  ASSERT_TRUE(WaitUntil([&] { return Contains(Page(), "noun-page-marker"); }, 20s)) << "Enter did not go on";
  EXPECT_TRUE(WaitUntil([&] { return PagePixelsOf(kGreen) > kBlockPixels; }, 20s))
      << "the lesson is not at its place: " << PagePixelsOf(kGreen);
  Quit();

  // Esc: the strip goes, the start page stays, and the place is still kept.
  Start();
  Key("Escape");
  Quit();
  Start();
  Key("Return");
  EXPECT_TRUE(WaitUntil([&] { return Contains(Page(), "noun-page-marker"); }, 20s)) << "Esc forgot the place";
  Quit();
}

}  // namespace
