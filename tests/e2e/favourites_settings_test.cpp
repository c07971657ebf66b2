// The built program on the demo course under a real X server, with and
// without a window manager: the favourites buttons and the skinned settings
// dialog driven with the pointer and the keyboard, and a start with a damaged
// fav.dat, checked through the files the program writes and the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "course_layout.h"
#include "desktop.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tavrel::e2e;

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// "Настройки" as the window system shows the dialog's title.
constexpr char kDialogTitle[] = "Настройки";

class FavouritesSettingsTest : public DemoProgramTest {
 protected:
  void SetUp() override { StartDemo(TAVREL_DEMO_COURSE, "favset"); }
  // BUTTONn where the course's layout puts it in the window.
  void ClickButton(int number) {
    FindMain();
    const ScreenPoint at = ButtonCentre(root_, number, main_);
    Click(at.x, at.y);
  }
  std::string File(const char* relative) { return ReadAll(root_ / relative); }
  std::optional<Geometry> Dialog() {
    const auto windows = VisibleWindows(kDialogTitle);
    if (windows.empty()) return std::nullopt;
    return windows.front().second;
  }
};

TEST_P(FavouritesSettingsTest, addButton_thenTheFavouritesButtonShowsTheListedPage) {
  ClickButton(4);  // favorites_add: the start page
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(root_ / "fav.dat"); }, 20s));
  const std::string fav = File("fav.dat");
  ASSERT_EQ(fav.size(), 54016u);
  EXPECT_EQ(fav.substr(183, 11), "\x0aindex.html");
  ClickButton(5);  // html bookmarks.html: renders, then shows it
  ASSERT_TRUE(WaitUntil([&] { return Contains(Page(), "template_favor_link"); }, 20s)) << Page().substr(0, 400);
  // Page preparation has made the link absolute.
  EXPECT_TRUE(Contains(Page(), "index.html\" class=\"template_favor_link\">")) << Page();
  EXPECT_TRUE(Contains(Page(), "?delete=0")) << "a delete link in the row";
  EXPECT_TRUE(program_->Running());
}

TEST_P(FavouritesSettingsTest, prefsButton_opensTheSkinnedDialog_keyboardAndApplySwitchTheStyle) {
  const std::string classic_big = File("data/classic_big.css");
  ClickButton(7);  // prefs
  ASSERT_TRUE(WaitUntil([&] { return Dialog().has_value(); }, 20s)) << "no dialog";
  const Geometry d = *Dialog();
  EXPECT_EQ(d.width, 400);
  EXPECT_EQ(d.height, 300);
  // The demo skin's picture is the dialog's face: its Apply and Close are
  // drawn where the hot spots are.
  const fs::path bmp = fs::path(TAVREL_DEMO_SOURCE) / "skin" / "settings.bmp";
  const std::uint32_t face = ImagePixel(bmp.string(), 100, 50);
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(d.x + 100, d.y + 50) == face; }, 10s)) << "not painted";
  for (const auto& [x, y] : {std::pair{100, 50}, std::pair{293 + 45, 267 + 16}, std::pair{392, 7}}) {
    EXPECT_EQ(ScreenPixel(d.x + x, d.y + y), ImagePixel(bmp.string(), x, y)) << x << "," << y;
  }
  // Apply and Close stand out from what surrounds them.
  EXPECT_NE(ImagePixel(bmp.string(), 293 + 45, 267 + 16), ImagePixel(bmp.string(), 293 + 45, 240));
  EXPECT_NE(ImagePixel(bmp.string(), 392, 7), ImagePixel(bmp.string(), 375, 7));
  // The size list has the keyboard: Down picks the enlarged size.
  // The X server hands the key and the click over in this order.
  Capture({"xdotool", "key", "--clearmodifiers", "Down"});
  Click(d.x + 293 + 45, d.y + 267 + 16);  // Apply
  ASSERT_TRUE(WaitUntil([&] { return !Dialog().has_value(); }, 20s)) << "the dialog stays";
  EXPECT_EQ(File("save.cfg"), "1\r\n0\r\n");
  EXPECT_EQ(File("data/style.css"), classic_big);

  // Again, and Close: nothing written.
  ClickButton(7);
  ASSERT_TRUE(WaitUntil([&] { return Dialog().has_value(); }, 20s));
  const Geometry again = *Dialog();
  Click(again.x + 392, again.y + 7);
  ASSERT_TRUE(WaitUntil([&] { return !Dialog().has_value(); }, 20s));
  EXPECT_EQ(File("save.cfg"), "1\r\n0\r\n");
  EXPECT_TRUE(program_->Running());
}

