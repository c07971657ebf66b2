#include "favourites/favourites.h"

#include "base/cp1251.h"
#include "base/error.h"
#include "favourites/fav_page.h"
#include "favourites/title_lookup.h"

namespace tavrel::favourites {

void Favourites::LoadFavorites() {
  try {
    favourites::LoadFavorites(d_.app_dir, d_.store);
  } catch (const base::IoError& error) {
    // The store stays empty: a damaged list must not end the start-up, nor
    // be lost when the learner's first new favourite is saved.
    keep_before_save_ = true;
    d_.boxes.Show(platform::Icon::Error, platform::Buttons::Ok, error.what());
  }
}

void Favourites::Save() {
  if (keep_before_save_) {
    KeepUnloadedFavorites(d_.app_dir);
    keep_before_save_ = false;
  }
  SaveFavorites(d_.app_dir, d_.store);
}

void Favourites::RenderFavorites() { favourites::RenderFavorites(d_.app_dir, d_.store, d_.pattern); }

void Favourites::AddFavorite() {
  const std::string doc = d_.doc_path;
  for (std::size_t k = 0; k < kFavRecords; ++k) {
    if (d_.store.PagePath(k) != doc) continue;
    // Only OK ends the add; a box closed otherwise lets the test go on.
    if (d_.boxes.Show(platform::Icon::Information, platform::Buttons::Ok,
                      base::W("Данная страница уже добавлена в избранное")) == platform::Answer::Ok) {
      return;
    }
  }

  std::size_t free = kFavCapacity;
  for (std::size_t k = 0; k < kFavCapacity; ++k) {
    if (d_.store.IsFree(k)) {
      free = k;
      break;
    }
  }
  if (free == kFavCapacity) {
    d_.boxes.Show(platform::Icon::Information, platform::Buttons::Ok,
                  base::W("Невозможно добавить более 100 закладок. Удалите ненужные."));
  } else {
    d_.store.SetPagePath(free, doc);
    d_.store.SetAddedAt(free, AddedAtText(d_.clock.Now()));
    d_.store.SetVideoFlag(free, d_.is_video != 0 ? 1 : 0);
    d_.store.SetTitle(free, "");
    // A page that cannot be opened keeps its record, untitled.
    d_.store.SetTitle(free, LookUpTitle(d_.app_dir + "data\\" + d_.store.PagePath(free)));
  }

  Save();
  RenderFavorites();
  d_.show_page(doc);
}

void Favourites::DeleteFavorite(std::uint16_t index) {
  // Only a hand-made link carries a number beyond the block.
  if (!DeleteRecord(d_.store, index)) return;
  Save();
  RenderFavorites();
}

}  // namespace tavrel::favourites
