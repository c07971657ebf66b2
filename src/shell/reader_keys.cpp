#include "shell/reader_keys.h"

namespace tavrel::shell {

using platform::Key;

ReaderCommand CommandForKey(const platform::KeyStroke& k, KeyState state) {
  const bool plain = !k.ctrl && !k.alt;
  const bool ctrl_only = k.ctrl && !k.alt;
  const bool in_text = k.focus && (k.focus->kind() == platform::ControlKind::Edit ||
                                   k.focus->kind() == platform::ControlKind::ComboBox);
  switch (k.key) {
    case Key::Q:
      return ctrl_only && !k.shift ? ReaderCommand::Quit : ReaderCommand::None;
    case Key::Back:
      return ReaderCommand::Back;
    case Key::Forward:
      return ReaderCommand::Forward;
    case Key::Left:
      return k.alt && !k.ctrl && !k.shift ? ReaderCommand::Back : ReaderCommand::None;
    case Key::Right:
      return k.alt && !k.ctrl && !k.shift ? ReaderCommand::Forward : ReaderCommand::None;
    case Key::Backspace:
      if (!plain || in_text) return ReaderCommand::None;
      return k.shift ? ReaderCommand::Forward : ReaderCommand::Back;
    case Key::F:
      return ctrl_only && !k.shift ? ReaderCommand::Find : ReaderCommand::None;
    case Key::F3:
      if (!plain) return ReaderCommand::None;
      return k.shift ? ReaderCommand::FindPrevious : ReaderCommand::FindNext;
    case Key::Enter:
      if (!plain || !state.in_find_bar) return ReaderCommand::None;
      return k.shift ? ReaderCommand::FindPrevious : ReaderCommand::FindNext;
    case Key::Escape:
      return state.find_bar_open && plain && !k.shift ? ReaderCommand::CloseFind : ReaderCommand::None;
    case Key::Plus:
      return ctrl_only ? ReaderCommand::ZoomIn : ReaderCommand::None;
    case Key::Minus:
      return ctrl_only && !k.shift ? ReaderCommand::ZoomOut : ReaderCommand::None;
    case Key::Digit0:
      return ctrl_only && !k.shift ? ReaderCommand::ZoomReset : ReaderCommand::None;
    case Key::P:
      return ctrl_only && !k.shift ? ReaderCommand::Print : ReaderCommand::None;
    case Key::N:
      return ctrl_only && k.shift ? ReaderCommand::NightReading : ReaderCommand::None;
    case Key::F10:
      return plain && k.shift && !in_text ? ReaderCommand::PageMenu : ReaderCommand::None;
    case Key::Menu:
      // An edit or a list keeps its own menu.
      return plain && !k.shift && !in_text ? ReaderCommand::PageMenu : ReaderCommand::None;
    case Key::F1:
      return plain && !k.shift ? ReaderCommand::Help : ReaderCommand::None;
    case Key::Space:
    case Key::Home:
    case Key::End:
    case Key::Other:
      break;
  }
  return ReaderCommand::None;
}

}  // namespace tavrel::shell
