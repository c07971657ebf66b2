// The built program on the demo course under a real X server, driven by the
// keys and mouse buttons every reader of pages knows: back and forward
// prepare the pages anew, and the zoom is the learner's, kept in their own
// configuration folder for the next start and never in the course.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "course_layout.h"
#include "desktop.h"
#include "program_log.h"

// Last: its macros (None, Bool) would meet GoogleTest's names.
#include <X11/Xlib.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tavrel::e2e;

namespace {

// xdotool types a letter the keyboard lacks by mapping it to a spare key
// for the moment of the press and back; the program may read the keyboard's
// mapping only after it is back, and take the press for another letter. The
// letters mapped once beforehand are plain key presses. Each pair is a key's
// letter and its shifted one.
bool MapLetters(const std::vector<std::pair<const char*, const char*>>& letters) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  int low = 0, high = 0;
  XDisplayKeycodes(display, &low, &high);
  int per = 0;
  KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(low), high - low + 1, &per);
  std::size_t next = 0;
  for (int code = high; code >= low && next < letters.size(); --code) {
    const KeySym* syms = map + (code - low) * per;
    bool spare = true;
    for (int i = 0; i < per; ++i) spare = spare && syms[i] == NoSymbol;
    if (!spare) continue;
    KeySym pair[2] = {XStringToKeysym(letters[next].first), XStringToKeysym(letters[next].second)};
    XChangeKeyboardMapping(display, code, 2, pair, 1);
    ++next;
  }
  XFree(map);
  XSync(display, False);
  XCloseDisplay(display);
  return next == letters.size();
}

void Append(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::app) << text;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A picture of four colours side by side, as a 24-bit BMP file.
constexpr std::uint32_t kPictureColours[] = {0xD02020, 0x20A040, 0x2050D0, 0xF0C000};
void WritePicture(const fs::path& file) {
  constexpr int kWidth = 64, kHeight = 16;
  std::string bmp = "BM";
  const auto put = [&bmp](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(54 + kWidth * kHeight * 3, 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(kWidth, 4);
  put(kHeight, 4);
  put(1, 2);
  put(24, 2);
  for (int i = 0; i < 6; ++i) put(0, 4);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::uint32_t c = kPictureColours[x * 4 / kWidth];
      put(c & 0xFF, 1);
      put((c >> 8) & 0xFF, 1);
      put((c >> 16) & 0xFF, 1);
    }
  }
  std::ofstream(file, std::ios::binary) << bmp;
}

std::string Hex(std::uint32_t colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", colour);
  return text;
}

std::set<std::string> Files(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    names.insert(fs::relative(e.path(), folder).string());
  }
  return names;
}

class ReadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = MissingDesktop(); !why.empty()) GTEST_SKIP() << why;
    std::string pattern = (fs::temp_directory_path() / "tavrel-reading-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    top_ = pattern;
    root_ = top_ / "course";
    config_ = top_ / "config";
    log_ = top_ / "stderr.log";
    fs::create_directories(config_);
    fs::copy(TAVREL_DEMO_COURSE, root_, fs::copy_options::recursive);
    Append(root_ / "data" / "Lessons" / "Noun.html", "<p>noun-page-marker</p>\r\n");
  }
  void TearDown() override {
    program_.reset();
    std::error_code ignored;
    if (!top_.empty()) fs::remove_all(top_, ignored);
  }

  void Start(std::vector<std::string> environment = {}) {
    environment.push_back("XDG_CONFIG_HOME=" + config_.string());
    for (std::string& e : LogEnvironment({"tavrel.timing.debug"})) environment.push_back(std::move(e));
    const std::size_t loaded = Logged("page loaded");
    program_ = std::make_unique<Child>(WithStderrTo({(root_ / "tavrel").string()}, log_), environment);
    ASSERT_TRUE(WaitUntil([&] { return FindMain(); }, 60s)) << "no main window";
    ASSERT_TRUE(WaitUntil([&] { return Contains(Page(), "index"); }, 30s)) << "no start page";
    // The start-up window gone: the page is in and the keys go to the main window.
    ASSERT_TRUE(WaitUntil([&] { return VisibleWindows("Tavrel").size() == 1; }, 30s));
    // A load takes the keyboard from the page: the click comes after it. The
    // keys pressed next reach the program after the click.
    ASSERT_TRUE(WaitUntil([&] { return Logged("page loaded") > loaded; }, 30s)) << ReadAll(log_);
    // The keyboard to the main window: a click on the page, away from links.
    Click(main_.x + 985, main_.y + 700);
  }
  // BUTTON2, lessons\noun.html.
  void ClickLessons() {
    const ScreenPoint at = ButtonCentre(root_, 2, main_);
    Click(at.x, at.y);
  }
  // How many times the program logged the milestone, in all its runs here.
  std::size_t Logged(const std::string& milestone) { return LogLines(log_, "tavrel.timing.debug: " + milestone); }
  void Quit() {
    Key("ctrl+q");
    ASSERT_EQ(program_->Wait(20s), std::optional<int>(0)) << "Ctrl+Q did not end the program";
    program_.reset();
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
  std::string Page() { return ReadAll(root_ / "data" / "tmp.html"); }
  // A part of the browser area as the screen shows it, as RGB bytes.
  std::string BrowserPixels() { return Pixels(40, 100, 660, 320); }
  // A rectangle of the main window as the screen shows it, as RGB bytes.
  std::string Pixels(int x, int y, int width, int height) {
    const std::string shot = (top_ / "shot.png").string();
    Screenshot(shot);
    const std::string geometry = std::to_string(width) + "x" + std::to_string(height) + "+" +
                                 std::to_string(main_.x + x) + "+" + std::to_string(main_.y + y);
    return Capture({"convert", shot, "-crop", geometry, "-depth", "8", "rgb:-"});
  }
  // Waits for the browser area to be drawn and stay so: two looks in a row
  // the same, and unlike `unlike`. Returns its pixels, "" at the deadline.
  std::string SteadyBrowserPixels(const std::string& unlike = {}) {
    std::string last, now;
    const bool steady = WaitUntil(
        [&] {
          last = std::exchange(now, BrowserPixels());
          return now == last && now != unlike;
        },
        20s);
    return steady ? now : std::string();
  }

  // Pixels of the browser area in the web engine's colour of the selected match.
  int SelectedMatchPixels() { return BrowserPixelsOf("#FF9632"); }
  // Pixels of the browser area in a colour "#RRGGBB".
  int BrowserPixelsOf(const std::string& colour) {
    return ScreenPixelsOf(colour, main_.x + 20, main_.y + 81, 1060, 690, (top_ / "colours.png").string());
  }

  // The program's menu: a small window of its own, without a name.
  std::optional<Geometry> Menu() {
    for (const auto& [id, g] : VisibleWindows("")) {
      if (g.width < 700 && g.height > 100) return g;
    }
    return std::nullopt;
  }

  fs::path top_, root_, config_, log_;
  Geometry main_;
  std::unique_ptr<Child> program_;
};

