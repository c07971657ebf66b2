#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/form.h"
#include "platform/volume_mixer.h"
#include "platform/window_system.h"
#include "shell/cur_doc.h"
#include "shell/media_service.h"

namespace tavrel::shell {

// --- The decisions, free of state ---

// Where a picture of 985 x 675 starts inside a panel of the given size so
// that its centre is the panel's: (-172, -97) for the 640 x 480 panel.
platform::Rect PictureRect(int panel_width, int panel_height);

// A volume value with both channels moved by step, each kept to 0..65535.
std::uint32_t VolumeRaised(std::uint32_t volume, std::uint16_t step);
std::uint32_t VolumeLowered(std::uint32_t volume, std::uint16_t step);

// The file of a medium: the application folder + "data\" + name. Nothing
// when the name climbs out of the course folder with "..", or leads out of
// it through a symbolic link: a medium is only ever read from inside it.
std::optional<std::string> MediaFile(std::string_view app_dir, std::string_view name);

// A key on the medium shown: plain Space pauses and resumes, Left and Right
// step back and forward, Home and End jump to the start and the end, Esc
// stops. An edit or a list keeps these keys for its text.
MediaCommand MediaCommandForKey(const platform::KeyStroke& key);

inline constexpr std::int64_t kMediaStepMs = 5000;

// Where a step or a jump leads, kept within the medium; a medium of unknown
// length (0) is only kept from going before its start.
std::int64_t PositionAfter(MediaCommand command, std::int64_t position, std::int64_t duration);

// The position line: a few pixels high along the whole bottom of the panel.
platform::Rect PositionLineRect(int panel_width, int panel_height);

// A click in the panel at (x, y): the place of the medium under it. The band
// that takes it is taller than the line, which a pointer would hardly hit;
// nothing above the band, nor for a medium of unknown length.
std::optional<std::int64_t> PositionAtClick(int x, int y, int panel_width, int panel_height,
                                            std::int64_t duration);

// The played part, on the panel's colour: black on a light panel, white on
// a dark one. The part still to play: a quarter of the way from the panel's
// colour to that, so that the line's whole length shows on an empty panel.
std::uint32_t PlayedColour(std::uint32_t panel);
std::uint32_t UnplayedColour(std::uint32_t panel);

// What a sound is called in the panel: its file's name, without folders.
std::string MediaTitle(std::string_view name);

// --- The part of the main window ---

// Sound and video in the panel `videocenter`, with the browser moved out of
// view meanwhile (ShowPage puts it back), and the volume of the default
// output device, which alone holds the volume and the mute state.
class Media final : public MediaService {
 public:
  struct Deps {
    platform::WindowSystem& windows;
    platform::VolumeMixer& volume;
    const std::string& app_dir;  // the application folder, as the platform gives it
    platform::Form& main_form;   // with `videocenter` and `datacenter`
    TCurDoc& cur_doc;
    std::uint32_t& saved_volume;  // SavedVolume
  };
  explicit Media(Deps deps);
  Media(const Media&) = delete;
  Media& operator=(const Media&) = delete;

  // Throws base::Error when the file cannot be opened; by then the browser
  // is out of view and the empty panel shown.
  void PlayMedia(const std::string& name) override;
  void StopMedia() override;
  void ToggleMute() override;
  void VolumeUp(std::uint16_t step) override;
  void VolumeDown(std::uint16_t step) override;
  bool MediumShown() const override;
  void MediaKey(MediaCommand command) override;

 private:
  platform::MediaPlayer* Player();
  void videocenterMouseDown(platform::MouseButton button, int x, int y);

  Deps d_;
  bool paused_ = false;
};

}  // namespace tavrel::shell
