#include "shell/skin_buttons.h"

#include <exception>

#include "base/text.h"
#include "shell/handler_policy.h"

namespace tavrel::shell {

namespace {

enum Action : std::uint8_t {
  kExit = 0,
  kMute = 1,
  kVolumeUp = 2,
  kVolumeDown = 3,
  kCopyright = 4,
  kUpdate = 5,
  kPrefs = 6,
  kHelp = 7,
  kSearch = 8,
  kFavoritesAdd = 9,
  kFavoritesShow = 10,
  kHtml = 11,
  kAvi = 12,
  kWave = 13,
  kSoft = 14,
};

constexpr std::uint16_t kVolumeStepAtRest = 6500;

}  // namespace

const skin::TMBut* SkinButtons::ButtonOf(const platform::Control& sender) const {
  const auto i = static_cast<std::size_t>(sender.tag());
  return i < d_.skin.Buttons.size() ? &d_.skin.Buttons[i] : nullptr;
}

void SkinButtons::Attach(platform::Control& control) {
  control.on_mouse_down = [this, &control](platform::MouseButton, int, int) { testbuttonMouseDown(control); };
  control.on_mouse_up = [this, &control](platform::MouseButton, int, int) { testbuttonMouseUp(control); };
  control.on_mouse_move = [this, &control](int x, int y) { testbuttonMouseMove(control, x, y); };
  control.on_click = [this, &control] { testbuttonClick(control); };
}

void SkinButtons::testbuttonMouseDown(platform::Control& sender) {
  RunDropped([&] {
    const skin::TMBut* button = ButtonOf(sender);
    if (!button) return;
    sender.SetPicture(button->pressed_image);
    if (button->action == kVolumeUp) d_.volume_upper.Start();
    if (button->action == kVolumeDown) d_.volume_downer.Start();
  });
}

void SkinButtons::testbuttonMouseUp(platform::Control& sender) {
  RunDropped([&] {
    const skin::TMBut* button = ButtonOf(sender);
    if (!button) return;
    sender.SetPicture(button->hover_image);
    if (button->action == kVolumeUp) d_.volume_upper.Stop();
    if (button->action == kVolumeDown) d_.volume_downer.Stop();
  });
}

void SkinButtons::testbuttonMouseMove(platform::Control& sender, int x, int y) {
  RunDropped([&] {
    if (x >= 3 && y >= 3 && x <= sender.width() - 4 && y <= sender.height() - 4) return;
    const skin::TMBut* button = ButtonOf(sender);
    if (!button) return;
    // Halves are exact: compare doubled values.
    const int lx = d_.last_x, ly = d_.last_y;
    const long x2 = 2L * x, y2 = 2L * y, w = button->width, h = button->height;
    const platform::PictureRef* picture = nullptr;
    if (x > lx && x2 < w) {
      picture = &button->hover_image;
    } else if (x < lx && x2 < w) {
      picture = &button->normal_image;
    } else if (x < lx && x2 > w) {
      picture = &button->hover_image;
    } else if (x > lx && x2 > w) {
      picture = &button->normal_image;
    } else if (y < ly && y2 > h) {
      picture = &button->hover_image;
    } else if (y > ly && y2 > h) {
      picture = &button->normal_image;
    } else if (y > ly && y2 < h) {
      picture = &button->hover_image;
    } else if (y < ly && y2 < h) {
      picture = &button->normal_image;
    }
    if (picture) sender.SetPicture(*picture);
    d_.last_x = static_cast<std::uint16_t>(x);
    d_.last_y = static_cast<std::uint16_t>(y);
  });
}

void SkinButtons::testbuttonClick(platform::Control& sender) {
  RunDropped([&] {
    d_.services.favourites.RenderFavorites();
    const std::string& name = sender.name();
    const auto index = static_cast<std::uint16_t>(
        base::StrToInt(base::Copy(name, static_cast<long long>(base::Pos("_", name)) + 1, 999)));
    if (index < d_.skin.Buttons.size()) RunAction(d_.skin.Buttons[index]);
  });
}

void SkinButtons::RunAction(const skin::TMBut& button) {
  switch (button.action) {
    case kExit:
      d_.main_form.Close();
      break;
    case kMute:
      d_.services.media.ToggleMute();
      break;
    case kVolumeUp:
      d_.services.media.VolumeUp(kVolumeStepAtRest);
      break;
    case kVolumeDown:
      d_.services.media.VolumeDown(kVolumeStepAtRest);
      break;
    case kCopyright:
      d_.pages.ShowPage("copyright.html");
      break;
    case kPrefs:
      d_.services.settings.ShowSettings();
      break;
    case kHelp:
      d_.pages.ShowPage("help.html");
      break;
    case kSearch:
      d_.services.search.RunSearch();
      break;
    case kFavoritesAdd:
      d_.services.favourites.AddFavorite();
      break;
    case kFavoritesShow:
      d_.services.favourites.RenderFavorites();
      break;
    case kHtml:
      d_.pages.ShowPage(button.parameter);
      break;
    case kAvi:
      d_.services.media.PlayMedia(button.parameter);
      break;
    case kSoft:
      d_.programs.RunProgram(button.parameter);
      break;
    case kUpdate:
    case kWave:
    default:
      break;
  }
}

}  // namespace tavrel::shell