INSTANTIATE_TEST_SUITE_P(Desktop, FavouritesSettingsTest, ::testing::Bool(), WindowManagerName);

// A part of an image file as RGB bytes.
std::string Crop(const std::string& file, int x, int y, int w, int h) {
  return Capture({"convert", file, "-crop",
                  std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y),
                  "+repage", "-depth", "8", "rgb:-"});
}

// The share of equal pixels of two RGB crops of one size.
double SameShare(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || a.size() < 3) return 0;
  std::size_t same = 0;
  for (std::size_t i = 0; i + 2 < a.size(); i += 3) same += a.compare(i, 3, b, i, 3) == 0;
  return static_cast<double>(same) / static_cast<double>(a.size() / 3);
}

// The demo with an empty fav.dat: its message answered, the program starts
// as ever, and the first favourite saved keeps the old bytes beside it.
class DamagedFavouritesTest : public FavouritesSettingsTest {
 protected:
  void SetUp() override {
    if (const std::string why = MissingDesktop(); !why.empty()) GTEST_SKIP() << why;
    if (GetParam()) {
      wm_ = StartOpenbox();
      if (!wm_) GTEST_SKIP() << "needs openbox";
    }
    root_ = CopyCourse(TAVREL_DEMO_COURSE, "favbad");
    std::ofstream(root_ / "fav.dat", std::ios::binary | std::ios::trunc);
    program_ = std::make_unique<Child>(std::vector<std::string>{(root_ / "tavrel").string()});
  }
  std::optional<std::string> Box() {
    for (const std::string& id : StackingOrder("Tavrel")) {
      if (WindowType(id) == "DIALOG") return id;
    }
    return std::nullopt;
  }
};

TEST_P(DamagedFavouritesTest, messageAnswered_startPageShownAndTheSplashGone_firstSaveKeepsTheOldBytes) {
  std::optional<std::string> box;
  ASSERT_TRUE(WaitUntil([&] { return (box = Box()).has_value() || !program_->Running(); }, 60s)) << "no message";
  ASSERT_TRUE(box.has_value()) << "the program ended with " << program_->Wait(0ms).value_or(-1);
  // The box takes the keyboard once it is on screen.
  ASSERT_TRUE(WaitUntil([&] { return FocusedWindow() == *box; }, 20s)) << "the message has not got the keyboard";
  Key("Return");
  ASSERT_TRUE(WaitUntil([&] { return !Box().has_value(); }, 20s)) << "the message stays";

  ASSERT_TRUE(WaitUntil([&] { return FindMain(); }, 60s)) << "no main window";
  ASSERT_TRUE(WaitUntil([&] { return Contains(Page(), "index"); }, 30s)) << "no start page";
  ASSERT_TRUE(WaitUntil([] { return VisibleWindows("Tavrel").size() == 1; }, 30s)) << "the start-up window stays";
  EXPECT_TRUE(StackingOrder("Tavrel").size() == 1);
  // On screen: where the splash stood, centred on the screen, the page.
  int sw = 0, sh = 0;
  std::istringstream(Capture({"xdotool", "getdisplaygeometry"})) >> sw >> sh;
  const std::string splash =
      Crop((fs::path(TAVREL_DEMO_SOURCE) / "skin" / "startup.bmp").string(), 0, 0, 400, 300);
  const std::string shot = (root_ / "shot.png").string();
  const auto splash_share = [&] {
    Screenshot(shot);
    return SameShare(Crop(shot, (sw - 400) / 2, (sh - 300) / 2, 400, 300), splash);
  };
  EXPECT_TRUE(WaitUntil([&] { return splash_share() < 0.2; }, 20s)) << "the splash on screen: " << splash_share();
  EXPECT_EQ(File("fav.dat"), "") << "nothing written before a change";

  ClickButton(4);  // favorites_add: the start page
  ASSERT_TRUE(WaitUntil([&] { return File("fav.dat").size() == 54016u; }, 20s)) << "no favourite saved";
  EXPECT_EQ(File("fav.dat").substr(183, 11), "\x0aindex.html");
  ASSERT_TRUE(fs::exists(root_ / "fav.dat.bad"));
  EXPECT_EQ(fs::file_size(root_ / "fav.dat.bad"), 0u) << "the old, empty file";
  EXPECT_FALSE(fs::exists(root_ / "fav.dat.bad.1"));
  // The keys reach the main window too.
  ASSERT_TRUE(program_->Running());
  Key("ctrl+q");
  EXPECT_EQ(program_->Wait(20s), std::optional<int>(0)) << "Ctrl+Q did not end the program";
}

INSTANTIATE_TEST_SUITE_P(Desktop, DamagedFavouritesTest, ::testing::Bool(), WindowManagerName);

}  // namespace
