#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/message_box.h"

namespace tavrel::pages {

// Prepares a content page for the browser: reads the page named relative to
// "data\" (or an absolute one), takes the templates named by its header,
// expands its include blocks, makes its links absolute and writes top
// template, body and bottom template as the three lines of data\tmp.html.
// Returns app_dir (with "/" for "\") + "data\tmp.html", or "" after telling
// the user that the page does not exist.
// Throws base::IoError when a template, include or the page cannot be read
// or tmp.html cannot be written; tmp.html is then left as it was.
// Pages, templates and a prepared page bigger than this are not shown (the
// user is told): a renderer laying out a hundred megabytes takes gigabytes.
// A page or include outside the course folder, symbolic links followed, is
// a missing one.
inline constexpr std::uint64_t kMaxPreparedBytes = 32u << 20;

std::string PreparePage(std::string_view name, const std::string& app_dir, platform::MessageBoxes& boxes);

// The pieces of preparation, shared with the author's check.

// The header: the text between the page text's first "<?" and its first
// "?>" (offsets from 0), and the template names it gives ("" for none).
struct PageHeader {
  bool present = false;  // both markers found
  std::size_t open = 0;
  std::size_t close = 0;
  std::string top;
  std::string bottom;
};
PageHeader ReadPageHeader(std::string_view page_text);

// The file an include block names (the block's text between "<?" and "?>"),
// relative to the application folder; "" for none.
std::string IncludeFileName(std::string_view block);

}  // namespace tavrel::pages
