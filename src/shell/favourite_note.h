#pragma once

#include <memory>

#include "favourites/fav_store.h"
#include "favourites/favourites_service.h"
#include "platform/form.h"
#include "platform/timer.h"

namespace tavrel::shell {

// The favourites as the main window uses them, with a sign that an add
// took: "Добавлено в избранное" for two seconds over the bottom of the
// browser area, in the find bar's colours, read out by screen readers. The
// favourites' own messages (already there, no room) come as they always do,
// and then no note.
class FavouriteNote final : public favourites::FavouritesService {
 public:
  static constexpr int kShownMs = 2000;
  static constexpr int kWidth = 260;
  static constexpr int kHeight = 28;

  FavouriteNote(favourites::FavouritesService& favourites, const favourites::TFavFile& store)
      : favourites_(favourites), store_(store) {}

  // Adds the note's control, hidden, and its timer.
  void Attach(platform::Form& main_form, platform::Timers& timers);

  void RenderFavorites() override { favourites_.RenderFavorites(); }
  void AddFavorite() override;
  void DeleteFavorite(std::uint16_t index) override { favourites_.DeleteFavorite(index); }

  bool shown() const { return note_ && note_->visible(); }
  // The browser area has a new place (the skin read again): a note shown
  // goes over its new bottom.
  void BrowserMoved();

 private:
  std::size_t Count() const;
  void Place();
  void Show();
  void Hide();

  favourites::FavouritesService& favourites_;
  const favourites::TFavFile& store_;
  platform::Form* form_ = nullptr;
  platform::Control* note_ = nullptr;
  std::unique_ptr<platform::Timer> timer_;
};

}  // namespace tavrel::shell
