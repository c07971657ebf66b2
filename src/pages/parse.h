#pragma once

#include "pages/prepare_page.h"
#include "platform/form.h"

namespace tavrel::pages {

// Owner of page preparation; never shown.
class TForm4 final {
 public:
  TForm4() : form_("Form4") {}
  platform::Form& form() { return form_; }

 private:
  platform::Form form_;
};

}  // namespace tavrel::pages
