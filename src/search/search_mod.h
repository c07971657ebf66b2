#pragma once

#include "platform/form.h"

namespace tavrel::search {

// Owner of the search operations; never shown.
class TForm3 final {
 public:
  TForm3() : form_("Form3") {}
  platform::Form& form() { return form_; }

 private:
  platform::Form form_;
};

}  // namespace tavrel::search
