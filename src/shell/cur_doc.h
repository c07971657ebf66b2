#pragma once

#include <cstdint>
#include <string>

namespace tavrel::shell {

// The page or medium shown now.
struct TCurDoc {
  std::string doc_path;  // relative to data\, "\" separators, no "#" part
  std::uint8_t is_video = 0;
};

}  // namespace tavrel::shell
