#pragma once

#include <cstdint>
#include <string>

// What the main window reaches in other subsystems: the favourites, the
// search, sound and video, and the settings dialog. Each comes with its own
// work; until then the Pending* ones stand in, and tests record the calls.
namespace tavrel::shell {

class FavouritesService {
 public:
  virtual ~FavouritesService() = default;
  virtual void RenderFavorites() = 0;
  virtual void AddFavorite() = 0;
  virtual void DeleteFavorite(std::uint16_t index) = 0;
};

class SearchService {
 public:
  virtual ~SearchService() = default;
  // The query is the text of the search box.
  virtual void RunSearch() = 0;
};

class MediaService {
 public:
  virtual ~MediaService() = default;
  virtual void PlayMedia(const std::string& name) = 0;
  virtual void StopMedia() = 0;
  virtual void ToggleMute() = 0;
  virtual void VolumeUp(std::uint16_t step) = 0;
  virtual void VolumeDown(std::uint16_t step) = 0;
};

class SettingsService {
 public:
  virtual ~SettingsService() = default;
  // The settings dialog, modal.
  virtual void ShowSettings() = 0;
};

class PendingFavourites final : public FavouritesService {
 public:
  void RenderFavorites() override {}
  void AddFavorite() override {}
  void DeleteFavorite(std::uint16_t) override {}
};

class PendingSearch final : public SearchService {
 public:
  void RunSearch() override {}
};

class PendingMedia final : public MediaService {
 public:
  void PlayMedia(const std::string&) override {}
  void StopMedia() override {}
  void ToggleMute() override {}
  void VolumeUp(std::uint16_t) override {}
  void VolumeDown(std::uint16_t) override {}
};

class PendingSettings final : public SettingsService {
 public:
  void ShowSettings() override {}
};

// The services handed to the main window.
struct Services {
  FavouritesService& favourites;
  SearchService& search;
  MediaService& media;
  SettingsService& settings;
};

}  // namespace tavrel::shell
