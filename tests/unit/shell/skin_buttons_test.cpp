#include "shell/skin_buttons.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fakes.h"

namespace tavrel::shell {
namespace {

platform::PictureRef Picture(int width) {
  auto p = std::make_shared<platform::Picture>();
  p->width = width;
  return p;
}

class Recorder final : public favourites::FavouritesService,
                       public search::SearchService,
                       public MediaService,
                       public settings::SettingsService,
                       public PageShower,
                       public ProgramStarter {
 public:
  void RenderFavorites() override { Record("render favourites"); }
  void AddFavorite() override { Record("add favourite"); }
  void DeleteFavorite(std::uint16_t) override { Record("delete"); }
  void RunSearch() override { Record("search"); }
  void PlayMedia(const std::string& name) override { Record("play " + name); }
  void StopMedia() override { Record("stop"); }
  void ToggleMute() override { Record("mute"); }
  void VolumeUp(std::uint16_t step) override { Record("up " + std::to_string(step)); }
  void VolumeDown(std::uint16_t step) override { Record("down " + std::to_string(step)); }
  void ShowSettings() override { Record("settings"); }
  void ShowPage(const std::string& name) override { Record("page " + name); }
  void StartGame(const std::string& name) override { Record("game " + name); }
  void RunProgram(const std::string& line) override { Record("run " + line); }

  std::vector<std::string> calls;
  std::string throw_on;

 private:
  void Record(const std::string& call) {
    calls.push_back(call);
    if (call == throw_on) throw std::runtime_error("failed");
  }
};

class SkinButtonsTest : public ::testing::Test {
 protected:
  SkinButtonsTest()
      : form_("Form1"),
        upper_(100, [] {}),
        downer_(100, [] {}),
        buttons_({form_, skin_, {rec_, rec_, rec_, rec_}, rec_, rec_, upper_, downer_, last_x_, last_y_}) {
    form_.SetClientSize(800, 600);
  }

  // A button of 40 x 20 with pictures told apart by their widths.
  platform::Control& AddButton(std::uint8_t action, std::string parameter = "") {
    const std::size_t i = skin_.Buttons.size();
    skin::TMBut& b = skin_.Buttons.emplace_back();
    b.action = action;
    b.parameter = std::move(parameter);
    b.width = 40;
    b.height = 20;
    b.normal_image = normal_;
    b.pressed_image = pressed_;
    b.hover_image = hover_;
    platform::Control& c = form_.Add("but_" + std::to_string(i), platform::ControlKind::Image);
    c.SetTag(static_cast<int>(i));
    c.SetBounds({0, 0, 40, 20});
    c.SetPicture(normal_);
    buttons_.Attach(c);
    skin_.ButtonImages.push_back(&c);
    return c;
  }

