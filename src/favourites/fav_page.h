#pragma once

#include <functional>
#include <string>

#include "favourites/fav_store.h"
#include "pages/patterns.h"

namespace tavrel::favourites {

// The one line of data\fav.tmp, without its line end: the template's prefix,
// then one row per occupied record whose page exists, even and odd by the
// record number. Each row's pieces get "delete=" + the record number at their
// first "delete=" (any letter case).
std::string FavouritesPageText(const TFavFile& store, const pages::TDovTemplate& pattern,
                               const std::function<bool(const std::string& page_path)>& page_exists);

// Writes that page, with CR LF, to app_dir + "data\fav.tmp"; pages are looked
// for under app_dir + "data\". An IoError when it cannot be written.
void RenderFavorites(const std::string& app_dir, const TFavFile& store, const pages::TDovTemplate& pattern);

}  // namespace tavrel::favourites
