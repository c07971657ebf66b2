#include "skin/configuration.h"

#include "base/cp1251.h"
#include "base/error.h"
#include "base/file.h"
#include "base/path.h"
#include "base/text.h"

namespace tavrel::skin {

TDovDecoded ReadConfigLines(const std::string& app_dir, platform::MessageBoxes& boxes) {
  const std::string path = app_dir + "settings.cfg";
  if (!base::FileExists(path)) {
    boxes.Show(platform::Icon::Error, platform::Buttons::Ok,
               base::W("Файл settings.cfg на найден. Пожалуйста, переустановите приложение"));
    return {};
  }
  return DecodeConfig(base::ReadFilePrefix(path, kConfigFileSize));
}

std::string CutComment(std::string_view line) { return std::string(line.substr(0, line.find(';'))); }

bool ApplyConfiguration(const TDovDecoded& lines, SectionHandlers& handlers) {
  handlers.BeginConfiguration();
  for (const std::string& raw : lines) {
    const std::string line = CutComment(raw);
    if (line.empty()) continue;
    auto starts = [&](std::string_view prefix) { return line.starts_with(prefix); };
    if (starts("BUTTON")) handlers.ApplyButtonLine(line);
    if (starts("DATACENTER_")) handlers.ApplyBrowserAreaLine(line);
    if (starts("HEADER_")) handlers.ApplyHeaderLine(line);
    if (starts("BACKGROUND_")) handlers.ApplyBackgroundLine(line);
    if (starts("SEARCH_")) handlers.ApplySearchBoxLine(line);
    if (starts("MAINFORM_")) handlers.ApplyWindowSizeLine(line);
    if (starts("SKIN")) handlers.AddTextStyleLine(line);
    if (starts("START_")) handlers.ApplyStartLine(line);
    // "URL_" lines are accepted and mean nothing.
  }
  return !lines.empty();
}

std::string KeyText(std::string_view line, std::size_t length) {
  const std::size_t underscore = base::Pos("_", line);
  return base::LowerAscii(
      base::Copy(line, static_cast<long long>(underscore) + 1, static_cast<long long>(length)));
}

std::string KeyTextToEquals(std::string_view line) { return KeyText(line, base::Pos("=", line)); }

std::string ValueText(std::string_view line, std::size_t max_length) {
  return base::Copy(line, static_cast<long long>(base::Pos("=", line)) + 1, static_cast<long long>(max_length));
}

std::uint32_t ParseColour(std::string_view value) {
  // "$00" + BB + GG + RR, parsed as one hexadecimal number.
  const std::string hex = base::Copy(value, 5, 2) + base::Copy(value, 3, 2) + base::Copy(value, 1, 2);
  std::uint32_t colour = 0;
  // "$00" alone is a valid number, so a short or empty value is not an error.
  bool ok = true;
  for (char c : hex) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) ok = false;
    colour = colour * 16 + static_cast<std::uint32_t>(digit < 0 ? 0 : digit);
  }
  if (!ok) {
    // The report quotes what the author wrote, not the reordered number.
    throw base::ConvertError(base::ConvertError::Kind::Colour, std::string(value));
  }
  return colour;
}

void AddTextStyleLine(const std::string& line, std::vector<TDovSkin>& styles) {
  TDovSkin& style = styles.emplace_back();
  const auto equals = static_cast<long long>(base::Pos("=", line));
  const auto comma = static_cast<long long>(base::Pos(",", line));
  style.name = base::Trim(base::Copy(line, equals + 1, comma - equals - 1));
  std::string rest = base::Copy(line, comma + 1, static_cast<long long>(line.size()));
  const auto second = static_cast<long long>(base::Pos(",", rest));
  style.normal_css = base::Trim(base::Copy(rest, 1, second - 1));
  rest = base::Copy(rest, second + 1, static_cast<long long>(rest.size()));
  style.large_css = base::Trim(rest);
}

void ApplyStartLine(const std::string& line, std::uint16_t& start_button) {
  if (!base::Contains(KeyText(line, 99), "button")) return;
  const std::int32_t number = base::StrToInt(base::Trim(ValueText(line, 3)));
  start_button = static_cast<std::uint16_t>(number - 1);
}

}  // namespace tavrel::skin
