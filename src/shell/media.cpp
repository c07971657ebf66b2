#include "shell/media.h"

#include <algorithm>

#include "base/cp1251.h"
#include "base/error.h"
#include "base/message_text.h"
#include "base/path.h"

namespace tavrel::shell {
namespace {

constexpr int kPictureWidth = 985;
constexpr int kPictureHeight = 675;
constexpr int kOutOfView = 2000;
constexpr std::uint32_t kFull = 65535;

std::uint32_t Channels(std::uint32_t left, std::uint32_t right) { return left | (right << 16); }

}  // namespace

platform::Rect PictureRect(int panel_width, int panel_height) {
  // Integer division truncates toward zero, as the offsets must.
  return {(panel_width - kPictureWidth) / 2, (panel_height - kPictureHeight) / 2, kPictureWidth,
          kPictureHeight};
}

std::uint32_t VolumeRaised(std::uint32_t volume, std::uint16_t step) {
  const auto up = [step](std::uint32_t channel) { return std::min(channel + step, kFull); };
  return Channels(up(volume & 0xFFFF), up(volume >> 16));
}

std::uint32_t VolumeLowered(std::uint32_t volume, std::uint16_t step) {
  const auto down = [step](std::uint32_t channel) { return channel > step ? channel - step : 0u; };
  return Channels(down(volume & 0xFFFF), down(volume >> 16));
}

std::optional<std::string> MediaFile(std::string_view app_dir, std::string_view name) {
  const std::string relative = "data\\" + std::string(name);
  int depth = 0;
  std::size_t start = 0;
  while (start <= relative.size()) {
    const std::size_t end = std::min(relative.find_first_of("\\/", start), relative.size());
    const std::string_view part = std::string_view(relative).substr(start, end - start);
    if (part == "..") {
      if (--depth < 0) return std::nullopt;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = end + 1;
  }
  std::string file = std::string(app_dir) + relative;
  // A link out of the course, or a name through one, is no medium of it.
  if (base::FileExists(file) && !base::LiesInside(app_dir, file)) return std::nullopt;
  return file;
}

platform::MediaPlayer* Media::Player() {
  platform::Control* video = w_->main_form.Find("videocenter");
  return video ? d_.windows.MediaPlayerFor(*video) : nullptr;
}

void Media::PlayMedia(const std::string& name) {
  if (!w_) return;
  StopMedia();
  platform::Control* video = w_->main_form.Find("videocenter");
  if (!video) return;
  const platform::Rect picture = PictureRect(video->width(), video->height());
  if (platform::Control* browser = w_->main_form.Find("datacenter");
      browser && browser->left() < kOutOfView) {
    browser->SetLeft(browser->left() + kOutOfView);
  }
  video->SetVisible(true);

  const std::optional<std::string> file = MediaFile(d_.app_dir, name);
  platform::MediaPlayer* player = d_.windows.MediaPlayerFor(*video);
  if (!file || !player || !player->Open(base::NativePath(*file))) {
    throw base::Error(base::W("Не удалось открыть файл ") +
                      base::CutPathForMessage(base::DisplayPath(file.value_or(name))));
  }
  player->SetDisplayRect(picture);
  player->Play();
  w_->cur_doc.doc_path = name;
  w_->cur_doc.is_video = 1;
}

void Media::StopMedia() {
  if (!w_) return;
  if (platform::MediaPlayer* player = Player()) player->Close();
}

// Failures of the device are ignored: no device, no change, no word.
void Media::VolumeUp(std::uint16_t step) {
  if (const std::optional<std::uint32_t> volume = d_.volume.GetVolume()) {
    d_.volume.SetVolume(VolumeRaised(*volume, step));
  }
}

void Media::VolumeDown(std::uint16_t step) {
  if (const std::optional<std::uint32_t> volume = d_.volume.GetVolume()) {
    d_.volume.SetVolume(VolumeLowered(*volume, step));
  }
}

void Media::ToggleMute() {
  if (!w_) return;
  const std::optional<std::uint32_t> volume = d_.volume.GetVolume();
  if (!volume) return;
  if (*volume != 0) {
    w_->saved_volume = *volume;
    d_.volume.SetVolume(0);
  } else {
    d_.volume.SetVolume(w_->saved_volume);
  }
}

}  // namespace tavrel::shell
