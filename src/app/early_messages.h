#pragma once

#include <string>

// What is wrong before a course is known: there is no course folder yet to
// name, and a terminal may be all there is.
namespace tavrel::app {

// Whether windows can be shown: a display to connect to, and a platform that
// puts windows on one (not "offscreen" or "minimal").
bool DisplayThere(int argc, char** argv);

class EarlyMessages final {
 public:
  explicit EarlyMessages(bool boxes) : boxes_(boxes) {}

  // On stderr, and in an error box where there is a display. `text` is
  // Windows-1251, with `name` in it as the system's bytes. `usage`: a wrong
  // option, for which stderr also points to --help.
  void Tell(const std::string& text, const std::string& name, bool usage = false) const;

 private:
  bool boxes_;
};

}  // namespace tavrel::app
