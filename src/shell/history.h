#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "shell/cur_doc.h"
#include "shell/ports.h"

namespace tavrel::shell {

// The pages shown, for going back and forward as a reader of pages does.
// Each entry is a page name with its fragment, as ShowPage was given it after
// the "\data\" part; media and game pages never reach it. Going back or
// forward shows the entry through ShowPage again, so the page is prepared
// anew from its files. In memory only.
class History final {
 public:
  struct Deps {
    PageShower& pages;
    const TCurDoc& cur_doc;  // a medium playing: back shows its page again
  };
  static constexpr std::size_t kMaxEntries = 300;

  explicit History(Deps deps) : d_(deps) {}

  // A page ShowPage has prepared and shown.
  void Shown(const std::string& name_with_fragment);

  void Back();
  void Forward();
  // Whether Back or Forward would show a page.
  bool CanGoBack() const { return !entries_.empty() && (d_.cur_doc.is_video || current_ > 0); }
  bool CanGoForward() const { return current_ + 1 < entries_.size(); }

  const std::vector<std::string>& entries() const { return entries_; }
  std::size_t current() const { return current_; }

 private:
  void Go(std::size_t index);

  Deps d_;
  std::vector<std::string> entries_;
  std::size_t current_ = 0;
  bool going_ = false;  // the ShowPage of Back or Forward is under way
};

}  // namespace tavrel::shell
