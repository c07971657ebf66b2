#pragma once

#include "platform/form.h"

namespace tavrel::shell {

// While a medium is shown the browser stands this far right of its place,
// out of the window's view, and keeps its page (PlayMedia); ShowPage puts it
// back.
inline constexpr int kMediumShift = 2000;

// Whether the browser at these bounds is shifted for a medium. Its own left
// is DATACENTER_left, three characters at most (-99 to 999), so shifted it
// stands at 1901 to 2999: half the shift tells the two apart, where a test
// against 2000 would leave a browser of a negative left hidden for good.
constexpr bool BrowserShifted(const platform::Rect& browser) { return browser.left >= kMediumShift / 2; }

// The browser's own place, shifted or not: where the bars over the page go,
// and where ShowPage puts it back.
constexpr platform::Rect BrowserOnScreen(const platform::Rect& browser) {
  platform::Rect place = browser;
  if (BrowserShifted(browser)) place.left -= kMediumShift;
  return place;
}

}  // namespace tavrel::shell
