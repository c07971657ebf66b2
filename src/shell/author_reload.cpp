#include "shell/author_reload.h"

#include <string>
#include <utility>

#include "base/file.h"

namespace tavrel::shell {
namespace {

std::string Normal(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    if (c == '\\') c = '/';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // "a//b" and a leading "/" name the same file as "a/b".
    if (c == '/' && (out.empty() || out.back() == '/')) continue;
    out += c;
  }
  return out;
}

// What the program writes under data\ itself: reloading for them would
// prepare the page again without end.
bool WrittenByProgram(std::string_view name) {
  return name == "tmp.html" || name == "vorna_search.tmp" || name == "fav.tmp";
}

}  // namespace

AuthorChange WhatChanged(std::string_view relative_path) {
  const std::string path = Normal(relative_path);
  if (path == "settings.cfg" || path == "skin.dll") return AuthorChange::Skin;
  if (!path.starts_with("data/")) return AuthorChange::None;
  const std::string_view rest = std::string_view(path).substr(5);
  const std::size_t slash = relative_path.find_last_of("/\\");
  const std::string_view name = relative_path.substr(slash == std::string_view::npos ? 0 : slash + 1);
  // The atomic writes' temporary files end in a rename the watch sees too.
  if (WrittenByProgram(rest) || base::IsOurTempName(name)) return AuthorChange::None;
  return AuthorChange::Page;
}

AuthorReload::AuthorReload(Deps deps) : d_(std::move(deps)) {
  timer_ = d_.timers.Create(kSettleMs, [this] { Settled(); });
}

void AuthorReload::FileChanged(std::string_view relative_path) {
  switch (WhatChanged(relative_path)) {
    case AuthorChange::None:
      return;
    case AuthorChange::Page:
      page_ = true;
      break;
    case AuthorChange::Skin:
      skin_ = true;
      break;
  }
  // Not restarted by later changes: a steady stream still shows every
  // kSettleMs.
  if (!timer_->IsActive()) timer_->Start();
}

void AuthorReload::Settled() {
  // Left running: asked again in kSettleMs.
  if (d_.ready && !d_.ready()) return;
  timer_->Stop();
  const bool skin = std::exchange(skin_, false);
  const bool page = std::exchange(page_, false);
  const bool new_skin = skin && d_.reload_skin && d_.reload_skin();
  if ((page || new_skin) && d_.reload_page) d_.reload_page(new_skin);
}

}  // namespace tavrel::shell
