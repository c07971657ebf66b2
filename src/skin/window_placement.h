#pragma once

#include "platform/form.h"

namespace tavrel::skin {

// Where the main window goes on a screen: its bounds and size limits there.
struct WindowPlacement {
  platform::Rect bounds;
  platform::Form::Limits limits;
  friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// The limits within a work area: a minimum larger than the area shrinks to
// it, so that the whole window (its close icon, its bottom row of buttons)
// can always be on screen; the maximum never falls below the minimum. An
// empty area (none known) changes nothing.
platform::Form::Limits LimitsWithin(const platform::Rect& work_area, platform::Form::Limits limits);

// The window's first place: its size as laid out where the area allows it,
// cut to the area where it does not, with the limits of LimitsWithin, and
// centred in the area (never with its top or left edge outside it).
WindowPlacement PlaceInWorkArea(const platform::Rect& work_area, int width, int height,
                                const platform::Form::Limits& limits);

}  // namespace tavrel::skin
