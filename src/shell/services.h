#pragma once

#include "favourites/favourites_service.h"
#include "search/search_service.h"
#include "settings/settings_service.h"
#include "shell/media_service.h"

namespace tavrel::shell {

// The services handed to the main window; each is declared where it is
// implemented.
struct Services {
  favourites::FavouritesService& favourites;
  search::SearchService& search;
  MediaService& media;
  settings::SettingsService& settings;
};

}  // namespace tavrel::shell
