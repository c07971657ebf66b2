#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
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
  void AddFavorite() override { Record("add favourite"); }
  void DeleteFavorite(std::uint16_t i) override { Record("delete favourite " + std::to_string(i)); }
  // The search reads its query from the search box: the log shows what it found.
  void RunSearch() override { Record(query ? "search " + base::ToUtf8(query()) : std::string("search")); }
  void PlayMedia(const std::string& name) override { Record("play " + name); }
  void StopMedia() override { Record("stop media"); }
  void ToggleMute() override { Record("mute"); }
  void VolumeUp(std::uint16_t step) override { Record("volume up " + std::to_string(step)); }
  void VolumeDown(std::uint16_t step) override { Record("volume down " + std::to_string(step)); }
  void ShowSettings() override { Record("settings"); }
  Services services() { return {*this, *this, *this, *this}; }

  std::function<std::string()> query;
  // Every action but the favourites page fails, as a broken service would.
  bool throw_in_action = false;

 private:
  void Record(const std::string& entry) {
    log_.push_back(entry);
    if (throw_in_action) throw std::runtime_error("broken button");
  }
  fakes::Log& log_;
};

}  // namespace tavrel::shell
