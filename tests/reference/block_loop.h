#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "search/page_index.h"

// The search index entry's block loop word for word, for the tests and the
// fuzz target to hold the fast one against.
namespace tavrel::reference {

// The whole text searched again and every copy of the block removed each
// round.
inline void DefinedBlockLoop(std::string text, std::string& title, std::string& rest) {
  title.clear();
  for (;;) {
    const std::size_t open = text.find("<?");
    const std::size_t close = text.find("?>");
    if (open == std::string::npos || close == std::string::npos || close < open) break;
    const std::string block = text.substr(open, close + 2 - open);
    search::BlockTitle(block, title);
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find(block); at != std::string::npos; at = text.find(block, from)) {
      out.append(text, from, at - from);
      from = at + block.size();
    }
    out.append(text, from);
    text = std::move(out);
  }
  rest = std::move(text);
}

}  // namespace tavrel::reference
