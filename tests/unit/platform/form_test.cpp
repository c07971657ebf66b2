#include "platform/form.h"

#include <gtest/gtest.h>

#include <stdexcept>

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
