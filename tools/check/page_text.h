#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A file of the course as the check reads it, and a link as the engine
// hands it back.
namespace tavrel::tool {

// A text file as the program reads pages: lines joined by one blank each,
// with the offset where every line starts.
struct Text {
  std::string text;
  std::vector<std::size_t> line_starts;
  std::size_t LineOf(std::size_t offset) const {
    return static_cast<std::size_t>(std::upper_bound(line_starts.begin(), line_starts.end(), offset) -
                                    line_starts.begin());
  }
};

// By the system's name from the walk: ten thousand pages need no look-ups
// of their names again. A Failure says why it cannot be read.
Text ReadPageText(const std::string& native);

// A link as the engine hands it back to the dispatch: its path and fragment
// percent-decoded, its query as written.
std::string EngineAddress(std::string_view link);

}  // namespace tavrel::tool
