#pragma once

#include <sys/types.h>

#include <string>

namespace tavrel::test_display {

// Starts an Xvfb of this process's own (1600 x 1200, 24 bits, as the test
// run's xvfb-run gives) and points DISPLAY at it, with a home and a runtime
// folder of the process's own, so that nothing a test starts (the program's
// single-instance socket, the web engine's profile, the learner's settings)
// meets another test's. The server ends with the process, and with it when
// the process is killed.
//
// Returns "" once DISPLAY names the new server, else why not: then the
// environment is left as it was, and a test that needs a display skips as
// before. Only the first call does anything.
std::string StartOwnDisplay();

// One more Xvfb, with a screen of another size ("1024x700x24"), for a test
// that needs one; DISPLAY is left as it is.
class OtherDisplay final {
 public:
  explicit OtherDisplay(const std::string& screen);
  ~OtherDisplay();
  OtherDisplay(const OtherDisplay&) = delete;
  OtherDisplay& operator=(const OtherDisplay&) = delete;

  // ":N", or "" when the server did not start.
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace tavrel::test_display
