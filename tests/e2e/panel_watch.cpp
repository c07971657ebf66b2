#include "panel_watch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <thread>

namespace tavrel::e2e {

PanelWatch::PanelWatch() : display_(XOpenDisplay(nullptr)) {}

PanelWatch::~PanelWatch() {
  if (display_) XCloseDisplay(display_);
}

std::uint64_t PanelWatch::Look(int x, int y, int width, int height) const {
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return 0;
  std::uint64_t hash = 1469598103934665603ULL;
  for (int j = 0; j < height; j += 4) {
    for (int i = 0; i < width; i += 4) hash = (hash ^ XGetPixel(image, i, j)) * 1099511628211ULL;
  }
  XDestroyImage(image);
  return hash;
}

std::chrono::milliseconds PanelWatch::LongestStill(int x, int y, int width, int height,
                                                   std::chrono::milliseconds during) const {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + during;
  Clock::time_point since = Clock::now();
  std::uint64_t last = Look(x, y, width, height);
  std::chrono::milliseconds longest{0};
  while (Clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::uint64_t now = Look(x, y, width, height);
    const Clock::time_point at = Clock::now();
    longest = std::max(longest, std::chrono::duration_cast<std::chrono::milliseconds>(at - since));
    if (now != last) {
      last = now;
      since = at;
    }
  }
  return longest;
}

}  // namespace tavrel::e2e
