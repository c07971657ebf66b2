// The built program for a course's author (tavrel --author) under a real X
// server: a change of the page shown, or of a file it includes, or of the
// skin's settings.cfg, is on screen without a restart, at the place the page
// was scrolled to. The place is told by a coloured block at the very end of
// a long page.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "demo_copy.h"
#include "desktop.h"
#include "tool_runner.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tavrel::e2e;

namespace {

class AuthorReloadTest : public DemoCopyTest {
 protected:
  void SetUp() override {
    DemoCopyTest::SetUp();
    if (IsSkipped()) return;
    std::ofstream(root_ / "data" / "index.html", std::ios::binary | std::ios::app) << LongEnd(kGreen);
  }

  void Start() {
    // Its stderr kept, for what it tells the author.
    StartProgram({"/bin/sh", "-c", "exec \"$0\" --author \"$1\" 2>\"$2\"", (root_ / "tavrel").string(),
                  root_.string(), (top_ / "stderr.txt").string()});
  }

  // The pixels of a rectangle of the window as drawn now, as one signature.
  std::string Drawn(int x, int y, int width, int height) {
    const std::string shot = (top_ / "rect.png").string();
    Screenshot(shot);
    const std::string geometry = std::to_string(width) + "x" + std::to_string(height) + "+" +
                                 std::to_string(main_.x + x) + "+" + std::to_string(main_.y + y);
    return Capture({"convert", shot, "-crop", geometry, "+repage", "-format", "%#", "info:"});
  }
  // The inside of the demo's first button, "home", with its top `y` pixels
  // below the 41-pixel header, of the size the course's settings.cfg gave it
  // at the first call. Its rounded corners show what lies under it: left out.
  std::string FirstButton(int y) {
    if (button_width_ == 0) {
      const std::string settings = Capture({TAVREL_TOOL, "cfg", "decode", (root_ / "settings.cfg").string()});
      const std::size_t at = settings.find(kFirstButton);
      if (at == std::string::npos) return {};
      if (std::sscanf(settings.c_str() + at + std::strlen(kFirstButton), "%d,%d", &button_width_,
                      &button_height_) != 2) {
        return {};
      }
    }
    return Drawn(20 + 4, 41 + y + 4, button_width_ - 8, button_height_ - 8);
  }
  // settings.cfg from plain lines, as the author's tool encodes it.
  void WriteSettings(const std::string& text) {
    std::ofstream(top_ / "settings.txt", std::ios::binary | std::ios::trunc) << text;
    ASSERT_EQ(Capture({TAVREL_TOOL, "cfg", "encode", (top_ / "settings.txt").string(),
                       (top_ / "settings.new").string()}),
              "");
    // Whole at once, as the tool's build writes it.
    fs::rename(top_ / "settings.new", root_ / "settings.cfg");
  }
  std::string Stderr() { return ReadAll(top_ / "stderr.txt"); }

