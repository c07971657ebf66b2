#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "check_findings.h"
#include "platform/form.h"
#include "skin/button_definitions.h"
#include "skin/main_form_config.h"
#include "skin/skin_state.h"

// The part of tavrel-tool check that sees the main window as the program
// lays it out: each finding names the settings.cfg line and field.
namespace tavrel::tool {

// A line of settings.cfg that a section took, comment cut.
struct TakenLine {
  std::size_t number = 0;
  std::string text;  // Windows-1251
  std::string section;
};

// The key as the author wrote it, for naming a line: "BUTTON3",
// "BACKGROUND_colour".
std::string KeyOfLine(const std::string& line);

// One BUTTON line's fields as the program reads them: a fault the program
// reports (naming the field), and alignments it does not know. `boxes` are
// the texts the handler showed for the line.
void CheckButtonFields(const TakenLine& line, std::size_t number, const skin::ParsedButton& parsed,
                       const std::vector<std::string>& boxes, Findings& out);

// After the configuration pass: runs the layout pass on the form and tells
// what of the window does not come out as the lines say: a window under its
// minimum size, buttons and the search box outside the window and buttons
// over each other, as it opens, at its minimum size and on the smallest
// screen, button pictures of another size than the button, and frame pieces
// that leave part of their frame to the window's colour.
void CheckLayout(platform::Form& form, skin::SkinState& state, skin::MainFormConfig& config,
                 const std::vector<TakenLine>& lines, Findings& out);

}  // namespace tavrel::tool