// The demo's page template has its search field at the top right.
TEST_F(ReadingTest, altLeftAltRightBackspaceAndTheMouseButtons_showThePagesAgainPreparedAnew) {
  Start();
  // The lessons button: a second page.
  ClickLessons();
  ASSERT_TRUE(WaitUntil([&] { return Contains(Page(), "noun-page-marker"); }, 20s))
      << main_.x << "," << main_.y << " " << Page().substr(0, 300);
  // The start page's file changes: back prepares it from its file again.
  Append(root_ / "data" / "index.html", "<p>start-page-changed</p>\r\n");
  Click(main_.x + 985, main_.y + 700);
  Key("alt+Left");
  ASSERT_TRUE(WaitUntil([&] { return Contains(Page(), "start-page-changed"); }, 20s)) << "Alt+Left";
  Key("alt+Right");
  ASSERT_TRUE(WaitUntil([&] { return Contains(Page(), "noun-page-marker"); }, 20s)) << "Alt+Right";
  // The mouse's back (8) and forward (9) buttons over the page.
  MoveTo(main_.x + 985, main_.y + 700);
  Capture({"xdotool", "click", "8"});
  ASSERT_TRUE(WaitUntil([&] { return Contains(Page(), "start-page-changed"); }, 20s)) << "back button";
  Capture({"xdotool", "click", "9"});
  ASSERT_TRUE(WaitUntil([&] { return Contains(Page(), "noun-page-marker"); }, 20s)) << "forward button";
  // Backspace and Shift+Backspace with the keyboard on the page.
  Click(main_.x + 985, main_.y + 700);
  Key("BackSpace");
  ASSERT_TRUE(WaitUntil([&] { return Contains(Page(), "start-page-changed"); }, 20s)) << "Backspace";
  const std::size_t loaded = Logged("page loaded");
  Key("shift+BackSpace");
  ASSERT_TRUE(WaitUntil([&] { return Contains(Page(), "noun-page-marker"); }, 20s)) << "Shift+Backspace";
  // In the page's own search field Backspace edits: the page stays. The
  // page is written before the view loads it: a click at once could land on
  // the page before, whose focus the load then takes away.
  ASSERT_TRUE(WaitUntil([&] { return Logged("page loaded") > loaded; }, 20s)) << ReadAll(log_);
  ASSERT_FALSE(SteadyBrowserPixels().empty()) << "the page is not drawn";
  const std::size_t focused = Logged("text field focus in");
  Click(main_.x + 900, main_.y + 101);
  // The page tells the program that a text field has the keyboard.
  ASSERT_TRUE(WaitUntil([&] { return Logged("text field focus in") > focused; }, 20s)) << ReadAll(log_);
  const std::size_t navigated = Logged("navigate");
  Key("BackSpace");
  // The menu comes after the Backspace has been dealt with.
  Key("shift+F10");
  ASSERT_TRUE(WaitUntil([&] { return Menu().has_value(); }, 20s)) << "no menu";
  Key("Escape");
  ASSERT_TRUE(WaitUntil([&] { return !Menu(); }, 20s));
  EXPECT_EQ(Logged("navigate"), navigated) << "Backspace in a text field of the page went back";
  EXPECT_TRUE(Contains(Page(), "noun-page-marker")) << "Backspace in a text field of the page went back";
  Quit();
}

TEST_F(ReadingTest, ctrlPlus_zoomsThePage_theNextStartShowsItZoomed_theCourseFolderUntouched) {
  Start();
  const std::set<std::string> before = Files(root_);
  const std::string plain = SteadyBrowserPixels();
  ASSERT_EQ(plain.size(), 660u * 320 * 3) << "the page is not drawn";
  Key("ctrl+plus");
  Key("ctrl+plus");
  const fs::path stored = config_ / "Tavrel" / "tavrel.ini";
  ASSERT_TRUE(WaitUntil([&] { return Contains(ReadAll(stored), "125"); }, 10s)) << ReadAll(stored);
  const std::string zoomed = SteadyBrowserPixels(plain);
  ASSERT_EQ(zoomed.size(), 660u * 320 * 3) << "the page looks the same after Ctrl+plus";
  Quit();
  EXPECT_EQ(Files(root_), before) << "the zoom went into the course folder";

  Start();
  EXPECT_TRUE(WaitUntil([&] { return BrowserPixels() == zoomed; }, 20s))
      << "the next start does not show the zoom";
  // Ctrl+0 brings the course's own size back, and that is kept too.
  Key("ctrl+0");
  ASSERT_TRUE(WaitUntil([&] { return Contains(ReadAll(stored), "100"); }, 10s)) << ReadAll(stored);
  EXPECT_TRUE(WaitUntil([&] { return BrowserPixels() == plain; }, 20s)) << "Ctrl+0";
  Quit();
}

// The page reaches the screen whichever way the web view draws: with Qt
// Quick's software renderer, which the program picks where OpenGL would run
// on the processor (as here), and with OpenGL when the learner asks for it.
TEST_F(ReadingTest, startPage_itsOwnColoursReachTheScreen_withTheChosenRendererAndWithOpenGL) {
  for (const std::vector<std::string>& environment :
       {std::vector<std::string>{}, std::vector<std::string>{"QSG_RHI_BACKEND=opengl"}}) {
    SCOPED_TRACE(environment.empty() ? "as chosen" : environment.front());
    Start(environment);
    // The page's background and its header's (the demo's style sheet).
    EXPECT_TRUE(WaitUntil([&] { return BrowserPixelsOf("#FBF8F1") > 100000; }, 10s)) << BrowserPixelsOf("#FBF8F1");
    EXPECT_TRUE(WaitUntil([&] { return BrowserPixelsOf("#E9E1CF") > 20000; }, 10s)) << BrowserPixelsOf("#E9E1CF");
    Quit();
  }
}

