#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/timer.h"

// Live reload while a course is being written (tavrel --author): which files
// of the course ask for what, and one reload for a burst of writes.
namespace tavrel::shell {

enum class AuthorChange {
  None,  // a file the program writes itself, or one no page reads
  Page,  // anything under data\: the page, its templates, includes, styles
  Skin,  // settings.cfg or skin.dll
};

// What a change of the file at `relative_path` (inside the course folder,
// "/" or "\" between its parts, any letter case) asks for.
AuthorChange WhatChanged(std::string_view relative_path);

// Collects changes and acts once they settle: a burst of writes within
// kSettleMs gives one reload of each kind asked for.
class AuthorReload final {
 public:
  static constexpr int kSettleMs = 250;

  struct Deps {
    platform::Timers& timers;
    // Shows the current page again; new_skin after reload_skin put a new
    // skin on screen.
    std::function<void(bool new_skin)> reload_page;
    // Reads the skin again; true when the new one is on screen, the page
    // then shown again in it.
    std::function<bool()> reload_skin;
    // False while the start-up still reads the course: the reload waits.
    std::function<bool()> ready = {};
  };
  explicit AuthorReload(Deps deps);

  // From the folder watch.
  void FileChanged(std::string_view relative_path);

 private:
  void Settled();

  Deps d_;
  std::unique_ptr<platform::Timer> timer_;
  bool page_ = false;
  bool skin_ = false;
};

}  // namespace tavrel::shell
