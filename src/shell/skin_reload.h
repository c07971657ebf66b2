#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/picture.h"
#include "platform/window_system.h"
#include "skin/button_definitions.h"
#include "skin/skin_state.h"

// The skin and layout read again while a course is being written (tavrel
// --author): settings.cfg and skin.dll as a start reads them, onto the window
// that is on screen, or, where a start would end, the old skin kept and the
// author told why.
namespace tavrel::shell {

// What would end a start with the course's files as they are now.
struct SkinFault {
  std::string file;       // "settings.cfg" or "skin.dll"
  std::size_t line = 0;   // in the decoded settings.cfg, from 1; 0 for none
  std::string key;        // the line's key as written: "MAINFORM_width", "BUTTON3"
  std::size_t field = 0;  // of a BUTTON line, from 1; 0 for none
  std::string text;       // Windows-1251: the start-up's own message
};

// The main window as a start lays it out, on a form of its own that no view
// shows: the design, skin.dll, every line of settings.cfg, the layout pass.
struct SkinTrial {
  std::unique_ptr<platform::Form> form;
  skin::SkinState state;  // ButtonImages are form's
  std::optional<SkinFault> fault;
  // Lines for the author's terminal (UTF-8) on what a start shows otherwise
  // than the lines say, without ending: a picture skin.dll lacks.
  std::vector<std::string> notes;
};
SkinTrial TrySkin(const std::string& app_dir, platform::ImageDecoder& decoder);

// The fault as the author reads it on screen (Windows-1251) and on the
// terminal (UTF-8).
std::string FaultNote(const SkinFault& fault);
std::string FaultLine(const SkinFault& fault);

class SkinReload final {
 public:
  struct Deps {
    platform::Form& main_form;
    skin::SkinState& skin;
    platform::WindowSystem& windows;
    platform::ImageDecoder& images;
    const std::string& app_dir;
    std::uint8_t& window_normal;                               // WindowNormal
    std::uint16_t (&restore_bounds)[4];                        // RestoreBounds
    skin::ButtonAttacher attach_button;                        // the handlers of a new skin button
    std::function<void(const std::string& utf8)> tell_author;  // a line for the terminal
    std::function<void()> laid_out;  // the new layout on screen: what stands over the page follows it
  };
  explicit SkinReload(Deps deps) : d_(std::move(deps)) {}

  // True when the new skin is on screen; false when the old one stays, with
  // the fault shown over the browser area until a reload succeeds.
  bool Reload();

  // The skin as a start would make it, onto the main window: the window
  // keeps its place on screen, takes the configured size (within the work
  // area; a maximised one stays maximised), and its controls the new layout.
  void Apply(SkinTrial& trial);

  const platform::Control* note() const { return note_; }

 private:
  void ShowFault(const SkinFault& fault);

  Deps d_;
  platform::Control* note_ = nullptr;
};

}  // namespace tavrel::shell
