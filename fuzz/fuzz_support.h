#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/message_box.h"
#include "platform/process.h"

// What every fuzz target shares: test doubles that never block, and a course
// folder of its own for the targets that read files.
namespace tavrel::fuzz {

// Thrown by the process double in place of ending the process.
struct Exited {
  int code;
};

// Answers every box with the same button and forgets it.
class QuietBoxes final : public platform::MessageBoxes {
 public:
  explicit QuietBoxes(platform::Answer answer = platform::Answer::Ok) : answer_(answer) {}
  platform::Answer Show(platform::Icon, platform::Buttons, const std::string&) override {
    ++shown;
    return answer_;
  }
  int shown = 0;

 private:
  platform::Answer answer_;
};

class ThrowingProcess final : public platform::Process {
 public:
  [[noreturn]] void Exit(int code) override { throw Exited{code}; }
};

// A fresh temporary folder for this process, removed at exit. Ends with "/".
const std::string& CourseFolder();

// Writes bytes to a file below the course folder ("/" separators), making
// the folders it needs; removes the file for a null view.
void WriteCourseFile(std::string_view relative, std::string_view bytes);

// Splits the input at every NUL byte into at most `parts` pieces (the last
// keeps any further NULs); missing pieces are empty.
std::vector<std::string_view> SplitInput(const std::uint8_t* data, std::size_t size, std::size_t parts);

}  // namespace tavrel::fuzz
