#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/form.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "skin/skin_state.h"

// The skin buttons' "BUTTON" lines: each one becomes a TMBut record and an
// image control on the main window.
namespace tavrel::skin {

// Gives a new skin button's control the pointer handlers every button shares.
using ButtonAttacher = std::function<void(platform::Control&)>;

// The action words; a word's index is the code stored in TMBut::action.
inline constexpr std::array<std::string_view, 15> kButtonActions = {
    "exit",   "mute",          "volumeup",       "volumedown", "copyright", "update", "prefs", "help",
    "search", "favorites_add", "favorites_show", "html",       "avi",       "wave",   "soft"};

// TMBut::halign and TMBut::valign values.
inline constexpr std::uint8_t kAlignNone = 0;
inline constexpr std::uint8_t kAlignTop = 1;
inline constexpr std::uint8_t kAlignBottom = 2;
inline constexpr std::uint8_t kAlignLeft = 3;
inline constexpr std::uint8_t kAlignRight = 4;
inline constexpr std::uint8_t kAlignBoth = 6;

inline constexpr std::size_t kButtonDefinitionLength = 999;

enum class ButtonFault { Kind, Action, Definition };

struct ParsedButton {
  TMBut button;
  // The four picture fields as written, as far as the reading got.
  std::vector<std::string> picture_names;
  std::vector<ButtonFault> faults;  // in the order met; Definition ends the reading
  // Every field read, in order, as written; nothing for one that has no ","
  // after it. After a Definition fault the last one is the field that failed.
  std::vector<std::optional<std::string>> fields;
};

// Reads the fields of one line into a record. A kind or action that is not
// known is a fault and reading goes on; a field that fails to parse ends the
// reading, the record keeping what it got.
ParsedButton ParseButtonLine(std::string_view line, const std::string& app_dir, const TDovImages& images);

// The message of a fault of button number (1-based), Windows-1251.
std::string ButtonFaultMessage(ButtonFault fault, std::size_t number);

// Button index's image control on the form: sized by the record, showing its
// normal picture, placed and anchored by its alignments. Its top is left to
// the layout pass.
platform::Control& CreateButtonImage(platform::Form& form, const TMBut& button, std::size_t index);

struct ButtonTarget {
  platform::Form& form;
  SkinState& state;
  platform::MessageBoxes& boxes;
  platform::Process& process;
  const std::string& app_dir;
  const ButtonAttacher& attach;
};

// Appends the line's record to Buttons and its control to ButtonImages,
// reporting faults; OK on a report ends the process with exit code 1.
void ApplyButtonLine(const std::string& line, ButtonTarget target);

}  // namespace tavrel::skin