  platform::Form form_;
  skin::SkinState skin_;
  Recorder rec_;
  fakes::FakeTimer upper_;
  fakes::FakeTimer downer_;
  std::uint16_t last_x_ = 0;
  std::uint16_t last_y_ = 0;
  SkinButtons buttons_;
  platform::PictureRef normal_ = Picture(1), pressed_ = Picture(2), hover_ = Picture(3);
};

TEST_F(SkinButtonsTest, clickRunsTheActionAfterRenderingTheFavouritesPage) {
  struct Case {
    std::uint8_t action;
    std::string parameter;
    std::vector<std::string> calls;  // after "render favourites"
  };
  const Case cases[] = {
      {1, "", {"mute"}},
      {2, "", {"up 6500"}},
      {3, "", {"down 6500"}},
      {4, "", {"page copyright.html"}},
      {5, "", {}},
      {6, "", {"settings"}},
      {7, "", {"page help.html"}},
      {8, "", {"search"}},
      {9, "", {"add favourite"}},
      {10, "", {"render favourites"}},
      {11, "unit1\\a.html", {"page unit1\\a.html"}},
      {12, "v.avi", {"play v.avi"}},
      {13, "s.wav", {}},
      {14, "notepad.exe x.txt", {"run notepad.exe x.txt"}},
      {15, "", {}},
      {255, "", {}},
  };
  for (const Case& c : cases) {
    skin_.Buttons.clear();
    skin_.ButtonImages.clear();
    rec_.calls.clear();
    platform::Control& button = AddButton(c.action, c.parameter);
    button.on_click();
    std::vector<std::string> expected = {"render favourites"};
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(rec_.calls, expected) << int(c.action);
  }
}

TEST_F(SkinButtonsTest, exitClosesTheMainWindow) {
  bool closed = false;
  form_.on_close = [&] { closed = true; };
  AddButton(0).on_click();
  EXPECT_TRUE(closed);
}

TEST_F(SkinButtonsTest, clickFindsTheButtonByTheNumberInItsName) {
  AddButton(6);
  AddButton(8);
  platform::Control& stray = form_.Add("nonumber", platform::ControlKind::Image);
  platform::Control& far = form_.Add("but_7", platform::ControlKind::Image);
  buttons_.testbuttonClick(stray);
  buttons_.testbuttonClick(far);
  EXPECT_EQ(rec_.calls, (std::vector<std::string>{"render favourites", "render favourites"}));
  rec_.calls.clear();
  buttons_.testbuttonClick(*skin_.ButtonImages[1]);
  EXPECT_EQ(rec_.calls, (std::vector<std::string>{"render favourites", "search"}));
}

TEST_F(SkinButtonsTest, errorsInsideAnAction_areDropped) {
  rec_.throw_on = "page a.html";
  platform::Control& button = AddButton(11, "a.html");
  EXPECT_NO_THROW(button.on_click());
  rec_.throw_on = "render favourites";
  EXPECT_NO_THROW(button.on_click());
  EXPECT_EQ(rec_.calls.back(), "render favourites");
}

TEST_F(SkinButtonsTest, pressShowsPressedAndStartsVolumeRepeat_releaseShowsHoverAndStops) {
  platform::Control& up = AddButton(2);
  platform::Control& down = AddButton(3);
  up.on_mouse_down(platform::MouseButton::Right, 5, 5);
  EXPECT_EQ(up.picture(), pressed_);
  EXPECT_TRUE(upper_.active);
  EXPECT_FALSE(downer_.active);
  up.on_mouse_up(platform::MouseButton::Right, 5, 5);
  EXPECT_EQ(up.picture(), hover_);
  EXPECT_FALSE(upper_.active);
  down.on_mouse_down(platform::MouseButton::Left, 5, 5);
  EXPECT_TRUE(downer_.active);
  down.on_mouse_up(platform::MouseButton::Left, 5, 5);
  EXPECT_FALSE(downer_.active);
}

TEST_F(SkinButtonsTest, edgeBandMoves_chooseThePicture) {
  // 40 x 20 button: inner area x 3..36, y 3..16; W/2 = 20, H/2 = 10.
  struct Move {
    int x, y;
    const char* picture;  // after the move: "normal", "hover", or "same"
    std::uint16_t last_x, last_y;
  };
  struct Case {
    const char* what;
    std::uint16_t start_x, start_y;
    std::vector<Move> moves;
  };
  const Case cases[] = {
      {"entering from the left", 0, 0, {{1, 10, "hover", 1, 10}}},
      {"leaving to the left", 5, 0, {{1, 10, "normal", 1, 10}}},
      {"entering from the right", 60, 0, {{38, 10, "hover", 38, 10}}},
      {"leaving to the right", 30, 0, {{39, 10, "normal", 39, 10}}},
      {"entering from below", 20, 30, {{20, 18, "hover", 20, 18}}},
      {"leaving downwards", 20, 15, {{20, 19, "normal", 20, 19}}},
      {"entering from above", 20, 0, {{20, 1, "hover", 20, 1}}},
      {"leaving upwards", 20, 5, {{20, 1, "normal", 20, 1}}},
      {"inner area changes nothing, not even the stored place", 0, 0, {{10, 10, "same", 0, 0}}},
      {"a jump from outside into the inner area changes nothing", 60, 10, {{20, 10, "same", 60, 10}}},
      {"centre line falls through to vertical rules", 10, 5, {{20, 1, "normal", 20, 1}}},
      // -5 is stored as 65531, so the next move right still reads as leaving.
      {"outside the control counts as band", 0, 0, {{-5, 10, "normal", 65531, 10}, {2, 10, "normal", 2, 10}}},
  };
  for (const Case& c : cases) {
    skin_.Buttons.clear();
    skin_.ButtonImages.clear();
    platform::Control& button = AddButton(11);
    last_x_ = c.start_x;
    last_y_ = c.start_y;
    for (const Move& m : c.moves) {
      const platform::PictureRef before = button.picture();
      button.on_mouse_move(m.x, m.y);
      const std::string p = m.picture;
      const platform::PictureRef expected = p == "hover" ? hover_ : p == "normal" ? normal_ : before;
      EXPECT_EQ(button.picture(), expected) << c.what;
      EXPECT_EQ(last_x_, m.last_x) << c.what;
      EXPECT_EQ(last_y_, m.last_y) << c.what;
    }
  }
}

}  // namespace
}  // namespace tavrel::shell
