#include "skin/window_placement.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tavrel::skin {
namespace {

using Limits = platform::Form::Limits;

// The demo course's window: laid out at 1100 x 800, its minimum 1025 x 786
// (the browser area's 985 x 675 and the frame), the maximum 2500 x 2500.
constexpr Limits kDemo{1025, 786, 2500, 2500};

struct Case {
  const char* name;
  platform::Rect area;  // in the toolkit's pixels: a screen divided by its scale
  platform::Rect bounds;
  Limits limits;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PlaceInWorkAreaTest : public ::testing::TestWithParam<Case> {};

TEST_P(PlaceInWorkAreaTest, keepsTheLaidOutSizeWhereItFits_elseTakesTheArea) {
  const Case& c = GetParam();
  const WindowPlacement placed = PlaceInWorkArea(c.area, 1100, 800, kDemo);
  EXPECT_EQ(placed.bounds, c.bounds);
  EXPECT_EQ(placed.limits.min_width, c.limits.min_width);
  EXPECT_EQ(placed.limits.min_height, c.limits.min_height);
  EXPECT_EQ(placed.limits.max_width, c.limits.max_width);
  EXPECT_EQ(placed.limits.max_height, c.limits.max_height);
  // Whatever the screen, the whole window is inside the work area.
  EXPECT_GE(placed.bounds.left, c.area.left);
  EXPECT_GE(placed.bounds.top, c.area.top);
  EXPECT_LE(placed.bounds.left + placed.bounds.width, c.area.left + c.area.width);
  EXPECT_LE(placed.bounds.top + placed.bounds.height, c.area.top + c.area.height);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PlaceInWorkAreaTest,
    ::testing::Values(Case{"large", {0, 0, 1600, 1200}, {250, 200, 1100, 800}, kDemo},
                      Case{"fullHd", {0, 0, 1920, 1080}, {410, 140, 1100, 800}, kDemo},
                      Case{"wide4k", {0, 0, 3840, 2160}, {1370, 680, 1100, 800}, kDemo},
                      // 1366 x 768: wide enough, too low; the height and its minimum come down.
                      Case{"laptop", {0, 0, 1366, 768}, {133, 0, 1100, 768}, {1025, 768, 2500, 2500}},
                      Case{"laptopPanelBelow", {0, 0, 1366, 738}, {133, 0, 1100, 738}, {1025, 738, 2500, 2500}},
                      Case{"laptopPanelAbove", {0, 32, 1366, 736}, {133, 32, 1100, 736}, {1025, 736, 2500, 2500}},
                      // Narrower than the minimum too: the window is the work area.
                      Case{"small", {0, 0, 1024, 700}, {0, 0, 1024, 700}, {1024, 700, 2500, 2500}},
                      Case{"smallPanelLeft", {60, 0, 964, 700}, {60, 0, 964, 700}, {964, 700, 2500, 2500}},
                      Case{"smallPanelRight", {0, 0, 984, 768}, {0, 0, 984, 768}, {984, 768, 2500, 2500}},
                      // A scale divides the screen: 1600 x 1200 at 2 is 800 x 600, 1920 x
                      // 1080 at 1.5 is 1280 x 720, 2560 x 1440 at 1.25 is 2048 x 1152.
                      Case{"scale2", {0, 0, 800, 600}, {0, 0, 800, 600}, {800, 600, 2500, 2500}},
                      Case{"scale1_5", {0, 0, 1280, 720}, {90, 0, 1100, 720}, {1025, 720, 2500, 2500}},
                      Case{"scale1_25", {0, 0, 2048, 1152}, {474, 176, 1100, 800}, kDemo},
                      // A second screen to the left of the first, at negative positions.
                      Case{"leftScreen", {-1024, 0, 1024, 768}, {-1024, 0, 1024, 768}, {1024, 768, 2500, 2500}},
                      Case{"exactFit", {0, 0, 1100, 800}, {0, 0, 1100, 800}, kDemo}),
    [](const ::testing::TestParamInfo<Case>& c) { return std::string(c.param.name); });

TEST(LimitsWithinTest, onlyTheMinimumComesDown_noLimitAndNoAreaChangeNothing) {
  // A minimum raised above 2500 (a layout that wide) had raised the maximum
  // with it; the minimum comes down to the area, the maximum stays.
  const Limits wide = LimitsWithin({0, 0, 1920, 1080}, {3000, 700, 3000, 2500});
  EXPECT_EQ(wide.min_width, 1920);
  EXPECT_EQ(wide.max_width, 3000);
  EXPECT_EQ(wide.min_height, 700);
  EXPECT_EQ(LimitsWithin({0, 0, 1920, 400}, {400, 600, 0, 500}).max_height, 500);
  const Limits none = LimitsWithin({0, 0, 800, 600}, {0, 0, 0, 0});
  EXPECT_EQ(none.min_width, 0);
  EXPECT_EQ(none.max_width, 0);
  const Limits unknown = LimitsWithin({}, kDemo);
  EXPECT_EQ(unknown.min_width, kDemo.min_width);
  EXPECT_EQ(unknown.min_height, kDemo.min_height);
}

}  // namespace
}  // namespace tavrel::skin
