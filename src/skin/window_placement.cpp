#include "skin/window_placement.h"

#include <algorithm>

namespace tavrel::skin {

namespace {

// One direction: a minimum above the area's extent comes down to it; 0 is no
// limit and stays.
void Fit(int extent, int& minimum, int& maximum) {
  if (minimum > extent) minimum = extent;
  if (maximum > 0 && maximum < minimum) maximum = minimum;
}

int Clamp(int size, int minimum, int maximum) {
  if (maximum > 0) size = std::min(size, maximum);
  return std::max(size, minimum);
}

}  // namespace

platform::Form::Limits LimitsWithin(const platform::Rect& work_area, platform::Form::Limits limits) {
  if (work_area.width <= 0 || work_area.height <= 0) return limits;
  Fit(work_area.width, limits.min_width, limits.max_width);
  Fit(work_area.height, limits.min_height, limits.max_height);
  return limits;
}

WindowPlacement PlaceInWorkArea(const platform::Rect& work_area, int width, int height,
                                const platform::Form::Limits& limits) {
  WindowPlacement placement;
  placement.limits = LimitsWithin(work_area, limits);
  const platform::Form::Limits& l = placement.limits;
  width = Clamp(width, l.min_width, l.max_width);
  height = Clamp(height, l.min_height, l.max_height);
  if (work_area.width > 0 && work_area.height > 0) {
    width = std::min(width, work_area.width);
    height = std::min(height, work_area.height);
  }
  const platform::Point at = platform::CentredPlacement(work_area, width, height);
  placement.bounds = {at.x, at.y, width, height};
  return placement;
}

}  // namespace tavrel::skin
