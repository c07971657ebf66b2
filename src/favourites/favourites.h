#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "favourites/fav_store.h"
#include "favourites/favourites_service.h"
#include "pages/patterns.h"
#include "platform/clock.h"
#include "platform/message_box.h"

namespace tavrel::favourites {

// Adding and deleting favourites, each followed by a full save of fav.dat
// and a new favourites page. Errors (a save or page that cannot be written)
// leave for the caller.
class Favourites final : public FavouritesService {
 public:
  struct Deps {
    platform::MessageBoxes& boxes;
    platform::Clock& clock;
    const std::string& app_dir;  // the application folder, as the platform gives it
    TFavFile& store;
    const pages::TDovTemplate& pattern;  // the favourites template
    const std::string& doc_path;         // CurDoc.doc_path
    const std::uint8_t& is_video;        // CurDoc.is_video
    std::function<void(const std::string& name)> show_page;
  };
  explicit Favourites(Deps deps) : d_(std::move(deps)) {}

  // Reads fav.dat into the store. A file that cannot be loaded (empty, cut
  // short, not to be opened for writing) is told of with its error, and the
  // start-up goes on with no favourites; its bytes are kept beside it before
  // the first save over it (KeepUnloadedFavorites).
  void LoadFavorites();

  void RenderFavorites() override;
  void AddFavorite() override;
  void DeleteFavorite(std::uint16_t index) override;

 private:
  void Save();

  Deps d_;
  bool keep_before_save_ = false;
};

}  // namespace tavrel::favourites
