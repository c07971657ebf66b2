// The built program killed (kill -9) at random moments while it saves what
// the learner chose: each round adds a favourite and applies the settings
// dialog again and again (fav.dat, save.cfg and data/style.css), and is
// killed somewhere in that. Every file must then be the old content or the
// new, whole, and what the kill left behind is gone after the next start.
// Rounds: TAVREL_KILL_ROUNDS (default 8; each start costs the 3 s start-up
// window); TAVREL_KILL_SEED gives the moments of a run again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "course_layout.h"
#include "desktop.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tavrel::e2e;

namespace {

// "." + name + ".tavrel-" + six letters or digits: the program's temporary files.
std::vector<std::string> TempFiles(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.size() > 15 && name[0] == '.' && name.compare(name.size() - 14, 8, ".tavrel-") == 0) {
      names.push_back(name);
    }
  }
  return names;
}

// Without --sync, which waits for a pointer that is already there.
void ClickAt(int x, int y) {
  Capture({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"});
}

int Rounds() {
  const char* text = std::getenv("TAVREL_KILL_ROUNDS");
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : 8;
}

unsigned Seed() {
  if (const char* text = std::getenv("TAVREL_KILL_SEED"))
    return static_cast<unsigned>(std::strtoul(text, nullptr, 10));
  return std::random_device{}();
}

class ProgramKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = MissingDesktop(); !why.empty()) GTEST_SKIP() << why;
    root_ = CopyCourse(TAVREL_DEMO_COURSE, "kill");
    for (const char* sheet : {"classic.css", "classic_big.css", "contrast.css", "contrast_big.css"}) {
      sheets_.insert(ReadAll(root_ / "data" / sheet));
    }
    sheets_.insert(ReadAll(root_ / "data" / "style.css"));
  }
  void TearDown() override {
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }

  bool FindMain(Geometry& main) {
    const std::optional<Geometry> found = MainWindow();
    if (found) main = *found;
    return found.has_value();
  }

  // Every file the learner's choices go to, whole: fav.dat of its one size,
  // save.cfg of two number lines, style.css one of the course's sheets.
  void ExpectWhole(int round) {
    if (fs::exists(root_ / "fav.dat")) {
      EXPECT_EQ(fs::file_size(root_ / "fav.dat"), 54016u) << "round " << round;
    }
    const std::string save = ReadAll(root_ / "save.cfg");
    EXPECT_TRUE(std::regex_match(save, std::regex("[0-9]+\r\n[0-9]+\r\n"))) << "round " << round << ": " << save;
    EXPECT_EQ(sheets_.count(ReadAll(root_ / "data" / "style.css")), 1u) << "round " << round;
  }

  fs::path root_;
  std::set<std::string> sheets_;
};

TEST_F(ProgramKillTest, killedWhileSaving_everyFileStaysWhole_andLeftoversGoAtTheNextStart) {
  const unsigned seed = Seed();
  // Every failure below names the seed, so that its run can be had again.
  SCOPED_TRACE("TAVREL_KILL_SEED=" + std::to_string(seed));
  std::cout << "seed " << seed << "\n";
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> kill_after_ms(0, 2500);
  const int rounds = Rounds();
  int temps_seen = 0;
  int applies = 0;
  // save.cfg and style.css as the kills left them, and as they were before.
  std::set<std::string> states{ReadAll(root_ / "save.cfg") + ReadAll(root_ / "data" / "style.css")};
  // On a loaded machine the kills may all come before an apply got through:
  // rounds go on, up to three times as many, until one has been seen.
  int round = 0;
  const fs::path log = root_ / "program.log";
  for (; round < rounds || (states.size() < 2 && round < 3 * rounds); ++round) {
    auto program = std::make_unique<Child>(std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" 2>\"$1\"",
                                                                    (root_ / "tavrel").string(), log.string()});
    Geometry main;
    WaitUntil([&] { return FindMain(main) || !program->Running(); }, 60s);
    if (!FindMain(main)) {
      const auto code = program->Wait(0ms);
      FAIL() << "round " << round << ": no main window; the program "
             << (code ? "ended with " + std::to_string(*code) : std::string("still runs")) << "; its errors:\n"
             << ReadAll(log);
    }
    ASSERT_TRUE(WaitUntil([] { return VisibleWindows("Tavrel").size() == 1; }, 30s))
        << "the start-up window stays";
    // The start has cleared what the kill before left.
    EXPECT_TRUE(TempFiles(root_).empty()) << "round " << round;
    EXPECT_TRUE(TempFiles(root_ / "data").empty()) << "round " << round;

    std::atomic<bool> killed{false};
    std::thread killer([&, delay = kill_after_ms(random)] {
      std::this_thread::sleep_for(std::chrono::milliseconds(delay));
      program->Kill(9);
      killed = true;
    });
    // BUTTON4 adds the shown page (a second add of it only asks, so only the
    // first round's add writes); BUTTON7 opens the dialog, where Down or Up
    // picks the other size and Enter applies: fav.dat, style.css, save.cfg.
    // A click that comes while the last apply still holds the dialog on
    // screen, or while the add's question is up, is blocked by it: the keys
    // pick the other size than the saved one only in a dialog that shows,
    // and Return answers either.
    const ScreenPoint add = ButtonCentre(root_, 4, main), prefs = ButtonCentre(root_, 7, main);
    ClickAt(add.x, add.y);
    while (!killed) {
      ClickAt(prefs.x, prefs.y);
      if (WaitUntil([] { return !VisibleWindows("Настройки").empty(); }, 500ms)) {
        const bool large = ReadAll(root_ / "save.cfg").rfind("1", 0) == 0;
        Capture({"xdotool", "key", "--clearmodifiers", large ? "Up" : "Down"});
        ++applies;
      }
      Capture({"xdotool", "key", "--clearmodifiers", "Return"});
      std::this_thread::sleep_for(50ms);
    }
    killer.join();
    program->Wait(10s);
    program.reset();
    ExpectWhole(round);
    states.insert(ReadAll(root_ / "save.cfg") + ReadAll(root_ / "data" / "style.css"));
    temps_seen += static_cast<int>(TempFiles(root_).size() + TempFiles(root_ / "data").size());
  }
  std::cout << round << " kills, " << applies << " applies tried, " << temps_seen
            << " temporary files left by a kill, " << states.size()
            << " different settings states after the kills\n";
  // The applies really wrote: a kill found another choice than the first.
  EXPECT_GE(states.size(), 2u);
}

}  // namespace
