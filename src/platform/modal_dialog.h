#pragma once

#include "platform/form.h"

namespace tavrel::platform {

/// Modal showing of an attached form.
class ModalDialogs {
 public:
  virtual ~ModalDialogs() = default;
  /// Shows the form above the program's other windows, which take no input
  /// meanwhile, and returns once the form has been hidden (its handlers end
  /// the dialog with Form::Hide). The form's show handler is not run here.
  virtual void ShowModal(Form& form) = 0;
};

}  // namespace tavrel::platform
