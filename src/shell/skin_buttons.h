#pragma once

#include <cstdint>

#include "platform/form.h"
#include "platform/timer.h"
#include "shell/ports.h"
#include "shell/services.h"
#include "skin/skin_state.h"

namespace tavrel::shell {

// The skin buttons at run time: their three pictures by the pointer's
// movement through each button's edge band, and the click's action.
class SkinButtons final {
 public:
  struct Deps {
    platform::Form& main_form;
    skin::SkinState& skin;
    Services services;
    PageShower& pages;
    ProgramStarter& programs;
    platform::Timer& volume_upper;
    platform::Timer& volume_downer;
    std::uint16_t& last_x;  // LastButtonX
    std::uint16_t& last_y;  // LastButtonY
  };
  explicit SkinButtons(Deps deps) : d_(deps) {}

  // The shared handlers of every button control; errors are dropped.
  void testbuttonMouseDown(platform::Control& sender);
  void testbuttonMouseUp(platform::Control& sender);
  void testbuttonMouseMove(platform::Control& sender, int x, int y);
  void testbuttonClick(platform::Control& sender);

  // Attaches the four handlers to a button's control.
  void Attach(platform::Control& control);

 private:
  const skin::TMBut* ButtonOf(const platform::Control& sender) const;
  void RunAction(const skin::TMBut& button);

  Deps d_;
};

}  // namespace tavrel::shell
