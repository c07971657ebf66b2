#pragma once

#include <QString>

namespace tavrel::platform::qt {

// The colours of night reading. The background is at most a fifth of a white
// page's brightness (#1b1b1d: 11 % of its mean level, 1 % of its luminance);
// text and links stay well apart from it and links from text.
struct NightPalette {
  const char* background = "#1b1b1d";
  const char* field = "#2a2a2e";  // form fields, so they still show as fields
  const char* border = "#5c5c63";
  const char* text = "#e4e4e4";
  const char* link = "#8ab4f8";
  const char* visited = "#c8a8f6";
  const char* selection = "#3a5a8c";
};

// A style sheet of our own, not Chromium's forced dark mode
// (--blink-settings=forceDarkModeEnabled=true): that is set once for the
// engine's process, so switching it would mean a new start, and it recolours
// drawings: the demo course's diagram (an SVG picture) came out with its
// brown #6B3D16 as #F2B688 and its blue #1F5F9E as #81B1F8.
//
// The style sheet night reading lays over a page. It recolours text,
// backgrounds and fields only: pictures, drawings, video, canvases and the
// inside of an SVG drawing keep their own colours, and no filter turns
// anything into a negative.
QString NightStyleSheet(const NightPalette& palette = {});

// The script that gives every document (and frame) the style sheet before
// its first paint, switched on or off; it leaves `window.tavrelNight(on)` to
// switch a shown document and its frames at once.
QString NightScript(bool on);

// Switches the shown document and its frames.
QString NightSwitch(bool on);

}  // namespace tavrel::platform::qt
