#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrel::pages {

// The fonts a course's pages are likely to ask for, read from its style
// sheets. The web engine resolves each family, size and weight of a page on
// first use, one question to the system's font list at a time, and keeps no
// answer for a family the machine lacks: a blank document that uses them
// while the start-up window waits spares the first page that work. Nothing
// the learner sees depends on it.
struct FontHints {
  // Family lists as a style sheet writes them ("'PT Serif', Georgia, serif"),
  // in UTF-8, each once.
  std::vector<std::string> families;
  // Font sizes in CSS pixels, each once.
  std::vector<double> pixel_sizes;

  bool empty() const { return families.empty(); }
};

// Limits that keep the warm-up small whatever the course holds.
inline constexpr std::size_t kMaxHintFamilies = 8;
inline constexpr std::size_t kMaxHintSizes = 12;
inline constexpr std::size_t kMaxStyleSheetBytes = 64 * 1024;

// Adds what one style sheet (Windows-1251) names in its font-family,
// font-size and font declarations. A family list that holds anything but
// names, quotes, commas, blanks, hyphens, dots and underscores is left out,
// and so are sizes outside 6-96 pixels.
void AddFontHints(std::string_view css, FontHints& hints);

// The hints of the course's style sheets: data\style.css first (the one the
// pages link, the learner's text size and style), then the other .css files
// of data in name order, at most kMaxStyleSheetBytes of each; only regular
// files are read. The default
// size, 16 pixels, is always among the sizes once there is a family.
FontHints ReadFontHints(const std::string& app_dir);

}  // namespace tavrel::pages
