#pragma once

#include "platform/message_box.h"

namespace tavrel::platform::qt {

class QtMessageBoxes final : public MessageBoxes {
 public:
  Answer Show(Icon icon, Buttons buttons, const std::string& text) override;
};

}  // namespace tavrel::platform::qt
