#pragma once

#include "platform/form.h"

namespace tavrel::shell {

// What a key of a reader of pages asks for. None leaves the key to the
// control that has the focus.
enum class ReaderCommand {
  None,
  Quit,          // Ctrl+Q: as the close icon
  Back,          // Alt+Left, Backspace, the mouse's back button
  Forward,       // Alt+Right, Shift+Backspace, the mouse's forward button
  Find,          // Ctrl+F: open the find bar
  FindNext,      // F3; Enter in the find bar
  FindPrevious,  // Shift+F3; Shift+Enter in the find bar
  CloseFind,     // Esc while the find bar is open
  ZoomIn,        // Ctrl+plus, Ctrl+wheel up
  ZoomOut,       // Ctrl+minus, Ctrl+wheel down
  ZoomReset,     // Ctrl+0
  Print,         // Ctrl+P
  Help,          // F1
  NightReading,  // Ctrl+Shift+N: night reading on or off
  PageMenu,      // the Menu key, Shift+F10: the page's menu
};

struct KeyState {
  bool find_bar_open = false;
  // The focus is in the find bar's text.
  bool in_find_bar = false;
};

// The keys every reader of pages knows. Backspace goes back only where it
// edits no text (no edit or list has the focus, nor a text field of the page,
// which the page keeps for itself).
ReaderCommand CommandForKey(const platform::KeyStroke& key, KeyState state);

}  // namespace tavrel::shell
