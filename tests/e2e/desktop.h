#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Driving the built program on a real X display (Xvfb): processes, windows
// found with xdotool, the pointer, and pixels of screenshots.
namespace tavrel::e2e {

class Child final {
 public:
  explicit Child(const std::vector<std::string>& argv);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // The exit code, or nothing when it still runs after the timeout.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  bool Running();
  void Kill(int signal = 9);

 private:
  pid_t pid_ = -1;
};

// Runs a command (no shell) and returns its standard output; "" on failure.
std::string Capture(const std::vector<std::string>& argv);

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

// Visible top-level windows named exactly `name`, with their geometry.
std::vector<std::pair<std::string, Geometry>> VisibleWindows(const std::string& name);

void MoveTo(int x, int y);
void Click(int x, int y);
void Press(int x, int y);
void Release();

// The colour 0xRRGGBB of a pixel of the screen, or of an image file.
std::uint32_t ScreenPixel(int x, int y);
std::uint32_t ImagePixel(const std::string& file, int x, int y);
// Saves the screen to a PNG file.
void Screenshot(const std::string& file);

}  // namespace tavrel::e2e
