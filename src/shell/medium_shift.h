#pragma once

#include "platform/form.h"

namespace tavrel::shell {

// While a medium is shown the browser stands this far right of its place,
// out of the window's view, and keeps its page (PlayMedia); ShowPage puts it
// back.
inline constexpr int kMediumShift = 2000;

// Whether the browser at these bounds is shifted for a medium. Its own place
// is left of the shift: one at the window's left edge lands on exactly 2000.
constexpr bool BrowserShifted(const platform::Rect& browser) { return browser.left >= kMediumShift; }

// The browser's own place, shifted or not: where the bars over the page go,
// and where ShowPage puts it back.
constexpr platform::Rect BrowserOnScreen(const platform::Rect& browser) {
  platform::Rect place = browser;
  if (BrowserShifted(browser)) place.left -= kMediumShift;
  return place;
}

}  // namespace tavrel::shell
