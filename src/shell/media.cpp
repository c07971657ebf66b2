#include "shell/media.h"

#include <algorithm>

#include "base/cp1251.h"
#include "base/error.h"
#include "base/message_text.h"
#include "base/path.h"
#include "shell/medium_shift.h"

namespace tavrel::shell {
namespace {

constexpr int kPictureWidth = 985;
constexpr int kPictureHeight = 675;
constexpr std::uint32_t kFull = 65535;

constexpr int kLineHeight = 4;
constexpr int kLineClickBand = 16;
constexpr std::uint32_t kWhite = 0xFFFFFF;

std::uint32_t Channels(std::uint32_t left, std::uint32_t right) { return left | (right << 16); }

}  // namespace

platform::Rect PictureRect(int panel_width, int panel_height) {
  // Integer division truncates toward zero, as the offsets must.
  return {(panel_width - kPictureWidth) / 2, (panel_height - kPictureHeight) / 2, kPictureWidth, kPictureHeight};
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

MediaCommand MediaCommandForKey(const platform::KeyStroke& k) {
  if (k.ctrl || k.alt || k.shift) return MediaCommand::None;
  if (k.focus &&
      (k.focus->kind() == platform::ControlKind::Edit || k.focus->kind() == platform::ControlKind::ComboBox)) {
    return MediaCommand::None;
  }
  switch (k.key) {
    case platform::Key::Space:
      return MediaCommand::PauseResume;
    case platform::Key::Left:
      return MediaCommand::Back;
    case platform::Key::Right:
      return MediaCommand::Forward;
    case platform::Key::Home:
      return MediaCommand::ToStart;
    case platform::Key::End:
      return MediaCommand::ToEnd;
    case platform::Key::Escape:
      return MediaCommand::Stop;
    default:
      return MediaCommand::None;
  }
}

std::int64_t PositionAfter(MediaCommand command, std::int64_t position, std::int64_t duration) {
  std::int64_t to = position;
  switch (command) {
    case MediaCommand::Back:
      to = position - kMediaStepMs;
      break;
    case MediaCommand::Forward:
      to = position + kMediaStepMs;
      break;
    case MediaCommand::ToStart:
      to = 0;
      break;
    case MediaCommand::ToEnd:
      to = duration > 0 ? duration : position;
      break;
    default:
      break;
  }
  if (duration > 0) to = std::min(to, duration);
  return std::max<std::int64_t>(to, 0);
}

platform::Rect PositionLineRect(int panel_width, int panel_height) {
  return {0, panel_height - kLineHeight, panel_width, kLineHeight};
}

std::optional<std::int64_t> PositionAtClick(int x, int y, int panel_width, int panel_height,
                                            std::int64_t duration) {
  if (duration <= 0 || panel_width <= 0 || y < panel_height - kLineClickBand || y >= panel_height) {
    return std::nullopt;
  }
  const std::int64_t at = std::clamp(x, 0, panel_width);
  return at * duration / panel_width;
}

std::uint32_t PlayedColour(std::uint32_t panel) {
  const std::uint32_t r = panel & 0xFF, g = (panel >> 8) & 0xFF, b = (panel >> 16) & 0xFF;
  // Rec. 601 luma, in thousandths.
  return (299 * r + 587 * g + 114 * b) / 1000 >= 128 ? 0 : kWhite;
}

std::uint32_t UnplayedColour(std::uint32_t panel) {
  const std::uint32_t played = PlayedColour(panel);
  std::uint32_t mixed = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t a = (panel >> shift) & 0xFF, b = (played >> shift) & 0xFF;
    mixed |= ((3 * a + b) / 4) << shift;
  }
  return mixed;
}

std::string MediaTitle(std::string_view name) {
  const std::size_t slash = name.find_last_of("\\/");
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

Media::Media(Deps deps) : d_(deps) {
  if (platform::Control* video = d_.main_form.Find("videocenter")) {
    video->on_mouse_down = [this](platform::MouseButton button, int x, int y) {
      videocenterMouseDown(button, x, y);
    };
  }
}

platform::MediaPlayer* Media::Player() {
  platform::Control* video = d_.main_form.Find("videocenter");
  return video ? d_.windows.MediaPlayerFor(*video) : nullptr;
}

void Media::PlayMedia(const std::string& name) {
  StopMedia();
  platform::Control* video = d_.main_form.Find("videocenter");
  if (!video) return;
  const platform::Rect picture = PictureRect(video->width(), video->height());
  if (platform::Control* browser = d_.main_form.Find("datacenter");
      browser && !BrowserShifted(browser->bounds())) {
    browser->SetLeft(browser->left() + kMediumShift);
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
  paused_ = false;
  const std::uint32_t panel = video->color().value_or(kWhite);
  player->ShowLine({PositionLineRect(video->width(), video->height()), UnplayedColour(panel), PlayedColour(panel),
                    player->HasPicture() ? std::string() : MediaTitle(name), base::W("Позиция воспроизведения")});
  d_.cur_doc.doc_path = name;
  d_.cur_doc.is_video = 1;
}

void Media::StopMedia() {
  if (platform::MediaPlayer* player = Player()) player->Close();
}

bool Media::MediumShown() const {
  const platform::Control* video = d_.main_form.Find("videocenter");
  return video && video->visible();
}

void Media::MediaKey(MediaCommand command) {
  if (!MediumShown()) return;
  platform::MediaPlayer* player = Player();
  if (!player) return;
  if (command == MediaCommand::PauseResume) {
    paused_ = !paused_;
    player->SetPaused(paused_);
  } else if (command != MediaCommand::None && command != MediaCommand::Stop) {
    player->Seek(PositionAfter(command, player->Position(), player->Duration()));
  }
}

void Media::videocenterMouseDown(platform::MouseButton button, int x, int y) {
  if (button != platform::MouseButton::Left) return;
  platform::Control* video = d_.main_form.Find("videocenter");
  platform::MediaPlayer* player = video ? d_.windows.MediaPlayerFor(*video) : nullptr;
  if (!player) return;
  if (const auto to = PositionAtClick(x, y, video->width(), video->height(), player->Duration())) {
    player->Seek(*to);
  }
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
  const std::optional<std::uint32_t> volume = d_.volume.GetVolume();
  if (!volume) return;
  if (*volume != 0) {
    d_.saved_volume = *volume;
    d_.volume.SetVolume(0);
  } else {
    d_.volume.SetVolume(d_.saved_volume);
  }
}

}  // namespace tavrel::shell
