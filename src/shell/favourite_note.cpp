#include "shell/favourite_note.h"

#include <algorithm>

#include "base/cp1251.h"
#include "shell/medium_shift.h"

namespace tavrel::shell {

namespace {

constexpr int kAboveBottom = 40;  // clear of the find bar and the strip

}  // namespace

void FavouriteNote::Attach(platform::Form& main_form, platform::Timers& timers) {
  if (note_) return;
  form_ = &main_form;
  note_ = &main_form.Add("favourite_note", platform::ControlKind::Notice);
  note_->SetVisible(false);
  note_->SetText(base::W("Добавлено в избранное"));
  note_->SetAccessible(note_->text(), false);
  timer_ = timers.Create(kShownMs, [this] { Hide(); });
}

void FavouriteNote::AddFavorite() {
  const std::size_t before = Count();
  try {
    favourites_.AddFavorite();
  } catch (...) {
    // Stored all the same (the page shown again after it failed).
    if (Count() > before) Show();
    throw;
  }
  if (Count() > before) Show();
}

std::size_t FavouriteNote::Count() const {
  std::size_t count = 0;
  for (std::size_t k = 0; k < favourites::kFavCapacity; ++k) count += store_.IsFree(k) ? 0 : 1;
  return count;
}

void FavouriteNote::BrowserMoved() {
  if (shown()) Place();
}

void FavouriteNote::Place() {
  const platform::Control* browser = form_->Find("datacenter");
  const platform::Control* searcher = form_->Find("searcher");
  const platform::Rect area =
      browser ? BrowserOnScreen(browser->bounds()) : platform::Rect{0, 0, form_->width(), form_->height()};
  const int left = area.left;
  note_->SetBounds({left + std::max((area.width - kWidth) / 2, 0),
                    area.top + std::max(area.height - kAboveBottom - kHeight, 0), std::min(kWidth, area.width),
                    kHeight});
  note_->SetAnchors(platform::kAnchorBottom);
  note_->SetColor(searcher ? searcher->color() : std::nullopt);
  note_->SetFont(searcher ? searcher->font() : std::nullopt);
}

void FavouriteNote::Show() {
  if (!note_ || !form_) return;
  Place();
  // Shown anew, so a screen reader reads it again after a second add.
  note_->SetVisible(false);
  note_->SetVisible(true);
  timer_->Stop();
  timer_->Start();
}

void FavouriteNote::Hide() {
  if (timer_) timer_->Stop();
  if (note_) note_->SetVisible(false);
}

}  // namespace tavrel::shell
