#pragma once

#include <cstddef>

#include "skin/skin_state.h"

namespace tavrel::shell {

// The operations of the main window that other subsystems provide: the
// favourites page and the skin buttons' actions. The program's own
// implementation grows with them; tests record the calls.
class Commands {
 public:
  virtual ~Commands() = default;
  virtual void RenderFavorites() = 0;
  virtual void RunButtonAction(const skin::TMBut& button, std::size_t index) = 0;
};

// Until the favourites page and the button actions exist.
class PendingCommands final : public Commands {
 public:
  void RenderFavorites() override {}
  void RunButtonAction(const skin::TMBut&, std::size_t) override {}
};

}  // namespace tavrel::shell
