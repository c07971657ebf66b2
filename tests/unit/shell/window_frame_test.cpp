#include "shell/window_frame.h"

#include <gtest/gtest.h>

#include "fakes.h"
#include "skin/main_form_design.h"

namespace tavrel::shell {
namespace {

class WindowFrameTest : public ::testing::Test {
 protected:
  WindowFrameTest()
      : form_("Form1"),
        windows_(log_),
        boxes_(log_),
        report_(boxes_),
        timer1_(10, [this] { frame_.Timer1Timer(); }),
        frame_({form_, windows_, timer1_, window_normal_, restore_, resizing_, report_}) {
    skin::BuildMainFormDesign(form_);
    windows_.Attach(form_);
    frame_.Attach();
  }
  platform::Control& C(const char* name) { return *form_.Find(name); }

  fakes::Log log_;
  platform::Form form_;
  fakes::FakeWindowSystem windows_;
  fakes::FakeMessageBoxes boxes_;
  ErrorReport report_;
  fakes::FakeTimer timer1_;
  std::uint8_t window_normal_ = 1;
  std::uint16_t restore_[4] = {0, 0, 0, 0};
  std::int32_t resizing_ = 0;
  WindowFrame frame_;
};

TEST_F(WindowFrameTest, maximiseLaysTheWindowOverTheWorkArea_restoreBringsBackTheBounds) {
  struct Case {
    platform::Rect area;
    platform::Rect maximised;
  };
  const Case cases[] = {
      {{0, 0, 1280, 994}, {0, 0, 1280, 994}},
      {{60, 0, 1220, 1024}, {60, 0, 1220, 1024}},
      {{0, 0, 3000, 1000}, {0, 0, 2500, 1000}},  // the maximum width holds
  };
  for (const Case& c : cases) {
    windows_.work_area = c.area;
    form_.SetBounds({100, 50, 800, 600});
    window_normal_ = 1;
    C("ico_max").on_click();
    EXPECT_EQ(form_.bounds(), c.maximised);
    EXPECT_EQ(window_normal_, 0);
    C("header").on_double_click();
    EXPECT_EQ(form_.bounds(), (platform::Rect{100, 50, 800, 600}));
    EXPECT_EQ(window_normal_, 1);
  }
}

TEST_F(WindowFrameTest, restore_positionsAbove1000GoToZero) {
  struct Case {
    int left, top;
    int restored_left, restored_top;
  };
  const Case cases[] = {{-20, 50, 0, 50}, {1200, 100, 0, 100}, {1000, 1001, 1000, 0}};
  for (const Case& c : cases) {
    form_.SetBounds({c.left, c.top, 800, 600});
    window_normal_ = 1;
    frame_.ico_maxClick();
    frame_.ico_maxClick();
    EXPECT_EQ(form_.left(), c.restored_left) << c.left;
    EXPECT_EQ(form_.top(), c.restored_top) << c.top;
  }
  EXPECT_EQ(restore_[0], 1000);
}

TEST_F(WindowFrameTest, restoreUsesTheBoundsSavedAtMaximising_whateverHappenedBetween) {
  form_.SetBounds({10, 20, 900, 700});
  frame_.ico_maxClick();
  form_.SetBounds({5, 5, 1000, 800});  // dragged and resized while laid over
  frame_.ico_maxClick();
  EXPECT_EQ(form_.bounds(), (platform::Rect{10, 20, 900, 700}));
}

TEST_F(WindowFrameTest, dragMinimiseAndClose_goToTheWindow) {
  bool closed = false;
  form_.on_close = [&] { closed = true; };
  C("header").on_mouse_down(platform::MouseButton::Right, 1, 1);
  C("ico_logo").on_mouse_down(platform::MouseButton::Left, 1, 1);
  C("ico_name").on_mouse_down(platform::MouseButton::Middle, 1, 1);
  C("ico_min").on_click();
  EXPECT_EQ(log_, (fakes::Log{"attach Form1", "move Form1", "move Form1", "move Form1", "minimize Form1"}));
  C("ico_clo").on_click();
  EXPECT_TRUE(closed);
}

TEST_F(WindowFrameTest, resizeGrip_oneStepPerTimerTick_followingThePointer) {
  form_.SetLimits({400, 300, 2500, 2500});
  form_.SetClientSize(800, 600);
  platform::Control& grip = C("_resizer");
  grip.on_mouse_move(50, 50);  // not held: nothing
  EXPECT_EQ(form_.width(), 800);

  grip.on_mouse_down(platform::MouseButton::Left, 4, 6);
  EXPECT_EQ(resizing_, 1);
  grip.on_mouse_move(14, 26);  // throttled: the timer runs since the press
  EXPECT_EQ(form_.width(), 800);
  timer1_.Tick();
  grip.on_mouse_move(14, 26);
  EXPECT_EQ(form_.width(), 814);
  EXPECT_EQ(form_.height(), 620);  // the grasp point is taken off the height
  grip.on_mouse_move(30, 30);      // within the same interval
  EXPECT_EQ(form_.width(), 814);
  timer1_.Tick();
  grip.on_mouse_move(-10, 16);  // pointer 10 left, 10 up of where the grip is held
  EXPECT_EQ(form_.width(), 804);
  EXPECT_EQ(form_.height(), 630);
  grip.on_mouse_up(platform::MouseButton::Left, 0, 0);
  EXPECT_EQ(resizing_, 0);
  timer1_.Tick();
  grip.on_mouse_move(100, 100);
  EXPECT_EQ(form_.width(), 804);
}

TEST_F(WindowFrameTest, onASmallScreen_theWindowIsTheWorkArea_andMaximisesToIt) {
  struct Case {
    platform::Rect area;
    platform::Rect placed;
  };
  const Case cases[] = {
      {{0, 0, 1024, 700}, {0, 0, 1024, 700}},
      {{0, 0, 1366, 768}, {133, 0, 1100, 768}},
      {{60, 24, 964, 676}, {60, 24, 964, 676}},
  };
  for (const Case& c : cases) {
    windows_.work_area = c.area;
    form_.SetLimits({1025, 786, 2500, 2500});
    form_.SetBounds({0, 0, 1100, 800});
    window_normal_ = 1;
    frame_.PlaceOnScreen();
    EXPECT_EQ(form_.bounds(), c.placed);
    EXPECT_FALSE(form_.center_on_show());
    // The pieces follow by their anchors: the header spans the window.
    EXPECT_EQ(C("header").width(), c.placed.width);
    frame_.ico_maxClick();
    EXPECT_EQ(form_.bounds(), c.area);
    frame_.ico_maxClick();
    EXPECT_EQ(form_.bounds(), c.placed);
  }
}

TEST_F(WindowFrameTest, maximise_fitsAWorkAreaThatShrankSinceTheStart) {
  windows_.work_area = {0, 0, 1600, 1160};
  form_.SetLimits({1025, 786, 2500, 2500});
  form_.SetBounds({0, 0, 1100, 800});
  frame_.PlaceOnScreen();
  windows_.work_area = {0, 0, 1024, 700};
  frame_.ico_maxClick();
  EXPECT_EQ(form_.bounds(), (platform::Rect{0, 0, 1024, 700}));
}

TEST_F(WindowFrameTest, resizeGrip_stopsAtTheMinimumSize) {
  form_.SetLimits({1025, 700, 2500, 2500});
  form_.SetClientSize(1100, 800);
  platform::Control& grip = C("_resizer");
  grip.on_mouse_down(platform::MouseButton::Left, 0, 0);
  timer1_.Tick();
  grip.on_mouse_move(-500, -500);
  EXPECT_EQ(form_.width(), 1025);
  EXPECT_EQ(form_.height(), 700);
}

}  // namespace
}  // namespace tavrel::shell
