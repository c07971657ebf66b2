#include "pages/patterns.h"

#include <cstdint>

#include "base/cp1251.h"
#include "base/file.h"
#include "base/path.h"
#include "base/text.h"

namespace tavrel::pages {

namespace {

std::string* PieceFor(const std::string& key, TDovTemplate& t) {
  if (key == "prefix") return &t.prefix;
  if (key == "postfix") return &t.postfix;
  if (key == "pre_odd_row") return &t.pre_odd_row;
  if (key == "post_odd_row") return &t.post_odd_row;
  if (key == "pre_even") return &t.pre_even;
  if (key == "post_even") return &t.post_even;
  if (key == "middle") return &t.middle;
  if (key == "empty") return &t.empty;
  return nullptr;
}

}  // namespace

const std::vector<std::string>& FavouritesPatternKeys() {
  static const std::vector<std::string> keys = {"prefix",   "postfix",   "pre_odd_row", "post_odd_row",
                                                "pre_even", "post_even", "empty"};
  return keys;
}

const std::vector<std::string>& SearchPatternKeys() {
  static const std::vector<std::string> keys = {"prefix",   "postfix",   "pre_odd_row", "post_odd_row",
                                                "pre_even", "post_even", "middle",      "empty"};
  return keys;
}

void ApplyPatternLine(const std::string& line, const std::vector<std::string>& keys, TDovTemplate& pattern) {
  const auto e = static_cast<long long>(base::Pos("=", line));
  const auto s = static_cast<long long>(base::Pos(";", line));
  // The length is a 16-bit unsigned number: ";" before "=" (or none) wraps
  // it to a large count, taking the rest of the line.
  const auto length = static_cast<std::uint16_t>(s - e - 1);
  const std::string lowered = base::LowerAscii(line);
  for (const std::string& key : keys) {
    if (!base::Contains(lowered, key)) continue;
    if (std::string* piece = PieceFor(key, pattern)) *piece = base::Copy(lowered, e + 1, length);
    return;
  }
}

void LoadPatternFile(const std::string& file_name, const std::vector<std::string>& keys,
                     const std::string& message, TDovTemplate& pattern, platform::MessageBoxes& boxes,
                     platform::Process& process) {
  if (!base::FileExists(file_name)) {
    if (boxes.Show(platform::Icon::Error, platform::Buttons::Ok, message) == platform::Answer::Ok) {
      process.Exit(1);
      return;
    }
  }
  for (const std::string& line : base::ReadLines(file_name)) ApplyPatternLine(line, keys, pattern);
}

void LoadPatternFiles(const std::string& app_dir, TDovTemplate& favourites, TDovTemplate& search,
                      platform::MessageBoxes& boxes, platform::Process& process) {
  LoadPatternFile(app_dir + "data\\patterns\\favorities.tpl", FavouritesPatternKeys(),
                  base::W("Файл шаблона избранного поврежден. Пожалуйста, переустановите программу."), favourites,
                  boxes, process);
  LoadPatternFile(app_dir + "data\\patterns\\search.tpl", SearchPatternKeys(),
                  base::W("Файл шаблона поиска поврежден. Пожалуйста, переустановите программу."), search, boxes,
                  process);
}

}  // namespace tavrel::pages
