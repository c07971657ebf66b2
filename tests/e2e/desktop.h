#pragma once

#include <sys/types.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "wait_until.h"

// Driving the built program on a real X display (Xvfb): processes, windows
// found with xdotool, the pointer, and pixels of screenshots.
namespace tavrel::e2e {

class Child final {
 public:
  // env: "NAME=value" entries added to this process's environment.
  explicit Child(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // The exit code, or nothing when it still runs after the timeout.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  // Reaps the process when it has ended; its exit code stays for Wait.
  bool Running();
  void Kill(int signal = 9);
  pid_t pid() const { return pid_; }
  // Runs once the process has been ended, when the Child goes.
  void AfterEnd(std::function<void()> cleanup) { after_end_ = std::move(cleanup); }

 private:
  std::function<void()> after_end_;
  pid_t pid_ = -1;
  std::optional<int> code_;
};

// Why the tests that drive the program's windows cannot run here: no
// display, or no xdotool; "" when they can.
std::string MissingDesktop();

// How long a tool the tests run may take before it is killed.
inline constexpr std::chrono::seconds kToolDeadline{60};

// Runs a command (no shell) and returns its standard output; "" on failure.
// Throws std::runtime_error, naming the command, when it runs past
// kToolDeadline.
std::string Capture(const std::vector<std::string>& argv);

// The whole file; "" when it cannot be read.
std::string ReadAll(const std::filesystem::path& file);

// The peak resident size (VmHWM) of the process and all its descendants,
// summed, in bytes: no moment of the tree's life held more than that.
std::uint64_t PeakResidentOfTree(pid_t pid);

// Whether some process holds the lock of the program's single-instance marker.
bool MarkerHeld(const std::filesystem::path& marker);

// A new folder under the temporary folder, named "tavrel-" + `what` and six
// characters, holding a copy of `course`. The caller removes it.
std::filesystem::path CopyCourse(const std::filesystem::path& course, const std::string& what);

// openbox on the display, ended with the Child; nothing when it is not
// installed.
std::unique_ptr<Child> StartOpenbox();

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

// Visible top-level windows named exactly `name`, with their geometry.
std::vector<std::pair<std::string, Geometry>> VisibleWindows(const std::string& name);

// The program's main window: of its visible windows the one at least 1000
// wide (the start-up window and the dialogs are smaller).
std::optional<Geometry> MainWindow();

void MoveTo(int x, int y);
void Click(int x, int y);
void Press(int x, int y);
void Release();

// The colour 0xRRGGBB of a pixel of the screen, or of an image file.
std::uint32_t ScreenPixel(int x, int y);
std::uint32_t ImagePixel(const std::string& file, int x, int y);
// Saves the screen to a PNG file.
void Screenshot(const std::string& file);
// How many pixels of the screen's `area` have the colour "#RRGGBB"; the
// screenshot goes to `shot`.
int ScreenPixelsOf(const std::string& colour, int x, int y, int width, int height, const std::string& shot);

// Presses keys as xdotool names them ("ctrl+q", "Return") on the focused window.
void Key(const std::string& keys);

// Whether the tests run under a window manager: TAVREL_TEST_WM=openbox makes
// every test binary that links this start openbox on the display first, and
// end it afterwards.
bool UnderWindowManager();

// A screenshot's file name for this run: the window tests run under openbox
// and without at the same time, and must not write over each other's files.
std::string ShotName(const std::string& name);

// The program's visible windows named `name`, bottom to top of the stacking
// order: the window manager's _NET_CLIENT_LIST_STACKING where one runs on the
// display, the X server's own order otherwise. Ids as xdotool gives them.
std::vector<std::string> StackingOrder(const std::string& name);
// The window that has the keyboard focus.
std::string FocusedWindow();
// The window's _NET_WM_WINDOW_TYPE, the first one: "NORMAL", "DIALOG", "UTILITY".
std::string WindowType(const std::string& id);
Geometry WindowGeometry(const std::string& id);

// The built program on a copy of the demo course, under openbox when the
// test's parameter is true. SetUp (StartDemo) returns once the start page is
// shown and the start-up window has gone; TearDown ends all and removes the
// copy.
class DemoProgramTest : public ::testing::TestWithParam<bool> {
 protected:
  // `demo`: the built demo course; `what` names the copy's folder.
  void StartDemo(const std::filesystem::path& demo, const std::string& what);
  void TearDown() override;

  // Reads the main window's place into main_.
  bool FindMain();
  // The page the program shows: data/tmp.html of the copy.
  std::string Page() const;

  std::filesystem::path root_;
  std::unique_ptr<Child> wm_;
  std::unique_ptr<Child> program_;
  Geometry main_;
};

// "no_window_manager" and "openbox": the names of a DemoProgramTest's cases.
std::string WindowManagerName(const ::testing::TestParamInfo<bool>& info);

}  // namespace tavrel::e2e
