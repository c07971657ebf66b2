#pragma once

#include <cstddef>
#include <string>

#include "check/check_context.h"
#include "check/page_text.h"

// What the learner sees of a page's text: its encoding, its title in the
// search and the favourites, and the lines preparation joins.
namespace tavrel::tool {

void CheckEncoding(CheckContext& c, const std::string& file, const Text& t, const std::string& lower);

void CheckTitle(CheckContext& c, const std::string& file, const Text& t, const std::string& lower, bool searched);

void CheckJoinedLines(CheckContext& c, const std::string& file, const Text& t, const std::string& lower,
                      std::size_t from);

}  // namespace tavrel::tool