// Ctrl+F puts the keyboard into the find bar: the typed word is found on the
// page (every page's menu names the dictionary), and Esc takes the marks away.
TEST_F(ReadingTest, ctrlF_theTypedWordIsMarkedOnThePage_escTakesTheMarksAway) {
  Start();
  ASSERT_EQ(SelectedMatchPixels(), 0);
  ASSERT_TRUE(MapLetters({{"Cyrillic_es", "Cyrillic_ES"},
                          {"Cyrillic_el", "Cyrillic_EL"},
                          {"Cyrillic_o", "Cyrillic_O"},
                          {"Cyrillic_ve", "Cyrillic_VE"}}))
      << "no spare keys for the letters";
  // The bottom of the browser area, where the find bar opens.
  const auto bar = [&] { return Pixels(40, 81 + 690 - 24, 1000, 20); };
  std::string closed, last;
  ASSERT_TRUE(WaitUntil(
      [&] {
        last = std::exchange(closed, bar());
        return !closed.empty() && closed == last;
      },
      20s))
      << "the page is not drawn";
  Key("ctrl+f");
  // Open, it has the keyboard: the letters typed next go to it.
  ASSERT_TRUE(WaitUntil([&] { return bar() != closed; }, 10s)) << "no find bar";
  Capture({"xdotool", "type", "--delay", "80", "СЛОВ"});
  EXPECT_TRUE(WaitUntil([&] { return SelectedMatchPixels() > 50; }, 10s)) << "no match marked";
  Key("Escape");
  EXPECT_TRUE(WaitUntil([&] { return SelectedMatchPixels() == 0; }, 10s)) << "the marks stay";
  Quit();
}

}  // namespace

TEST_F(ReadingTest, ctrlShiftN_darkensThePageInPlace_thePictureKeepsItsColours_theNextStartIsDark) {
  // A picture at the top of the start page, drawn four times its size.
  WritePicture(root_ / "data" / "images" / "colours.bmp");
  std::string index = ReadAll(root_ / "data" / "index.html");
  const auto heading = index.find("</h1>");
  ASSERT_NE(heading, std::string::npos);
  index.insert(heading + 5, "<p><img src=\"images/colours.bmp\" width=\"256\" height=\"64\"></p>");
  std::ofstream(root_ / "data" / "index.html", std::ios::binary | std::ios::trunc) << index;
  const std::string save_cfg = ReadAll(root_ / "save.cfg");
  const std::string style_css = ReadAll(root_ / "data" / "style.css");

  Start();
  const auto picture = [&] {
    std::vector<int> counts;
    for (const std::uint32_t c : kPictureColours) counts.push_back(BrowserPixelsOf(Hex(c)));
    return counts;
  };
  ASSERT_TRUE(WaitUntil([&] { return BrowserPixelsOf("#FBF8F1") > 100000; }, 20s));
  // What stays of it is the drawing's own background.
  const int day_light = BrowserPixelsOf("#FBF8F1");
  std::vector<int> day;
  ASSERT_TRUE(WaitUntil(
      [&] {
        day = picture();
        return *std::min_element(day.begin(), day.end()) > 2000;
      },
      20s))
      << "the picture is not on the page";
  const std::string prepared = Page();
  const auto written = fs::last_write_time(root_ / "data" / "tmp.html");

  Key("ctrl+shift+N");
  // The background at a tenth of the day_light's, text and links light and apart.
  EXPECT_TRUE(WaitUntil([&] { return BrowserPixelsOf("#1B1B1D") > 100000; }, 20s)) << BrowserPixelsOf("#1B1B1D");
  EXPECT_LT(BrowserPixelsOf("#FBF8F1"), day_light / 2);
  EXPECT_GT(BrowserPixelsOf("#E4E4E4"), 50) << "no light text";
  EXPECT_GT(BrowserPixelsOf("#8AB4F8"), 50) << "no links in their own colour";
  EXPECT_EQ(picture(), day) << "the picture changed its colours";
  EXPECT_EQ(Page(), prepared);
  EXPECT_EQ(fs::last_write_time(root_ / "data" / "tmp.html"), written) << "the page was prepared again";
  Quit();
  EXPECT_TRUE(Contains(ReadAll(config_ / "Tavrel" / "tavrel.ini"), "night=1"));
  EXPECT_EQ(ReadAll(root_ / "save.cfg"), save_cfg);
  EXPECT_EQ(ReadAll(root_ / "data" / "style.css"), style_css);

  Start();
  EXPECT_TRUE(WaitUntil([&] { return BrowserPixelsOf("#1B1B1D") > 100000; }, 20s)) << "the next start is light";
  EXPECT_EQ(picture(), day);
  // A page shown later comes dark as well.
  ClickLessons();
  ASSERT_TRUE(WaitUntil([&] { return Contains(Page(), "noun-page-marker"); }, 20s));
  EXPECT_TRUE(WaitUntil(
      [&] { return BrowserPixelsOf("#1B1B1D") > 100000 && BrowserPixelsOf("#FBF8F1") < day_light / 2; }, 20s));
  Click(main_.x + 985, main_.y + 700);
  Key("ctrl+shift+N");
  EXPECT_TRUE(WaitUntil([&] { return BrowserPixelsOf("#FBF8F1") > 100000; }, 20s)) << "Ctrl+Shift+N again";
  Quit();
  EXPECT_TRUE(Contains(ReadAll(config_ / "Tavrel" / "tavrel.ini"), "night=0"));
}

