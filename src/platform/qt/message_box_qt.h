#pragma once

#include <QString>
#include <string>
#include <utility>

#include "platform/message_box.h"

namespace tavrel::platform::qt {

class QtMessageBoxes final : public MessageBoxes {
 public:
  // system_folder: the application folder as the system spells it; where a
  // text holds it, it is shown so, the rest of the text being Windows-1251.
  explicit QtMessageBoxes(std::string system_folder = {}) : system_folder_(std::move(system_folder)) {}
  Answer Show(Icon icon, Buttons buttons, const std::string& text) override;

  // The text as the box shows it.
  QString DisplayText(const std::string& text) const;

 private:
  std::string system_folder_;
};

}  // namespace tavrel::platform::qt
