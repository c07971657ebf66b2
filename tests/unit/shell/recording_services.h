#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/cp1251.h"
#include "fakes.h"
#include "shell/services.h"

namespace tavrel::shell {

// Every service the main window reaches, recording into the shared log.
class RecordingServices final : public favourites::FavouritesService,
                                public search::SearchService,
                                public MediaService,
                                public settings::SettingsService {
 public:
  explicit RecordingServices(fakes::Log& log) : log_(log) {}
  void RenderFavorites() override { log_.push_back("render favourites"); }
  void AddFavorite() override { log_.push_back("add favourite"); }
  void DeleteFavorite(std::uint16_t i) override { log_.push_back("delete favourite " + std::to_string(i)); }
  // The search reads its query from the search box: the log shows what it found.
  void RunSearch() override { log_.push_back("search " + base::ToUtf8(query ? query() : std::string())); }
  void PlayMedia(const std::string& name) override { log_.push_back("play " + name); }
  void StopMedia() override { log_.push_back("stop media"); }
  void ToggleMute() override { log_.push_back("mute"); }
  void VolumeUp(std::uint16_t step) override { log_.push_back("volume up " + std::to_string(step)); }
  void VolumeDown(std::uint16_t step) override { log_.push_back("volume down " + std::to_string(step)); }
  void ShowSettings() override { log_.push_back("settings"); }
  Services services() { return {*this, *this, *this, *this}; }

  std::function<std::string()> query;

 private:
  fakes::Log& log_;
};

}  // namespace tavrel::shell
