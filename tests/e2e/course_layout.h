#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "desktop.h"
#include "platform/form.h"
#include "skin/skin_state.h"

// Where a course's window puts its buttons and icons, from the course's own
// settings.cfg and skin.dll through the program's own layout code (the
// window tavrel-tool skin preview draws), so that a test clicks a button
// wherever a change of the layout puts it.
namespace tavrel::e2e {

class CourseLayout final {
 public:
  // The window as it opens; a course that does not lay out fails the test.
  explicit CourseLayout(const std::filesystem::path& course);
  ~CourseLayout();
  CourseLayout(const CourseLayout&) = delete;
  CourseLayout& operator=(const CourseLayout&) = delete;

  // As a window of this size on screen: on a screen smaller than its
  // minimum, the minimum comes down to the screen.
  void Resize(int width, int height);
  int width() const { return form_.width(); }
  int height() const { return form_.height(); }

  // BUTTONn's place in the window, n from 1; how many there are.
  platform::Rect Button(int number) const;
  int buttons() const { return static_cast<int>(state_.ButtonImages.size()); }
  // The colour 0xRRGGBB at (x, y) of BUTTONn's normal picture, as drawn.
  std::uint32_t ButtonPixel(int number, int x, int y) const;
  // A control of the window by name ("ico_clo", "ico_name").
  platform::Rect Control(const std::string& name);

 private:
  platform::Form form_{"Form1"};
  skin::SkinState state_;
};

struct ScreenPoint {
  int x = 0, y = 0;
};

// The middle of BUTTONn on the screen, for the course's main window at
// `window` (screen pixels) drawn at QT_SCALE_FACTOR `scale`.
ScreenPoint ButtonCentre(const std::filesystem::path& course, int number, const Geometry& window, int scale = 1);

}  // namespace tavrel::e2e
