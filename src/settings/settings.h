#pragma once

#include "platform/form.h"

namespace tavrel::settings {

// The settings dialog: text size and style.
class Tsett final {
 public:
  Tsett() : form_("sett") { form_.SetTitle("Tavrel"); }
  platform::Form& form() { return form_; }

 private:
  platform::Form form_;
};

}  // namespace tavrel::settings
