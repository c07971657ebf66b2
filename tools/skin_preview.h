#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "command.h"
#include "platform/form.h"

// tavrel-tool skin preview: the main window as the program lays it out,
// drawn from the form model without a toolkit or a web engine.
namespace tavrel::tool {

// Pixels 0xRRGGBB, row by row from the top.
struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// The visible controls in the order the window stacks them: pictures as the
// program draws them (stretched or at natural size from the top-left
// corner, clipped to the control), on the window's colour; the browser area
// marked, since no page is shown.
Canvas DrawForm(const platform::Form& form);

// An 8-bit RGB PNG of the canvas.
std::string EncodePng(const Canvas& canvas);

int RunSkinPreview(const Args& args);

}  // namespace tavrel::tool
