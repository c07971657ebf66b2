#pragma once

#include <string>

// Operations of the main window that its parts call on one another.
namespace tavrel::shell {

// The one way to show a content page.
class PageShower {
 public:
  virtual ~PageShower() = default;
  virtual void ShowPage(const std::string& name) = 0;
};

// The course's external programs.
class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // One of the games "memory", "paint", "puzzle", "differ".
  virtual void StartGame(const std::string& name) = 0;
  // A skin button's command line, as written.
  virtual void RunProgram(const std::string& command_line) = 0;
};

}  // namespace tavrel::shell
