#pragma once

#include <functional>
#include <string>

#include "platform/form.h"

namespace tavrel::shell {

// The strip that offers, at the start, to go on where the learner stopped:
// along the bottom edge of the browser area, in the find bar's colours, its
// text read out by screen readers, with "Продолжить" and a close "x". It has the
// keyboard while it stands; it goes with either button, Esc, or any other
// step the learner takes.
class ContinueStrip final {
 public:
  struct Deps {
    platform::Form& main_form;
  };
  static constexpr int kHeight = 28;

  explicit ContinueStrip(Deps deps) : d_(deps) {}
  ContinueStrip(const ContinueStrip&) = delete;
  ContinueStrip& operator=(const ContinueStrip&) = delete;

  // Adds the strip's controls, hidden, above those of the window's design.
  void Attach();

  // "Продолжить чтение: «TITLE»"; `go` runs on "Продолжить" after the strip
  // has gone.
  void Offer(const std::string& title, std::function<void()> go);
  void Continue();
  // The keyboard to "Продолжить" while the strip stands.
  void TakeKeyboard();
  // The keyboard goes back to the page.
  void Close();
  bool open() const { return open_; }
  // The control is one of the strip's.
  bool Holds(const platform::Control* control) const;
  // The browser area has a new place (the skin read again): an open strip
  // goes along its new bottom edge.
  void BrowserMoved();

 private:
  void Place();

  Deps d_;
  platform::Control* bar_ = nullptr;
  platform::Control* text_ = nullptr;
  platform::Control* go_ = nullptr;
  platform::Control* close_ = nullptr;
  std::function<void()> go_action_;
  bool open_ = false;
};

}  // namespace tavrel::shell
