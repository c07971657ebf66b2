#include "platform/form.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavrel::platform {
namespace {

struct AnchorCase {
  const char* what;
  Anchors anchors;
  Rect after;  // bounds after 800x600 -> 1000x700 for a control at {100, 50, 200, 100}
};

TEST(FormAnchors, controlsFollowTheWindowByTheirAnchors) {
  const AnchorCase cases[] = {
      {"left top keeps its place", kAnchorLeft | kAnchorTop, {100, 50, 200, 100}},
      {"right keeps its distance", kAnchorRight | kAnchorTop, {300, 50, 200, 100}},
      {"left and right stretch", kAnchorLeft | kAnchorRight | kAnchorTop, {100, 50, 400, 100}},
      {"bottom keeps its distance", kAnchorLeft | kAnchorBottom, {100, 150, 200, 100}},
      {"top and bottom stretch", kAnchorLeft | kAnchorTop | kAnchorBottom, {100, 50, 200, 200}},
      // Centre (200, 100) keeps its fraction: 200/800*1000 = 250, 100/600*700 = 116.67.
      {"neither keeps the centre's fraction", 0, {150, 67, 200, 100}},
      {"all four", kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom, {100, 50, 400, 200}},
  };
  for (const AnchorCase& c : cases) {
    Form form("f");
    form.SetClientSize(800, 600);
    Control& control = form.Add("c", ControlKind::Panel);
    control.SetBounds({100, 50, 200, 100});
    control.SetAnchors(c.anchors);
    form.SetClientSize(1000, 700);
    EXPECT_EQ(control.bounds(), c.after) << c.what;
    // Back to the first size: the figures come back exactly (no drift).
    form.SetClientSize(800, 600);
    EXPECT_EQ(control.bounds(), (Rect{100, 50, 200, 100})) << c.what;
  }
}

TEST(FormAnchors, distancesAreThoseWhenPositionWasLastSet) {
  Form form("f");
  form.SetClientSize(800, 600);
  Control& control = form.Add("c", ControlKind::Panel);
  control.SetAnchors(kAnchorRight | kAnchorTop);
  control.SetBounds({700, 0, 50, 10});  // 50 from the right edge
  form.SetClientSize(900, 600);
  EXPECT_EQ(control.left(), 800);
  control.SetLeft(100);  // now 750 from the right edge
  form.SetClientSize(1000, 600);
  EXPECT_EQ(control.left(), 200);
}

TEST(FormAnchors, shrinkingBelowAStretchedControl_givesZeroNotNegativeSize) {
  Form form("f");
  form.SetClientSize(800, 600);
  Control& control = form.Add("c", ControlKind::Panel);
  control.SetBounds({10, 10, 100, 100});
  control.SetAnchors(kAnchorLeft | kAnchorRight | kAnchorTop | kAnchorBottom);
  form.SetClientSize(400, 300);
  EXPECT_EQ(control.width(), 0);
  EXPECT_EQ(control.height(), 0);
  form.SetClientSize(800, 600);
  EXPECT_EQ(control.bounds(), (Rect{10, 10, 100, 100}));
}

// The distances come over as kept, also where the bounds alone lost them (a
// stretched control shrunk to nothing).
TEST(FormAnchors, takeLayoutOf_keepsTheOthersDistances) {
  Form laid("a"), own("b");
  laid.SetClientSize(800, 600);
  own.SetClientSize(800, 600);
  Control& from = laid.Add("c", ControlKind::Image);
  from.SetBounds({10, 10, 100, 100});
  from.SetAnchors(kAnchorLeft | kAnchorRight | kAnchorTop | kAnchorBottom);
  from.SetStretch(true);
  from.SetColor(0x123456u);
  from.SetVisible(false);
  laid.SetClientSize(400, 300);
  own.SetClientSize(400, 300);
  Control& to = own.Add("c", ControlKind::Image);
  to.TakeLayoutOf(from);
  EXPECT_EQ(to.bounds(), from.bounds());
  EXPECT_TRUE(to.stretch());
  EXPECT_EQ(to.color(), std::optional<std::uint32_t>(0x123456u));
  EXPECT_TRUE(to.visible()) << "visibility is the program's own";
  laid.SetClientSize(900, 650);
  own.SetClientSize(900, 650);
  EXPECT_EQ(to.bounds(), from.bounds());
  EXPECT_EQ(to.bounds(), (Rect{10, 10, 200, 150}));
}

TEST(FormControls, removedControlLeavesTheTabOrderAndTheView) {
  struct View final : FormView {
    void FormChanged(Form&) override {}
    void ControlAdded(Form&, Control&) override {}
    void ControlChanged(Form&, Control&) override {}
    void ControlRemoved(Form&, Control& control) override { removed.push_back(control.name()); }
    void Minimize(Form&) override {}
    void StartSystemMove(Form&) override {}
    void Closed(Form&) override {}
    void TabOrderChanged(Form& form) override { orders.push_back(form.tab_order().size()); }
    std::vector<std::string> removed;
    std::vector<std::size_t> orders;
  } view;
  Form form("f");
  form.AttachView(&view);
  Control& a = form.Add("a", ControlKind::Image);
  Control& b = form.Add("b", ControlKind::Image);
  Control& c = form.Add("c", ControlKind::Image);
  form.SetTabOrder({&a, &b});
  form.Remove(b);
  form.Remove(c);
  EXPECT_EQ(view.removed, (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(form.tab_order(), std::vector<Control*>{&a});
  EXPECT_EQ(view.orders, (std::vector<std::size_t>{2, 1})) << "told once for b, not for c";
  EXPECT_EQ(form.Find("b"), nullptr);
  EXPECT_EQ(form.controls().size(), 1u);
  form.DetachView(&view);
}

TEST(FormLimits, sizeIsKeptWithinLimits_andAMinimumGrowsTheFormAtOnce) {
  Form form("f");
  form.SetLimits({400, 300, 2500, 2500});
  form.SetClientSize(100, 5000);
  EXPECT_EQ(form.width(), 400);
  EXPECT_EQ(form.height(), 2500);
  form.SetClientSize(800, 600);
  form.SetLimits({1025, 700, 2500, 2500});
  EXPECT_EQ(form.width(), 1025);
  EXPECT_EQ(form.height(), 700);
}

TEST(FormLimits, minimumAboveMaximum_raisesTheMaximum) {
  Form form("f");
  form.SetClientSize(800, 600);
  form.SetLimits({3000, 300, 2500, 2500});
  EXPECT_EQ(form.limits().max_width, 3000);
  EXPECT_EQ(form.width(), 3000);
}

TEST(FormShow, firstShowRunsTheShowHandlerBeforeTheViewShows) {
  Form form("f");
  int shows = 0;
  form.on_show = [&] {
    ++shows;
    EXPECT_FALSE(form.visible());
    form.Show();  // the show under way: no second handler, nothing shown yet
    EXPECT_FALSE(form.visible());
  };
  form.Show();
  EXPECT_TRUE(form.visible());
  form.Hide();
  form.Show();
  EXPECT_EQ(shows, 1);
}

TEST(FormShow, throwingShowHandler_leavesTheFormShowable) {
  Form form("f");
  form.on_show = [] { throw std::runtime_error("failed"); };
  EXPECT_THROW(form.Show(), std::runtime_error);
  EXPECT_FALSE(form.visible());
  // The show that failed is over: the next one shows the form.
  form.Show();
  EXPECT_TRUE(form.visible());
}

TEST(FormShow, closedInsideTheShowHandler_staysClosed) {
  Form form("f");
  bool closed = false;
  form.on_close = [&] { closed = true; };
  form.on_show = [&] { form.Close(); };
  form.Show();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(form.visible());
  form.Show();
  EXPECT_FALSE(form.visible());
}

TEST(ControlPicture, autoSizeTakesThePictureSize_noPictureIsZero) {
  Form form("f");
  Control& image = form.Add("i", ControlKind::Image);
  image.SetAutoSize(true);
  auto picture = std::make_shared<Picture>();
  picture->width = 30;
  picture->height = 20;
  image.SetPicture(picture);
  EXPECT_EQ(image.width(), 30);
  EXPECT_EQ(image.height(), 20);
  image.SetPicture(nullptr);
  EXPECT_EQ(image.width(), 0);
}

TEST(ControlText, maxLengthCutsText) {
  Form form("f");
  Control& edit = form.Add("e", ControlKind::Edit);
  edit.SetMaxLength(3);
  edit.SetText("abcdef");
  EXPECT_EQ(edit.text(), "abc");
}

}  // namespace
}  // namespace tavrel::platform

namespace tavrel::platform {
namespace {

// The main window (1100 x 800 in the demo course) and the start-up window
// (400 x 300) on screens of several sizes and scales: the toolkit gives the
// work area in logical pixels, the screen's size divided by its scale.
struct PlacementCase {
  const char* name;
  double scale;
  int screen_width, screen_height;  // device pixels
  int width, height;                // the window, logical pixels
  Point expected;
  friend void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }
};

class CentredPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(CentredPlacementTest, headerStaysInsideTheWorkArea) {
  const PlacementCase& c = GetParam();
  const Rect area{0, 0, static_cast<int>(c.screen_width / c.scale), static_cast<int>(c.screen_height / c.scale)};
  const Point at = CentredPlacement(area, c.width, c.height);
  EXPECT_EQ(at, c.expected) << at.x << ", " << at.y;
  EXPECT_GE(at.x, area.left);
  EXPECT_GE(at.y, area.top);
}

INSTANTIATE_TEST_SUITE_P(
    ScreensAndScales, CentredPlacementTest,
    ::testing::Values(PlacementCase{"scale1_1600x1200_centred", 1, 1600, 1200, 1100, 800, {250, 200}},
                      PlacementCase{
                          "scale2_1600x1200_largerThanTheArea_topLeft", 2, 1600, 1200, 1100, 800, {0, 0}},
                      PlacementCase{"scale2_1600x1200_splashCentred", 2, 1600, 1200, 400, 300, {200, 150}},
                      PlacementCase{"scale1_1024x768_widerOnly_leftEdge", 1, 1024, 768, 1100, 700, {0, 34}},
                      PlacementCase{"scale1_1280x720_tallerOnly_topEdge", 1, 1280, 720, 1100, 800, {90, 0}},
                      PlacementCase{"scale1_5_1920x1080", 1.5, 1920, 1080, 1100, 800, {90, 0}},
                      PlacementCase{"scale1_oddSpare_roundsTowardTheTopLeft", 1, 1101, 801, 1100, 800, {0, 0}},
                      PlacementCase{"scale1_exactFit", 1, 1100, 800, 1100, 800, {0, 0}}),
    [](const ::testing::TestParamInfo<PlacementCase>& c) { return std::string(c.param.name); });

TEST(CentredPlacement, workAreaOffsetByAPanel_staysInsideIt) {
  // A panel of 30 pixels at the top and one of 60 at the left.
  EXPECT_EQ(CentredPlacement({60, 30, 1540, 1170}, 1100, 800), (Point{280, 215}));
  EXPECT_EQ(CentredPlacement({60, 30, 740, 570}, 1100, 800), (Point{60, 30}));
}

}  // namespace
}  // namespace tavrel::platform
