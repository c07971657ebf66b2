#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pages/patterns.h"
#include "platform/form.h"
#include "platform/picture.h"

// The skin and configuration state that the main window holds for the whole
// run: filled during start-up, read by the rest of the program.
namespace tavrel::skin {

// One named picture of skin.dll; names without "bmp" have no picture.
struct SkinImage {
  std::string name;
  platform::PictureRef picture;
};
using TDovImages = std::vector<SkinImage>;

// One text style: its name and the two style sheets in data\.
struct TDovSkin {
  std::string name;
  std::string normal_css;
  std::string large_css;
};

// One skin button definition.
struct TMBut {
  std::uint8_t kind = 0;    // 0 system, 1 data
  std::uint8_t action = 0;  // index in the action table
  std::string parameter;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint16_t height = 0;
  std::uint16_t width = 0;
  platform::PictureRef normal_image;
  platform::PictureRef pressed_image;
  platform::PictureRef hover_image;
  platform::PictureRef fourth_image;
  bool has_images = false;  // false when the line failed before its pictures
  std::string visual_file;
  std::uint8_t halign = 0;  // 0 none, 3 left, 6 both, 4 right
  std::uint8_t valign = 0;  // 0 none, 1 top, 6 both, 2 bottom
};

struct SkinState {
  TDovImages SkinImages;
  std::vector<TMBut> Buttons;
  std::vector<platform::Control*> ButtonImages;
  std::uint16_t StartButton = 0;
  std::vector<TDovSkin> TextStyles;
  pages::TDovTemplate favourites_template;
  pages::TDovTemplate search_template;
};

}  // namespace tavrel::skin