  static constexpr char kFirstButton[] = "BUTTON1=data,html,index.html,20,6,";
  int button_width_ = 0, button_height_ = 0;
};

TEST_F(AuthorReloadTest, aChangedPageOrIncludeIsShownAgainAtItsPlace) {
  Start();
  ScrollToTheEnd();
  ASSERT_TRUE(WaitUntil([&] { return PagePixelsOf(kGreen) > kBlockPixels; }, 20s)) << "End did not scroll";

  const auto saved = std::chrono::steady_clock::now();
  Replace(root_ / "data" / "index.html", kGreen, kMagenta);
  ASSERT_TRUE(WaitUntil([&] { return Contains(Page(), kMagenta); }, 10s)) << "the page was not prepared again";
  const auto prepared = std::chrono::steady_clock::now();
  EXPECT_TRUE(WaitUntil([&] { return PagePixelsOf(kMagenta) > kBlockPixels; }, 10s))
      << "the page came back elsewhere: " << PagePixelsOf(kMagenta) << " pixels of the block";
  const auto shown = std::chrono::steady_clock::now();
  const auto ms = [&](auto t) { return std::chrono::duration_cast<std::chrono::milliseconds>(t - saved).count(); };
  RecordProperty("prepared_ms", static_cast<int>(ms(prepared)));
  RecordProperty("on_screen_ms", static_cast<int>(ms(shown)));
  std::printf("saved to prepared: %lld ms, to on screen: %lld ms\n", static_cast<long long>(ms(prepared)),
              static_cast<long long>(ms(shown)));

  // A file the page includes, in a folder of its own.
  const std::string marker = "<p>author-reload-marker</p>";
  std::ofstream(root_ / "data" / "parts" / "menu.inc", std::ios::binary | std::ios::app) << marker;
  EXPECT_TRUE(WaitUntil([&] { return Contains(Page(), marker); }, 10s)) << "the include was not read again";
  EXPECT_TRUE(WaitUntil([&] { return PagePixelsOf(kMagenta) > kBlockPixels; }, 10s))
      << "after the include, the page came back elsewhere";

  Key("ctrl+q");
  EXPECT_EQ(program_->Wait(20s), std::optional<int>(0)) << "Ctrl+Q did not end the program";
  program_.reset();
}

// The demo's first button, "home", at 20, 6 below the header, moved over
// the page; then a settings.cfg whose start-up would end.
TEST_F(AuthorReloadTest, aChangedSettingsCfgShowsTheNewSkinInTheSameWindowAtThePlace) {
  Start();
  ScrollToTheEnd();
  ASSERT_TRUE(WaitUntil([&] { return PagePixelsOf(kGreen) > kBlockPixels; }, 20s)) << "End did not scroll";
  const Geometry before = main_;
  const std::string home = FirstButton(6);
  ASSERT_FALSE(home.empty());
  ASSERT_NE(FirstButton(200), home);

  const std::string settings = Capture({TAVREL_TOOL, "cfg", "decode", (root_ / "settings.cfg").string()});
  const std::size_t at = settings.find(kFirstButton);
  ASSERT_NE(at, std::string::npos) << settings;
  std::string moved = settings;
  moved.replace(at, std::strlen(kFirstButton), "BUTTON1=data,html,index.html,20,200,");
  WriteSettings(moved);
  EXPECT_TRUE(WaitUntil([&] { return FirstButton(200) == home; }, 15s)) << "the button is not at its new place\n"
                                                                        << Stderr();
  EXPECT_NE(FirstButton(6), home) << "the button is still at its old place";
  EXPECT_TRUE(WaitUntil([&] { return PagePixelsOf(kGreen) > kBlockPixels; }, 10s))
      << "the page came back elsewhere: " << PagePixelsOf(kGreen) << " pixels of the block";
  EXPECT_TRUE(Contains(Page(), kGreen)) << "another page is shown";
  ASSERT_TRUE(FindMain());
  EXPECT_EQ(main_.x, before.x);
  EXPECT_EQ(main_.y, before.y);
  EXPECT_EQ(main_.width, before.width);
  EXPECT_EQ(main_.height, before.height);
  EXPECT_EQ(VisibleWindows("Tavrel").size(), 1u) << "a box or a second window";

  // A bad number: the start-up would end on it. The window stays as it is.
  std::string bad = moved;
  const std::size_t width = bad.find("MAINFORM_width=1100");
  ASSERT_NE(width, std::string::npos);
  bad.replace(width, 19, "MAINFORM_width=11x0");
  WriteSettings(bad);
  EXPECT_TRUE(WaitUntil([&] { return Contains(Stderr(), "MAINFORM_width"); }, 15s)) << Stderr();
  EXPECT_TRUE(Contains(Stderr(), "Неверно указаны размеры окна приложения.")) << Stderr();
  // The note over the top of the page, in its light yellow.
  EXPECT_TRUE(WaitUntil(
      [&] {
        return ScreenPixelsOf("#FFF0C0", main_.x + 20, main_.y + 81, 1060, 28, (top_ / "note.png").string()) >
               5000;
      },
      10s))
      << "no note over the page";
  EXPECT_TRUE(program_->Running());
  EXPECT_EQ(FirstButton(200), home) << "the old skin is gone";
  ASSERT_TRUE(FindMain());
  EXPECT_EQ(main_.x, before.x);
  EXPECT_EQ(main_.width, before.width);

  // Mended: the original skin, the note gone.
  WriteSettings(settings);
  EXPECT_TRUE(WaitUntil([&] { return FirstButton(6) == home; }, 15s)) << Stderr();
  EXPECT_TRUE(WaitUntil(
      [&] {
        return ScreenPixelsOf("#FFF0C0", main_.x + 20, main_.y + 81, 1060, 28, (top_ / "note.png").string()) == 0;
      },
      10s));

  Key("ctrl+q");
  EXPECT_EQ(program_->Wait(20s), std::optional<int>(0)) << "Ctrl+Q did not end the program";
  program_.reset();
}

TEST_F(AuthorReloadTest, besideBuildWatch_anEditOfTheUtf8SourceIsShownAtItsPlace) {
  const fs::path src = top_ / "src";
  fs::copy(TAVREL_DEMO_SOURCE, src, fs::copy_options::recursive);
  std::ofstream(src / "data" / "index.html", std::ios::binary | std::ios::app) << LongEnd(kGreen);
  WatchedBuild watch(src, root_, top_ / "watch.log");
  ASSERT_TRUE(watch.Started());
  ASSERT_TRUE(WaitUntil([&] { return Contains(ReadAll(top_ / "watch.log"), "watching"); }, 60s))
      << ReadAll(top_ / "watch.log");
  Start();
  ScrollToTheEnd();
  ASSERT_TRUE(WaitUntil([&] { return PagePixelsOf(kGreen) > kBlockPixels; }, 20s)) << "End did not scroll";

  const auto saved = std::chrono::steady_clock::now();
  Replace(src / "data" / "index.html", kGreen, kMagenta);
  EXPECT_TRUE(WaitUntil([&] { return PagePixelsOf(kMagenta) > kBlockPixels; }, 10s))
      << "the edit did not come back at the place: " << PagePixelsOf(kMagenta) << " pixels of the block\n"
      << ReadAll(top_ / "watch.log");
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - saved);
  RecordProperty("source_to_screen_ms", static_cast<int>(ms.count()));
  std::printf("source saved to on screen: %lld ms\n", static_cast<long long>(ms.count()));

  // The skin's source: the first button moved over the page.
  const std::string home = FirstButton(6);
  const auto edited = std::chrono::steady_clock::now();
  Replace(src / "settings.txt", kFirstButton, "BUTTON1=data,html,index.html,20,200,");
  EXPECT_TRUE(WaitUntil([&] { return FirstButton(200) == home; }, 10s)) << "the moved button is not on screen\n"
                                                                        << ReadAll(top_ / "watch.log") << Stderr();
  const auto skin_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - edited);
  RecordProperty("skin_source_to_screen_ms", static_cast<int>(skin_ms.count()));
  std::printf("settings.txt saved to on screen: %lld ms\n", static_cast<long long>(skin_ms.count()));
  EXPECT_TRUE(WaitUntil([&] { return PagePixelsOf(kMagenta) > kBlockPixels; }, 10s))
      << "after the skin, the page came back elsewhere";

  Key("ctrl+q");
  EXPECT_EQ(program_->Wait(20s), std::optional<int>(0)) << "Ctrl+Q did not end the program";
  program_.reset();
}

}  // namespace
