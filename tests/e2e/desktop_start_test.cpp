// The program as installed (a `cmake --install` tree) and started from the
// desktop menu, without a course: the folder chooser, the course kept for the
// next start, a later start bringing the running window forward, Ctrl+O, and
// the box for a course that is not there.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "desktop.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tavrel::e2e;

namespace {

const std::string kChooser = "Открыть курс";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Ids of the visible windows named `name`.
std::vector<std::string> Windows(const std::string& name) {
  std::vector<std::string> ids;
  for (const auto& [id, g] : VisibleWindows(name)) ids.push_back(id);
  return ids;
}

std::optional<std::string> MainWindowId() {
  for (const auto& [id, g] : VisibleWindows("Tavrel")) {
    if (g.width >= 1000) return id;
  }
  return std::nullopt;
}

std::string ActiveWindow() {
  const std::string text = Capture({"xprop", "-root", "_NET_ACTIVE_WINDOW"});
  const auto at = text.find("0x");
  return at == std::string::npos ? "" : std::to_string(std::stoul(text.substr(at), nullptr, 16));
}

// Whether window `a` is stacked above window `b`: the window manager's list
// where one runs, the X server's own order of top-level windows otherwise.
bool Above(const std::string& a, const std::string& b) {
  std::vector<std::string> bottom_up;
  const std::string managed = Capture({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"});
  if (Contains(managed, "0x")) {
    std::istringstream ids(managed.substr(managed.find('#') + 1));
    for (std::string id; std::getline(ids, id, ',');)
      bottom_up.push_back(std::to_string(std::stoul(id, nullptr, 16)));
  } else {
    std::istringstream lines(Capture({"xwininfo", "-root", "-children"}));
    for (std::string line; std::getline(lines, line);) {
      const auto at = line.find("0x");
      if (at != std::string::npos && Contains(line, "\"")) {
        bottom_up.insert(bottom_up.begin(), std::to_string(std::stoul(line.substr(at), nullptr, 16)));
      }
    }
  }
  const auto ia = std::find(bottom_up.begin(), bottom_up.end(), a);
  const auto ib = std::find(bottom_up.begin(), bottom_up.end(), b);
  return ia != bottom_up.end() && ib != bottom_up.end() && ia > ib;
}

// The installed tree, made once for all cases.
class InstalledTree final : public ::testing::Environment {
 public:
  static fs::path& Root() {
    static fs::path root;
    return root;
  }
  void SetUp() override {
    if (!MissingDesktop().empty()) return;
    std::string pattern = (fs::temp_directory_path() / "tavrel-installed-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    Root() = pattern;
    const fs::path log = Root() / "install.log";
    Child install({"/bin/sh", "-c", "log=$1; shift; exec \"$@\" >\"$log\" 2>&1", "sh", log.string(), TAVREL_CMAKE,
                   "--install", TAVREL_BUILD_DIR, "--prefix", "/usr"},
                  {"DESTDIR=" + (Root() / "root").string()});
    ASSERT_EQ(install.Wait(120s), std::optional<int>(0)) << ReadAll(log);
  }
  void TearDown() override {
    std::error_code ignored;
    if (!Root().empty()) fs::remove_all(Root(), ignored);
  }
};

[[maybe_unused]] ::testing::Environment* const installed = ::testing::AddGlobalTestEnvironment(new InstalledTree);

class DesktopStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = MissingDesktop(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(fs::exists(Program())) << Program();
    std::string pattern = (fs::temp_directory_path() / "tavrel-desktop-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "home");
    fs::create_directories(root_ / "run");
    fs::permissions(root_ / "run", fs::perms::owner_all, fs::perm_options::replace);
  }
  void TearDown() override {
    programs_.clear();
    other_.reset();
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }

  static fs::path Program() { return InstalledTree::Root() / "root" / "usr" / "bin" / "tavrel"; }

  // A copy of the demo course, without the copy of the program it ships.
  fs::path Course(const std::string& name) {
    const fs::path course = root_ / name;
    fs::copy(TAVREL_DEMO_COURSE, course, fs::copy_options::recursive);
    fs::remove(course / "tavrel");
    return course;
  }

  // The installed program as the menu starts it, with a home of its own;
  // its stderr goes to stderr-N.txt.
  Child& Start(const std::vector<std::string>& args = {}) {
    const fs::path err = root_ / ("stderr-" + std::to_string(programs_.size()) + ".txt");
    std::vector<std::string> argv = {"/bin/sh", "-c",         "err=$1; shift; exec \"$@\" 2>\"$err\"",
                                     "sh",      err.string(), Program().string()};
    argv.insert(argv.end(), args.begin(), args.end());
    programs_.push_back(std::make_unique<Child>(
        argv, std::vector<std::string>{"HOME=" + (root_ / "home").string(),
                                       "XDG_CONFIG_HOME=", "XDG_RUNTIME_DIR=" + (root_ / "run").string()}));
    return *programs_.back();
  }
  std::string Stderr(std::size_t n) const { return ReadAll(root_ / ("stderr-" + std::to_string(n) + ".txt")); }
  std::string Settings() const { return ReadAll(root_ / "home" / ".config" / "Tavrel" / "tavrel.ini"); }

  // The chooser on screen with the keyboard.
  std::string Chooser() {
    std::string id;
    EXPECT_TRUE(WaitUntil(
        [&] {
          const auto ids = Windows(kChooser);
          id = ids.empty() ? "" : ids.front();
          return !id.empty() && FocusedWindow() == id;
        },
        60s))
        << "no chooser with the keyboard";
    return id;
  }
  void TypeFolder(const fs::path& folder) {
    Capture({"xdotool", "type", "--delay", "20", folder.string()});
    Key("Return");
  }

  // The course running: its marker held, its start page shown, the start-up
  // window gone.
  std::string Running(const fs::path& course) {
    EXPECT_TRUE(WaitUntil([&] { return MarkerHeld(course / "started.dat"); }, 60s)) << course;
    EXPECT_TRUE(WaitUntil([&] { return Contains(ReadAll(course / "data" / "tmp.html"), "index"); }, 60s));
    std::optional<std::string> main;
    EXPECT_TRUE(WaitUntil([&] { return (main = MainWindowId()) && Windows("Tavrel").size() == 1; }, 60s))
        << "no main window alone";
    return main.value_or("");
  }

  // Another program's window over the main window, with the keyboard.
  std::string Cover() {
    other_ = std::make_unique<Child>(std::vector<std::string>{"xmessage", "-title", "other", "-geometry",
                                                              "400x200+300+300", "another program"});
    std::string id;
    EXPECT_TRUE(WaitUntil(
        [&] {
          const auto ids = Windows("other");
          id = ids.empty() ? "" : ids.front();
          return !id.empty();
        },
        20s));
    if (UnderWindowManager()) {
      Capture({"xdotool", "windowactivate", "--sync", id});
    } else {
      Capture({"xdotool", "windowraise", id});
      Capture({"xdotool", "windowfocus", "--sync", id});
    }
    EXPECT_TRUE(WaitUntil([&] { return FocusedWindow() == id; }, 10s));
    return id;
  }

  // In front with the keyboard: the active window where a window manager
  // runs, above the other program and focused.
  bool InFront(const std::string& main, const std::string& other) {
    if (UnderWindowManager() && ActiveWindow() != main) return false;
    return FocusedWindow() == main && Above(main, other);
  }

  fs::path root_;
  std::vector<std::unique_ptr<Child>> programs_;
  std::unique_ptr<Child> other_;
};

TEST_F(DesktopStartTest, noCourseYet_chooserOpensTheFolderTyped_andTheNextStartOpensItWithoutAsking) {
  const fs::path course = Course("course");
  Child& first = Start();
  Chooser();
  TypeFolder(course);
  Running(course);
  EXPECT_TRUE(Contains(Settings(), "last=" + course.string() + "/")) << Settings();
  first.Kill(SIGKILL);

  Start();
  // The chooser never comes up on the way to the main window.
  bool asked = false;
  ASSERT_TRUE(WaitUntil(
      [&] {
        asked = asked || !Windows(kChooser).empty();
        return MarkerHeld(course / "started.dat") && MainWindowId().has_value();
      },
      60s));
  EXPECT_FALSE(asked);
}

TEST_F(DesktopStartTest, chooserCancelled_endsWithCode0AndNothingElse) {
  Child& program = Start();
  Chooser();
  Key("Escape");
  EXPECT_EQ(program.Wait(30s), std::optional<int>(0));
  EXPECT_EQ(Stderr(0), "");
  EXPECT_TRUE(Settings().empty()) << Settings();
}

TEST_F(DesktopStartTest, folderWithoutCourseChosen_toldThenTheChooserAgain) {
  const fs::path course = Course("course");
  fs::create_directories(root_ / "home" / "notes");
  Start();
  const std::string first = Chooser();
  TypeFolder(root_ / "home" / "notes");
  ASSERT_TRUE(WaitUntil([] { return Windows(kChooser).empty() && !Windows("Tavrel").empty(); }, 30s)) << "no box";
  EXPECT_TRUE(WaitUntil([&] { return Contains(Stderr(0), "нет курса"); }, 10s)) << Stderr(0);
  Key("Return");
  Chooser();
  TypeFolder(course);
  Running(course);
}

// What the second start names: nothing (the menu), the running course, or
// another course.
enum class Second { Menu, SameCourse, OtherCourse };

class SecondStartTest : public DesktopStartTest, public ::testing::WithParamInterface<Second> {};

TEST_P(SecondStartTest, bringsTheRunningWindowForward_andEndsWithCode1) {
  const fs::path course = Course("course");
  const fs::path other_course = Course("other");
  Child& first = Start({course.string()});
  const std::string main = Running(course);
  const std::string other = Cover();
  ASSERT_FALSE(InFront(main, other));

  std::vector<std::string> args;
  if (GetParam() == Second::SameCourse) args = {course.string()};
  if (GetParam() == Second::OtherCourse) args = {other_course.string()};
  Child& second = Start(args);
  EXPECT_EQ(second.Wait(20s), std::optional<int>(1));
  EXPECT_TRUE(WaitUntil([&] { return InFront(main, other); }, 20s))
      << "focused " << FocusedWindow() << ", active " << ActiveWindow() << ", main " << main;
  EXPECT_TRUE(first.Running());
  EXPECT_FALSE(fs::exists(other_course / "started.dat"));
  EXPECT_EQ(Windows(kChooser).size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Starts, SecondStartTest,
                         ::testing::Values(Second::Menu, Second::SameCourse, Second::OtherCourse),
                         [](const ::testing::TestParamInfo<Second>& param_info) {
                           switch (param_info.param) {
                             case Second::Menu:
                               return std::string("fromTheMenu");
                             case Second::SameCourse:
                               return std::string("forTheSameCourse");
                             case Second::OtherCourse:
                               return std::string("forAnotherCourse");
                           }
                           return std::string();
                         });

TEST_F(DesktopStartTest, socketOfAKilledCopy_blocksNeitherTheNextStartNorItsComingForward) {
  const fs::path course = Course("course");
  Start({course.string()});
  Running(course);
  programs_.back()->Kill(SIGKILL);
  // What the killed copy left.
  bool socket_left = false;
  for (const auto& entry : fs::directory_iterator(root_ / "run")) socket_left = socket_left || entry.is_socket();
  ASSERT_TRUE(socket_left);

  Child& next = Start({course.string()});
  const std::string main = Running(course);
  const std::string other = Cover();
  EXPECT_EQ(Start().Wait(20s), std::optional<int>(1));
  EXPECT_TRUE(WaitUntil([&] { return InFront(main, other); }, 20s));
  EXPECT_TRUE(next.Running());
}

TEST_F(DesktopStartTest, ctrlO_opensTheCourseChosenInPlaceOfTheOneShown) {
  const fs::path course = Course("course");
  const fs::path other_course = Course("other");
  Child& program = Start({course.string()});
  const std::string main = Running(course);
  if (UnderWindowManager()) Capture({"xdotool", "windowactivate", "--sync", main});
  Capture({"xdotool", "windowfocus", "--sync", main});
  Key("ctrl+o");
  Chooser();
  TypeFolder(other_course);
  Running(other_course);
  EXPECT_FALSE(MarkerHeld(course / "started.dat"));
  // The same process, started again on the other course.
  EXPECT_TRUE(program.Running());
  EXPECT_TRUE(Contains(Settings(), "last=" + other_course.string() + "/")) << Settings();
}

struct NoCourse {
  const char* name;
  const char* argument;  // below the test's folder
  const char* message;
};

class NoCourseTest : public DesktopStartTest, public ::testing::WithParamInterface<NoCourse> {};

// As a file manager starts it: nothing but the box tells what is wrong.
TEST_P(NoCourseTest, boxSaysWhatIsWrong_thenCode2) {
  fs::create_directories(root_ / "empty");
  std::ofstream(root_ / "notes.txt") << "notes\n";
  const fs::path name = root_ / GetParam().argument;
  Child& program = Start({name.string()});
  std::vector<std::pair<std::string, Geometry>> boxes;
  ASSERT_TRUE(WaitUntil([&] { return !(boxes = VisibleWindows("Tavrel")).empty(); }, 30s)) << "no box";
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_LT(boxes[0].second.height, 400) << "a box, not the main window";
  EXPECT_TRUE(WaitUntil([&] { return FocusedWindow() == boxes[0].first; }, 10s)) << "the box has no keyboard";
  EXPECT_TRUE(program.Running()) << "the program waits for the learner";
  EXPECT_TRUE(Contains(Stderr(0), "«" + name.string() + "»" + GetParam().message)) << Stderr(0);
  Key("Return");
  EXPECT_EQ(program.Wait(30s), std::optional<int>(2));
}

INSTANTIATE_TEST_SUITE_P(
    Names, NoCourseTest,
    ::testing::Values(NoCourse{"missingFolder", "no/such/folder", " не найдена."},
                      NoCourse{"folderWithoutCourse", "empty", " нет курса: в ней нет файла settings.cfg."},
                      NoCourse{"otherFile", "notes.txt", " — не курс."}),
    [](const ::testing::TestParamInfo<NoCourse>& param_info) { return std::string(param_info.param.name); });

}  // namespace
