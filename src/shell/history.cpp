#include "shell/history.h"

namespace tavrel::shell {

void History::Shown(const std::string& name) {
  if (going_) return;
  if (!entries_.empty()) {
    const std::string& now = entries_[current_];
    // The current page shown again (after a command, the settings, a
    // search's own redisplay) is no new entry.
    if (name == now || (name.find('#') == std::string::npos && now.substr(0, now.find('#')) == name)) return;
    entries_.resize(current_ + 1);
  }
  entries_.push_back(name);
  if (entries_.size() > kMaxEntries) entries_.erase(entries_.begin());
  current_ = entries_.size() - 1;
}

void History::Back() {
  if (entries_.empty()) return;
  // Under a medium the page of the current entry is out of view: that is
  // the one to go back to.
  if (d_.cur_doc.is_video) {
    Go(current_);
  } else if (current_ > 0) {
    Go(current_ - 1);
  }
}

void History::Forward() {
  if (!entries_.empty() && current_ + 1 < entries_.size()) Go(current_ + 1);
}

void History::Go(std::size_t index) {
  current_ = index;
  // A copy: the page shown may record itself while it is shown.
  const std::string name = entries_[index];
  going_ = true;
  try {
    d_.pages.ShowPage(name);
  } catch (...) {
    going_ = false;
    throw;
  }
  going_ = false;
}

}  // namespace tavrel::shell
