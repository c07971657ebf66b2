#pragma once

#include <cstddef>
#include <string>

#include "check/check_context.h"
#include "check/page_text.h"

// The href and src links of a page or include, read as the program rewrites
// them and as the dispatch reads the address; the pages and games a button
// shows.
namespace tavrel::tool {

// Every link from `from` on, in the order of the text.
void CheckLinks(CheckContext& c, const std::string& file, const Text& t, std::size_t from,
                const std::string& lower);

// A page a button shows (copyright, help or its own page), or its game.
void CheckShownPage(CheckContext& c, const std::string& name, const std::string& file, std::size_t line,
                    const std::string& label);

}  // namespace tavrel::tool
