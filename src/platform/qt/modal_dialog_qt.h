#pragma once

#include "platform/modal_dialog.h"

namespace tavrel::platform::qt {

class QtWindowSystem;

// Runs a nested event loop while the form is shown, with the form's window
// application-modal, as a Windows modal form does.
class QtModalDialogs final : public ModalDialogs {
 public:
  explicit QtModalDialogs(QtWindowSystem& windows) : windows_(windows) {}
  void ShowModal(Form& form) override;

 private:
  QtWindowSystem& windows_;
};

}  // namespace tavrel::platform::qt
