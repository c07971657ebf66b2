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

// The title in the header of the course page `page` (a name relative to
// data\, "#" and "?" parts allowed), as HeaderTitle gives it; empty for a page
// without one, outside the course or not to be read. Only its start is read.
std::string PageTitle(std::string_view page, const std::string& app_dir);

// What a printed copy of the page `page` is called: its title, else its
// file's name without folder and extension.
std::string PrintTitle(std::string_view page, const std::string& app_dir);

// A button's name: the title of the page an html, help or copyright button
// shows (else the page's file name), a fixed word for the other actions, and
// for media and programs the kind and the file's name without folder or
// extension. Only the course's own pages are read, and only their start.
std::string ButtonAccessibleName(const TMBut& button, const std::string& app_dir);

// The header's maximise icon: "Развернуть", or "Восстановить" when maximised.
std::string MaximizeIconName(bool maximized);

}  // namespace tavrel::skin
