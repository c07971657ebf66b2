// When a page's pixels reach the screen: polls one row of pixels of the X
// screen every millisecond until at least half of them have the colour, and
// prints that moment (CLOCK_REALTIME, microseconds). Reading a short row
// costs the X server next to nothing, so the program being timed is not held
// up by it.
//
//   screen_probe X Y WIDTH RRGGBB [TIMEOUT_MS]
//
// Exits 1 when the colour has not shown within the timeout (default 60 s).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

long long NowMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: screen_probe X Y WIDTH RRGGBB [TIMEOUT_MS]\n");
    return 2;
  }
  const int x = std::atoi(argv[1]);
  const int y = std::atoi(argv[2]);
  const int width = std::atoi(argv[3]);
  const unsigned long colour = std::strtoul(argv[4], nullptr, 16);
  const long long timeout_us = (argc == 6 ? std::atoll(argv[5]) : 60000) * 1000;
  if (width <= 0) return 2;
  const long long start = NowMicroseconds();
  // Xvfb resets itself when its last client leaves and refuses whoever
  // connects meanwhile: try again for a while.
  Display* display = XOpenDisplay(nullptr);
  for (int attempt = 0; !display && attempt < 200; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    display = XOpenDisplay(nullptr);
  }
  if (!display) {
    std::fprintf(stderr, "screen_probe: no X display\n");
    return 2;
  }
  const Window root = DefaultRootWindow(display);
  while (NowMicroseconds() - start < timeout_us) {
    if (XImage* row = XGetImage(display, root, x, y, static_cast<unsigned>(width), 1, AllPlanes, ZPixmap)) {
      int matching = 0;
      for (int i = 0; i < width; ++i) {
        if ((XGetPixel(row, i, 0) & 0xffffff) == colour) ++matching;
      }
      XDestroyImage(row);
      if (2 * matching >= width) {
        std::printf("%lld\n", NowMicroseconds());
        XCloseDisplay(display);
        return 0;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  XCloseDisplay(display);
  return 1;
}
