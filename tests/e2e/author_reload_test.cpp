// The built program for a course's author (tavrel --author) under a real X
// server: a change of the page shown, or of a file it includes, or of the
// skin's settings.cfg, is on screen without a restart, at the place the page
// was scrolled to. The place is told by a coloured block at the very end of
// a long page.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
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

#include "desktop.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tavrel::e2e;

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string LongEnd(const std::string& colour) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "<p>line " + std::to_string(i) + "</p>\r\n";
  return text + "<div id=\"end\" style=\"background:" + colour + ";height:120px\"></div>\r\n";
}

// As an editor saves: the whole file written anew in place.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
  std::string text = ReadAll(file);
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// tavrel-tool build --watch, as an author leaves it running beside the
// editor; its output to `log`.
class WatchedBuild {
 public:
  WatchedBuild(const fs::path& src, const fs::path& out, const fs::path& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> args = {TAVREL_TOOL, "build", "--watch", src.string(), out.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, TAVREL_TOOL, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~WatchedBuild() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool Started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

constexpr char kGreen[] = "#00C853";
constexpr char kMagenta[] = "#D500F9";
// The block is 120 CSS pixels high and about 1000 wide.
constexpr int kBlockPixels = 60000;

class AuthorReloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = MissingDesktop(); !why.empty()) GTEST_SKIP() << why;
    std::string pattern = (fs::temp_directory_path() / "tavrel-author-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    top_ = pattern;
    root_ = top_ / "course";
    config_ = top_ / "config";
    fs::create_directories(config_);
    fs::copy(TAVREL_DEMO_COURSE, root_, fs::copy_options::recursive);
    std::ofstream(root_ / "data" / "index.html", std::ios::binary | std::ios::app) << LongEnd(kGreen);
  }
  void TearDown() override {
    program_.reset();
    std::error_code ignored;
    if (!top_.empty()) fs::remove_all(top_, ignored);
  }

  void Start() {
    // Its stderr kept, for what it tells the author.
    program_ = std::make_unique<Child>(
        std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" --author \"$1\" 2>\"$2\"",
                                 (root_ / "tavrel").string(), root_.string(), (top_ / "stderr.txt").string()},
        std::vector<std::string>{"XDG_CONFIG_HOME=" + config_.string()});
    ASSERT_TRUE(WaitUntil([&] { return FindMain(); }, 60s)) << "no main window";
    ASSERT_TRUE(WaitUntil([&] { return Contains(Page(), "index"); }, 30s)) << "no start page";
    ASSERT_TRUE(WaitUntil([&] { return VisibleWindows("Tavrel").size() == 1; }, 30s)) << "the splash stays";
  }
  bool FindMain() {
    const std::optional<Geometry> main = MainWindow();
    if (main) main_ = *main;
    return main.has_value();
  }
  std::string Page() { return ReadAll(root_ / "data" / "tmp.html"); }
  void ScrollToTheEnd() {
    Click(main_.x + 985, main_.y + 700);
    Key("End");
  }
  // Pixels of the browser area (the demo's 1060 x 689 at 20, 81) in a colour "#RRGGBB".
  int PagePixelsOf(const std::string& colour) {
    return ScreenPixelsOf(colour, main_.x + 20, main_.y + 81, 1060, 689, (top_ / "shot.png").string());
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
  fs::path top_, root_, config_;
  Geometry main_;
  std::unique_ptr<Child> program_;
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
