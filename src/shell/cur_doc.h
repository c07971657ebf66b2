#pragma once

#include <cstdint>
#include <string>

namespace tavrel::shell {

// The page or medium shown now.
struct TCurDoc {
  std::string doc_path;  // relative to data\, "\" separators, no "#" part
  std::uint8_t is_video = 0;
  // The page last shown, which a medium leaves as it was: the current
  // document to everything that shows it again or keeps it (the settings,
  // the favourites, a command's redisplay), so a medium is never prepared as
  // a page nor kept as a favourite.
  std::string page;
  // What `page` is as a favourite: a page, never a medium.
  static constexpr std::uint8_t kPageIsVideo = 0;
};

}  // namespace tavrel::shell