TEST_F(ReadingTest, shiftF10AndRightClick_openTheProgramsMenu_itsBackAndForwardGoThere) {
  Start();
  // A right click while a page is still coming in reaches the document that
  // goes: the engine asks for no menu. Each click waits for the page it is on.
  std::size_t loaded = Logged("page loaded");
  const auto shown = [&](bool noun) {
    const bool in = WaitUntil(
        [&] { return Contains(Page(), "noun-page-marker") == noun && Logged("page loaded") > loaded; }, 20s);
    loaded = Logged("page loaded");
    return in;
  };
  ClickLessons();
  ASSERT_TRUE(shown(true)) << ReadAll(log_);
  // The keyboard's menu has its first item that acts chosen: back.
  Click(main_.x + 985, main_.y + 700);
  Key("shift+F10");
  ASSERT_TRUE(WaitUntil([&] { return Menu().has_value(); }, 20s)) << "no menu";
  Key("Return");
  EXPECT_TRUE(shown(false)) << "\"Назад\" did not go back";
  EXPECT_TRUE(WaitUntil([&] { return !Menu(); }, 20s));
  // Over the start page's blank part: back is greyed, forward the first that acts.
  MoveTo(main_.x + 985, main_.y + 700);
  Capture({"xdotool", "click", "3"});
  ASSERT_TRUE(WaitUntil([&] { return Menu().has_value(); }, 20s)) << "no menu on a right click";
  const Geometry menu = *Menu();
  EXPECT_TRUE(menu.x <= main_.x + 985 && main_.x + 985 <= menu.x + menu.width + 1 && menu.y <= main_.y + 700 + 1 &&
              main_.y + 700 <= menu.y + menu.height + 1)
      << "the menu is not at the pointer";
  Key("Down");
  Key("Return");
  EXPECT_TRUE(shown(true)) << "\"Вперёд\"";
  // Esc closes it and does nothing.
  ASSERT_TRUE(WaitUntil([&] { return !Menu(); }, 20s));
  MoveTo(main_.x + 985, main_.y + 700);
  Capture({"xdotool", "click", "3"});
  ASSERT_TRUE(WaitUntil([&] { return Menu().has_value(); }, 20s));
  Key("Escape");
  EXPECT_TRUE(WaitUntil([&] { return !Menu(); }, 20s));
  EXPECT_TRUE(Contains(Page(), "noun-page-marker"));
  Quit();
}
