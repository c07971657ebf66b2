#include "course_layout.h"

#include <stdexcept>

#include "platform/bmp_check.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "skin/laid_out_window.h"
#include "skin/window_placement.h"

namespace tavrel::e2e {
namespace {

// What the program would show while reading the course goes unanswered: the
// tests lay out courses that start.
class NoBoxes final : public platform::MessageBoxes {
 public:
  platform::Answer Show(platform::Icon, platform::Buttons, const std::string&) override {
    return platform::Answer::Closed;
  }
};

class NoExit final : public platform::Process {
 public:
  void Exit(int) override {}
};

}  // namespace

CourseLayout::CourseLayout(const std::filesystem::path& course) {
  platform::BmpCheck decoder;
  NoBoxes boxes;
  NoExit process;
  const std::string app_dir = course.string() + "/";
  if (!skin::LayOutMainWindow(app_dir, decoder, boxes, process, form_, state_)) {
    throw std::runtime_error(course.string() + ": settings.cfg is missing or holds no line");
  }
}

CourseLayout::~CourseLayout() = default;

void CourseLayout::Resize(int width, int height) {
  form_.SetLimits(skin::LimitsWithin({0, 0, width, height}, form_.limits()));
  form_.SetClientSize(width, height);
}

platform::Rect CourseLayout::Button(int number) const {
  if (number < 1 || number > buttons() || state_.ButtonImages[number - 1] == nullptr) {
    throw std::out_of_range("no BUTTON" + std::to_string(number));
  }
  return state_.ButtonImages[number - 1]->bounds();
}

std::uint32_t CourseLayout::ButtonPixel(int number, int x, int y) const {
  Button(number);
  const platform::PictureRef& picture = state_.Buttons[number - 1].normal_image;
  if (!picture || x < 0 || y < 0 || x >= picture->width || y >= picture->height) {
    throw std::out_of_range("BUTTON" + std::to_string(number) + " has no picture pixel there");
  }
  // Drawn opaque: the program's pixmaps carry no alpha.
  return picture->pixels[static_cast<std::size_t>(y) * picture->width + x] & 0xFFFFFFu;
}

platform::Rect CourseLayout::Control(const std::string& name) {
  const platform::Control* control = form_.Find(name);
  if (control == nullptr) throw std::out_of_range("no control " + name);
  return control->bounds();
}

ScreenPoint ButtonCentre(const std::filesystem::path& course, int number, const Geometry& window, int scale) {
  CourseLayout layout(course);
  layout.Resize(window.width / scale, window.height / scale);
  const platform::Rect r = layout.Button(number);
  return {window.x + scale * (r.left + r.width / 2), window.y + scale * (r.top + r.height / 2)};
}

}  // namespace tavrel::e2e
