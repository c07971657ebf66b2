#pragma once

#include <chrono>
#include <cstdint>

struct _XDisplay;

namespace tavrel::e2e {

// A part of the screen read straight from the X server, a few milliseconds
// a look, so that it can be looked at often enough to see every frame of a
// video.
class PanelWatch {
 public:
  PanelWatch();
  ~PanelWatch();
  PanelWatch(const PanelWatch&) = delete;
  PanelWatch& operator=(const PanelWatch&) = delete;
  bool valid() const { return display_ != nullptr; }

  // A fingerprint of every fourth pixel of the rectangle.
  std::uint64_t Look(int x, int y, int width, int height) const;

  // Looks every 50 ms for the given time: the longest the rectangle stood
  // still, from the look that showed one picture to the first that showed
  // another (or the last look).
  std::chrono::milliseconds LongestStill(int x, int y, int width, int height,
                                         std::chrono::milliseconds during) const;

 private:
  _XDisplay* display_;
};

}  // namespace tavrel::e2e
