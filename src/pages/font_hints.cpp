#include "pages/font_hints.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>

#include "base/cp1251.h"
#include "base/path.h"
#include "base/text.h"

namespace tavrel::pages {

namespace {

constexpr double kDefaultSize = 16;
constexpr double kMinSize = 6;
constexpr double kMaxSize = 96;

std::string WithoutComments(std::string_view css) {
  std::string out;
  out.reserve(css.size());
  std::size_t from = 0;
  while (from < css.size()) {
    const std::size_t open = css.find("/*", from);
    if (open == std::string_view::npos) break;
    out.append(css.substr(from, open - from));
    out += ' ';
    const std::size_t close = css.find("*/", open + 2);
    if (close == std::string_view::npos) return out;
    from = close + 2;
  }
  if (from < css.size()) out.append(css.substr(from));
  return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

std::string WithoutImportant(std::string_view value) {
  const std::size_t bang = value.find('!');
  if (bang != std::string_view::npos && base::LowerAscii(base::Trim(value.substr(bang + 1))) == "important") {
    value = value.substr(0, bang);
  }
  return base::Trim(value);
}

// A size as the engine would compute it against the default 16 pixels.
std::optional<double> ParseSize(std::string_view token) {
  const std::string lower = base::LowerAscii(token);
  static constexpr std::array<std::pair<std::string_view, double>, 8> kKeywords = {{{"xx-small", 9},
                                                                                    {"x-small", 10},
                                                                                    {"small", 13},
                                                                                    {"medium", 16},
                                                                                    {"large", 18},
                                                                                    {"x-large", 24},
                                                                                    {"xx-large", 32},
                                                                                    {"xxx-large", 48}}};
  for (const auto& [name, size] : kKeywords) {
    if (lower == name) return size;
  }
  std::size_t digits = 0;
  bool point = false;
  while (digits < lower.size() &&
         ((lower[digits] >= '0' && lower[digits] <= '9') || (lower[digits] == '.' && !point))) {
    point = point || lower[digits] == '.';
    ++digits;
  }
  if (digits == 0 || digits > 8 || (digits == 1 && point)) return std::nullopt;
  // Not strtod: the program runs under the learner's locale, where the
  // decimal separator may be a comma.
  double number = 0;
  if (std::from_chars(lower.data(), lower.data() + digits, number).ec != std::errc()) return std::nullopt;
  const std::string_view unit = std::string_view(lower).substr(digits);
  double pixels;
  if (unit == "px") {
    pixels = number;
  } else if (unit == "pt") {
    pixels = number * 4 / 3;
  } else if (unit == "em" || unit == "rem") {
    pixels = number * kDefaultSize;
  } else if (unit == "%") {
    pixels = number * kDefaultSize / 100;
  } else {
    return std::nullopt;
  }
  pixels = std::round(pixels * 100) / 100;
  if (pixels < kMinSize || pixels > kMaxSize) return std::nullopt;
  return pixels;
}

// Names, quotes and separators only: anything else (a function, an escape,
// markup) is not a family list worth warming up, and is kept out of the
// script that uses it.
bool IsPlainFamilyList(std::string_view value) {
  if (value.empty()) return false;
  for (const char c : value) {
    const auto u = static_cast<unsigned char>(c);
    const bool plain = u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == ' ' || c == ',' || c == '\'' || c == '"' || c == '-' || c == '_' || c == '.';
    if (!plain) return false;
  }
  return true;
}

void AddFamily(std::string_view declared, FontHints& hints) {
  const std::string value = WithoutImportant(declared);
  if (!IsPlainFamilyList(value) || hints.families.size() >= kMaxHintFamilies) return;
  // Keywords that name no font of the page's own.
  const std::string lower = base::LowerAscii(value);
  if (lower == "inherit" || lower == "initial" || lower == "unset" || lower == "revert") return;
  std::string family = base::ToUtf8(value);
  if (std::find(hints.families.begin(), hints.families.end(), family) == hints.families.end()) {
    hints.families.push_back(std::move(family));
  }
}

void AddSize(double size, FontHints& hints) {
  if (hints.pixel_sizes.size() >= kMaxHintSizes) return;
  if (std::find(hints.pixel_sizes.begin(), hints.pixel_sizes.end(), size) == hints.pixel_sizes.end()) {
    hints.pixel_sizes.push_back(size);
  }
}

// "font: italic bold 14px/1.2 Verdana, sans-serif": the size, then an
// optional line height, then the families.
void AddShorthand(std::string_view declared, FontHints& hints) {
  const std::string value = WithoutImportant(declared);
  std::size_t at = 0;
  while (at < value.size()) {
    while (at < value.size() && IsBlank(value[at])) ++at;
    std::size_t end = at;
    while (end < value.size() && !IsBlank(value[end]) && value[end] != '/' && value[end] != ',') ++end;
    if (end == at) return;
    const std::optional<double> size = ParseSize(std::string_view(value).substr(at, end - at));
    at = end;
    if (!size) continue;
    AddSize(*size, hints);
    while (at < value.size() && IsBlank(value[at])) ++at;
    if (at < value.size() && value[at] == '/') {
      ++at;
      while (at < value.size() && IsBlank(value[at])) ++at;
      while (at < value.size() && !IsBlank(value[at])) ++at;
    }
    AddFamily(std::string_view(value).substr(at), hints);
    return;
  }
}

std::string ReadAtMost(const std::string& path, std::size_t limit) {
  std::ifstream in(base::NativePath(path), std::ios::binary);
  if (!in) return {};
  std::string text(limit, '\0');
  in.read(text.data(), static_cast<std::streamsize>(limit));
  text.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return text;
}

}  // namespace

void AddFontHints(std::string_view css, FontHints& hints) {
  const std::string text = WithoutComments(css);
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find_first_of(";{}", from);
    if (end == std::string::npos) end = text.size();
    const std::string_view piece(text.data() + from, end - from);
    from = end + 1;
    const std::size_t colon = piece.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string name = base::LowerAscii(base::Trim(piece.substr(0, colon)));
    const std::string_view value = piece.substr(colon + 1);
    if (name == "font-family") {
      AddFamily(value, hints);
    } else if (name == "font-size") {
      if (const std::optional<double> size = ParseSize(WithoutImportant(value))) AddSize(*size, hints);
    } else if (name == "font") {
      AddShorthand(value, hints);
    }
  }
}

FontHints ReadFontHints(const std::string& app_dir) {
  FontHints hints;
  const std::string data = app_dir + "data\\";
  std::vector<std::string> sheets;
  for (const base::DirEntry& entry : base::ListDirectory(data)) {
    const std::string lower = base::LowerAscii(entry.name);
    if (entry.is_directory || lower.size() < 4 || lower.compare(lower.size() - 4, 4, ".css") != 0) continue;
    if (lower == "style.css") {
      sheets.insert(sheets.begin(), entry.name);
    } else {
      sheets.push_back(entry.name);
    }
  }
  for (const std::string& name : sheets) {
    // Not a pipe, a socket or a device: opening a pipe would wait for a
    // writer, and the start-up with it.
    if (base::FileExists(data + name)) AddFontHints(ReadAtMost(data + name, kMaxStyleSheetBytes), hints);
  }
  if (!hints.families.empty() &&
      std::find(hints.pixel_sizes.begin(), hints.pixel_sizes.end(), kDefaultSize) == hints.pixel_sizes.end()) {
    hints.pixel_sizes.insert(hints.pixel_sizes.begin(), kDefaultSize);
    if (hints.pixel_sizes.size() > kMaxHintSizes) hints.pixel_sizes.pop_back();
  }
  return hints;
}

}  // namespace tavrel::pages
