#pragma once

#include <cstdint>

namespace tavrel::favourites {

// What the main window asks of the favourites.
class FavouritesService {
 public:
  virtual ~FavouritesService() = default;
  virtual void RenderFavorites() = 0;
  virtual void AddFavorite() = 0;
  virtual void DeleteFavorite(std::uint16_t index) = 0;
};

}  // namespace tavrel::favourites
