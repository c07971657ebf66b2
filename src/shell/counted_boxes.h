#pragma once

#include <cstddef>
#include <string>

#include "platform/message_box.h"

namespace tavrel::shell {

// The platform's message boxes, counted, so that the show handler can tell
// whether the start-up has told the learner of anything.
class CountedMessageBoxes final : public platform::MessageBoxes {
 public:
  explicit CountedMessageBoxes(platform::MessageBoxes& boxes) : boxes_(boxes) {}

  platform::Answer Show(platform::Icon icon, platform::Buttons buttons, const std::string& text) override {
    ++shown_;
    ++open_;
    struct Closed {
      std::size_t& open;
      ~Closed() { --open; }
    } closed{open_};
    return boxes_.Show(icon, buttons, text);
  }
  std::size_t shown() const { return shown_; }
  // Boxes on screen now: each waits in an event loop of its own.
  std::size_t open() const { return open_; }

 private:
  platform::MessageBoxes& boxes_;
  std::size_t shown_ = 0;
  std::size_t open_ = 0;
};

}  // namespace tavrel::shell
