#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/message_box.h"
#include "skin/config_file.h"
#include "skin/skin_state.h"

namespace tavrel::skin {

// The handlers of the configuration's sections. The pass routes each line by
// its prefix; the main window's handlers apply it at once.
class SectionHandlers {
 public:
  virtual ~SectionHandlers() = default;
  // Anchors the browser area to all four edges, before the first line.
  virtual void BeginConfiguration() = 0;
  virtual void ApplyButtonLine(const std::string& line) = 0;
  virtual void ApplyBrowserAreaLine(const std::string& line) = 0;
  virtual void ApplyHeaderLine(const std::string& line) = 0;
  virtual void ApplyBackgroundLine(const std::string& line) = 0;
  virtual void ApplySearchBoxLine(const std::string& line) = 0;
  virtual void ApplyWindowSizeLine(const std::string& line) = 0;
  virtual void AddTextStyleLine(const std::string& line) = 0;
  virtual void ApplyStartLine(const std::string& line) = 0;
};

// Reads app_dir + "settings.cfg" and decodes it. A missing file is reported
// and gives no lines; a file shorter than the format is an IoError.
TDovDecoded ReadConfigLines(const std::string& app_dir, platform::MessageBoxes& boxes);

// Everything from the first ";" on is a comment.
std::string CutComment(std::string_view line);

// Routes every line (comment cut, empty ones skipped) to the handler of each
// matching prefix, in file order. Returns whether there was any line.
bool ApplyConfiguration(const TDovDecoded& lines, SectionHandlers& handlers);

// The pieces every section reads a line by.
// Text after the first "_", at most `length` bytes, lower-cased (ASCII).
std::string KeyText(std::string_view line, std::size_t length);
// KeyText whose length is the 1-based position of the first "=" (0 if none).
std::string KeyTextToEquals(std::string_view line);
// The text after the first "=" (the whole line when there is none), cut.
std::string ValueText(std::string_view line, std::size_t max_length);
// RRGGBB to the platform colour 0x00BBGGRR; ConvertError when not hex.
std::uint32_t ParseColour(std::string_view value);

// The two handlers owned by the configuration itself.
void AddTextStyleLine(const std::string& line, std::vector<TDovSkin>& styles);
void ApplyStartLine(const std::string& line, std::uint16_t& start_button);

}  // namespace tavrel::skin
