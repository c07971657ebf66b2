#pragma once

#include <string>
#include <string_view>

#include "skin/skin_state.h"

// What assistive technology calls the skin buttons and the header's icons,
// all Windows-1251.
namespace tavrel::skin {

// The title a page's header gives ("TITLE=text;" in its "<?" ... "?>"
// block, letter case aside), trimmed; empty without one.
std::string HeaderTitle(std::string_view page_text);

// A button's name: the title of the page an html, help or copyright button
// shows (else the page's file name), a fixed word for the other actions, and
// for media and programs the kind and the file's name without folder or
// extension. Only the course's own pages are read, and only their start.
std::string ButtonAccessibleName(const TMBut& button, const std::string& app_dir);

// The header's maximise icon: "Развернуть", or "Восстановить" when maximised.
std::string MaximizeIconName(bool maximized);

}  // namespace tavrel::skin
