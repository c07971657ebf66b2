#pragma once

#include <vector>

#include "platform/browser.h"

namespace tavrel::shell {

// What an item of the page's menu does: the same as its key.
enum class PageMenuCommand { Open, Back, Forward, Find, ZoomIn, ZoomOut, ZoomReset, NightReading, Print, Copy };

struct PageMenuState {
  bool over_link = false;
  bool can_go_back = false;
  bool can_go_forward = false;
  bool has_document = false;
  bool text_selected = false;
  bool night_reading = false;
  int zoom_percent = 100;
};

// The items in the order shown, in Russian, each with its key; an item that
// cannot act now is greyed, not left out, so the menu keeps its shape.
std::vector<platform::MenuItem> PageMenuItems(const PageMenuState& state);

}  // namespace tavrel::shell
