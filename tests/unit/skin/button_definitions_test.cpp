#include "skin/button_definitions.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "fakes.h"
#include "platform/form.h"
#include "skin/configuration.h"
#include "skin/main_form_config.h"
#include "skin/main_form_design.h"

namespace tavrel::skin {
namespace {

using platform::Answer;
using platform::kAnchorBottom;
using platform::kAnchorLeft;
using platform::kAnchorRight;
using platform::kAnchorTop;
using platform::Rect;

platform::PictureRef Picture(int width, int height) {
  auto picture = std::make_shared<platform::Picture>();
  picture->width = width;
  picture->height = height;
  return picture;
}

// What a record holds besides its pictures, in one line, faults last.
std::string Summary(const ParsedButton& parsed) {
  const TMBut& b = parsed.button;
  std::string s = "k" + std::to_string(b.kind) + " a" + std::to_string(b.action) + " '" + b.parameter + "' " +
                  std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.width) + "x" +
                  std::to_string(b.height) + " h" + std::to_string(b.halign) + " v" + std::to_string(b.valign);
  if (b.has_images) s += " img";
  if (!parsed.faults.empty()) {
    s += " !";
    for (ButtonFault f : parsed.faults) {
      s += f == ButtonFault::Kind ? "K" : f == ButtonFault::Action ? "A" : "D";
    }
  }
  return s;
}

const std::string kPictures = ",n.bmp,p.bmp,h.bmp,f.bmp,none,";

TEST(ParseButtonLine, fieldsOfTheDefinition_goIntoTheRecord) {
  const std::string es = base::W("с");
  struct Case {
    std::string line;
    std::string summary;
  };
  const Case cases[] = {
      {"BUTTON1=system,exit,,10,5,24,24,n.bmp,p.bmp,h.bmp,n.bmp,none,r,t,", "k0 a0 '' 10,5 24x24 h4 v1 img"},
      {"BUTTON2=data,html,index.html,20,6,120,28" + kPictures + "l,t,",
       "k1 a11 'index.html' 20,6 120x28 h3 v1 img"},
      {"BUTTON=System,HTML,Page A.html,1,2,3,4" + kPictures + es + ",m,",
       "k0 a11 'Page A.html' 1,2 3x4 h6 v6 img"},
      {"BUTTON_x=DATA,Soft,game.exe -x=1,-7,-3,1,1" + kPictures + "r,b,",
       "k1 a14 'game.exe -x=1' -7,-3 1x1 h4 v2 img"},
      // Alignment letters are exact: upper case and the Latin c are nothing.
      {"BUTTON=data,avi,a.avi,0,0,1,1" + kPictures + "L,T,", "k1 a12 'a.avi' 0,0 1x1 h0 v0 img"},
      {"BUTTON=data,avi,a.avi,0,0,1,1" + kPictures + "c,b,", "k1 a12 'a.avi' 0,0 1x1 h0 v2 img"},
      {"BUTTON=data,avi,a.avi,0,0,1,1" + kPictures + " l,t ,", "k1 a12 'a.avi' 0,0 1x1 h0 v0 img"},
      // The last field needs its "," too.
      {"BUTTON=data,wave,s.wav,0,0,1,1" + kPictures + "r,t", "k1 a13 's.wav' 0,0 1x1 h4 v0 img"},
      {"BUTTON=data,wave,s.wav,0,0,1,1" + kPictures + "r", "k1 a13 's.wav' 0,0 1x1 h0 v0 img"},
      // Sizes in 16 bits; blanks before a number are allowed.
      {"BUTTON=system,mute,, 8, 9,-24,-1" + kPictures + "l,t,", "k0 a1 '' 8,9 65512x65535 h3 v1 img"},
      {"BUTTON=system,mute,,0,0,65537,70000" + kPictures + "l,t,", "k0 a1 '' 0,0 1x4464 h3 v1 img"},
      // Faults: a bad kind or action is reported and reading goes on; a
      // field that does not parse ends the reading.
      {"BUTTON=sys,exit,,1,2,3,4" + kPictures + "l,t,", "k0 a0 '' 1,2 3x4 h3 v1 img !K"},
      {"BUTTON=system ,exit,,1,2,3,4" + kPictures + "l,t,", "k0 a0 '' 1,2 3x4 h3 v1 img !K"},
      {"BUTTON=data,jump,p,1,2,3,4" + kPictures + "l,t,", "k1 a0 'p' 1,2 3x4 h3 v1 img !A"},
      {"BUTTON=data,html,p,1,x,3,4" + kPictures + "l,t,", "k1 a11 'p' 1,0 0x0 h0 v0 !D"},
      {"BUTTON=data,html,p,1,2,3,4 " + kPictures + "l,t,", "k1 a11 'p' 1,2 3x0 h0 v0 !D"},
      {"BUTTON=data,html,p,1,2,3,", "k1 a11 'p' 1,2 3x0 h0 v0 !D"},
      {"BUTTON=data,html,p,1,2,3,2147483648" + kPictures + "l,t,", "k1 a11 'p' 1,2 3x0 h0 v0 !D"},
      {"BUTTON=bad,worse,p,q", "k0 a0 'p' 0,0 0x0 h0 v0 !KAD"},
      {"BUTTON1", "k0 a0 '' 0,0 0x0 h0 v0 !KAD"},  // no "=": the whole line is read
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Summary(ParseButtonLine(c.line, "C:\\Course\\", {})), c.summary) << c.line;
  }
}

TEST(ParseButtonLine, actionWords_caseIgnored_giveTheirCodesInTableOrder) {
  const std::pair<const char*, int> words[] = {
      {"exit", 0},  {"MUTE", 1},  {"volumeup", 2}, {"VolumeDown", 3},    {"copyright", 4},       {"update", 5},
      {"prefs", 6}, {"help", 7},  {"search", 8},   {"favorites_add", 9}, {"Favorites_Show", 10}, {"html", 11},
      {"avi", 12},  {"wave", 13}, {"soft", 14},
  };
  for (const auto& [word, code] : words) {
    const ParsedButton parsed =
        ParseButtonLine(std::string("BUTTON=data,") + word + ",,0,0,1,1" + kPictures + "l,t,", "", {});
    EXPECT_EQ(parsed.button.action, code) << word;
    EXPECT_TRUE(parsed.faults.empty()) << word;
  }
}

TEST(ParseButtonLine, picturesAndVisualFile) {
  const TDovImages images = {
      {"N.BMP", Picture(1, 1)}, {"p.bmp", Picture(2, 2)},
      {"h.bmp", Picture(3, 3)}, {"n.bmp", Picture(4, 4)},  // the later of two equal names wins
      {"f.txt", nullptr},
  };
  const ParsedButton parsed = ParseButtonLine(
      "BUTTON=data,html,a.html,0,0,1,1,n.bmp,P.bmp,absent.bmp,f.txt,intro.avi,l,t,", "C:\\Course\\", images);
  const TMBut& b = parsed.button;
  EXPECT_EQ(b.normal_image, images[3].picture);
  EXPECT_EQ(b.pressed_image, images[1].picture);
  EXPECT_EQ(b.hover_image, nullptr);
  EXPECT_EQ(b.fourth_image, nullptr);
  EXPECT_TRUE(b.has_images);
  EXPECT_EQ(b.visual_file, "C:\\Course\\visual\\intro.avi");
}

TEST(ParseButtonLine, definitionIsCutAt999Characters) {
  const std::string head = "BUTTON1=system,html,";
  const std::string tail = ",1,2,3,4" + kPictures + "r,t,";
  struct Case {
    std::size_t lost;  // characters of the tail beyond 999
    std::string ends;  // summary from the alignments on
  };
  const Case cases[] = {
      {0, "h4 v1 img"},  // exactly 999
      {1, "h4 v0 img"},  // the final "," lost
      {2, "h4 v0 img"},
      {3, "h0 v0 img"},  // "r" without its ","
  };
  for (const Case& c : cases) {
    const std::size_t parameter = 999 + 8 - head.size() - tail.size() + c.lost;
    const std::string line = head + std::string(parameter, 'p') + tail;
    const std::string summary = Summary(ParseButtonLine(line, "", {}));
    EXPECT_EQ(summary.substr(summary.find(" h")), " " + c.ends) << c.lost;
    EXPECT_NE(summary.find(" 1,2 3x4 "), std::string::npos) << summary;
  }
  // The parameter alone fills the definition: no "," after it, no numbers.
  const ParsedButton parsed = ParseButtonLine(head + std::string(1200, 'p') + tail, "", {});
  EXPECT_EQ(parsed.button.parameter, "");
  EXPECT_EQ(parsed.faults, (std::vector<ButtonFault>{ButtonFault::Definition}));
}

// Buttons made on the designed main window through the configuration.
class ButtonLineTest : public ::testing::Test {
 protected:
  ButtonLineTest()
      : config_(form_, state_, boxes_, process_, "C:\\Course\\",
                [this](platform::Control& c) { attached_.push_back(c.name()); }) {
    BuildMainFormDesign(form_);
    state_.SkinImages = {{"n.bmp", normal_}, {"p.bmp", Picture(24, 24)}, {"h.bmp", Picture(24, 24)}};
  }

  // Runs the lines; the exit code when a box's OK ended the process.
  std::optional<int> Apply(const std::vector<std::string>& lines) {
    try {
      ApplyConfiguration(lines, config_);
    } catch (const fakes::ProcessExited& exited) {
      return exited.code;
    }
    return std::nullopt;
  }
  platform::Control& Button(std::size_t i) { return *state_.ButtonImages.at(i); }

  fakes::Log log_;
  fakes::FakeMessageBoxes boxes_{log_};
  fakes::FakeProcess process_{log_};
  platform::Form form_{"Form1"};
  SkinState state_;
  MainFormConfig config_;
  std::vector<std::string> attached_;
  platform::PictureRef normal_ = Picture(24, 24);
};

std::string Line(const std::string& alignments, int x = 10, int width = 24) {
  return std::string("BUTTON=system,exit,,") + std::to_string(x) + ",5," + std::to_string(width) +
         ",24,n.bmp,p.bmp,h.bmp,n.bmp,none," + alignments;
}

TEST_F(ButtonLineTest, eachLineMakesAnImageControlShowingTheNormalPicture) {
  ASSERT_FALSE(Apply({"MAINFORM_width=800", Line("l,t,", 10, 40)}));
  ASSERT_EQ(state_.Buttons.size(), 1u);
  ASSERT_EQ(state_.ButtonImages.size(), 1u);
  platform::Control& c = Button(0);
  EXPECT_EQ(c.name(), "but_0");
  EXPECT_EQ(c.tag(), 0);
  EXPECT_EQ(c.kind(), platform::ControlKind::Image);
  EXPECT_EQ(c.bounds(), (Rect{10, 0, 40, 24})) << "the record's size, not the picture's";
  EXPECT_EQ(c.picture(), normal_);
  EXPECT_FALSE(c.stretch());
  EXPECT_FALSE(c.auto_size());
  EXPECT_TRUE(c.visible());
  EXPECT_EQ(attached_, (std::vector<std::string>{"but_0"}));
  // Added last, so it is drawn above the frame pieces.
  EXPECT_EQ(form_.controls().back().get(), &c);
  EXPECT_EQ(state_.Buttons[0].visual_file, "C:\\Course\\visual\\none");
}

TEST_F(ButtonLineTest, placementAndAnchoring_followTheAlignments) {
  const std::string es = base::W("с");
  struct Case {
    std::string alignments;
    Rect placed;  // in the 800 x 600 window
    platform::Anchors anchors;
    Rect resized;  // after the window became 1000 x 700
  };
  const Case cases[] = {
      {"r,t,", {766, 0, 24, 24}, kAnchorRight | kAnchorTop, {966, 0, 24, 24}},
      {"l,t,", {10, 0, 24, 24}, kAnchorLeft | kAnchorTop, {10, 0, 24, 24}},
      {es + ",t,", {10, 0, 24, 24}, kAnchorLeft | kAnchorRight | kAnchorTop, {10, 0, 224, 24}},
      {"l,b,", {10, 0, 24, 24}, kAnchorLeft | kAnchorBottom, {10, 100, 24, 24}},
      {"r,m,", {766, 0, 24, 24}, kAnchorRight | kAnchorTop | kAnchorBottom, {966, 0, 24, 124}},
      {"r,x,", {766, 0, 24, 24}, kAnchorRight, {966, 2, 24, 24}},  // centre 12 of 600 -> 14 of 700
      // Not recognised: at the left edge whatever x says, anchored left and top.
      {"L,t,", {0, 0, 24, 24}, kAnchorLeft | kAnchorTop, {0, 0, 24, 24}},
      {"c,t,", {0, 0, 24, 24}, kAnchorLeft | kAnchorTop, {0, 0, 24, 24}},
      {"c,b,", {0, 0, 24, 24}, kAnchorLeft | kAnchorTop | kAnchorBottom, {0, 0, 24, 124}},
  };
  for (const Case& c : cases) {
    platform::Form form("Form1");
    BuildMainFormDesign(form);
    SkinState state;
    MainFormConfig config(form, state, boxes_, process_, "");
    ApplyConfiguration({"MAINFORM_width=800", "MAINFORM_height=600", Line(c.alignments)}, config);
    platform::Control& button = *state.ButtonImages.at(0);
    EXPECT_EQ(button.bounds(), c.placed) << c.alignments;
    EXPECT_EQ(button.anchors(), c.anchors) << c.alignments;
    form.SetClientSize(1000, 700);
    EXPECT_EQ(button.bounds(), c.resized) << c.alignments;
  }
}

TEST_F(ButtonLineTest, rightAlignment_usesTheWindowWidthWhenTheLineIsRead) {
  ASSERT_FALSE(Apply({Line("r,t,"), "MAINFORM_width=800"}));
  // Placed in the 747-wide design window, then moved with the right edge.
  EXPECT_EQ(Button(0).left(), 766);
}

TEST_F(ButtonLineTest, negativeSize_isStoredIn16BitsAndSizesTheControl) {
  ASSERT_FALSE(Apply({Line("l,t,", 10, -24)}));
  EXPECT_EQ(state_.Buttons[0].width, 65512);
  EXPECT_EQ(Button(0).width(), 65512);
}

TEST_F(ButtonLineTest, faults_areReportedWithTheButtonNumber_OkEndsTheProcess) {
  const std::string kind = "Ошибка в конфигурационном файле. Неверно указан тип кнопки ";
  const std::string action = "Ошибка в конфигурационном файле. Неверно указан подтип кнопки ";
  const std::string definition = "Ошибка в конфигурационном файле. Неверно описание кнопки ";
  const std::string good = Line("l,t,");
  struct Case {
    std::vector<std::string> lines;
    std::vector<Answer> answers;
    std::vector<std::string> boxes;
    std::optional<int> exit;
  };
  const Case cases[] = {
      {{"BUTTON=sys,exit,,1,2,3,4,n.bmp,p.bmp,h.bmp,n.bmp,v,l,t,"}, {Answer::Closed}, {kind + "1."}, std::nullopt},
      {{good, good, "BUTTON3=data,jump,,1,2,3,4,n.bmp,p.bmp,h.bmp,n.bmp,v,l,t,"},
       {Answer::Closed},
       {action + "3."},
       std::nullopt},
      {{"BUTTON=data,html,p,x,2,3,4,,,,,,,"}, {Answer::Closed}, {definition + "1."}, std::nullopt},
      {{"BUTTON"},
       {Answer::Closed, Answer::Closed, Answer::Closed},
       {kind + "1.", action + "1.", definition + "1."},
       std::nullopt},
      // Buttons are counted by their own lines only.
      {{good, "DATACENTER_top=10", "SKIN1=a,b,c", "BUTTON=sys,exit,"},
       {Answer::Closed, Answer::Closed},
       {kind + "2.", definition + "2."},
       std::nullopt},
      {{"BUTTON=sys,exit,,1,2,3,4,n.bmp,p.bmp,h.bmp,n.bmp,v,l,t,", good}, {Answer::Ok}, {kind + "1."}, 1},
      {{"BUTTON=sys,jump,,1,2,3,4,n.bmp,p.bmp,h.bmp,n.bmp,v,l,t,"},
       {Answer::Closed, Answer::Ok},
       {kind + "1.", action + "1."},
       1},
  };
  for (const Case& c : cases) {
    fakes::Log log;
    fakes::FakeMessageBoxes boxes(log);
    fakes::FakeProcess process(log);
    boxes.answers.assign(c.answers.begin(), c.answers.end());
    platform::Form form("Form1");
    BuildMainFormDesign(form);
    SkinState state;
    MainFormConfig config(form, state, boxes, process, "");
    std::optional<int> exit;
    try {
      ApplyConfiguration(c.lines, config);
    } catch (const fakes::ProcessExited& exited) {
      exit = exited.code;
    }
    std::vector<std::string> texts;
    for (const auto& box : boxes.shown) {
      texts.push_back(box.text);
      EXPECT_EQ(box.icon, platform::Icon::Error);
      EXPECT_EQ(box.buttons, platform::Buttons::Ok);
    }
    EXPECT_EQ(texts, c.boxes) << c.lines.back();
    EXPECT_EQ(exit, c.exit) << c.lines.back();
    if (!exit) {
      // Closed without OK: every line still made its button.
      EXPECT_EQ(state.Buttons.size(), state.ButtonImages.size());
      for (std::size_t i = 0; i < state.ButtonImages.size(); ++i) {
        EXPECT_EQ(state.ButtonImages[i]->name(), "but_" + std::to_string(i));
        EXPECT_EQ(state.ButtonImages[i]->tag(), static_cast<int>(i));
      }
    }
  }
}

TEST_F(ButtonLineTest, lineFailedBeforeItsPictures_stillMakesAPointerReadyButton) {
  boxes_.answers = {Answer::Closed};
  ASSERT_FALSE(Apply({"BUTTON=data,html,p,7,2,x,4,n.bmp,p.bmp,h.bmp,n.bmp,v,r,t,"}));
  const TMBut& record = state_.Buttons.at(0);
  EXPECT_FALSE(record.has_images);
  EXPECT_EQ(record.x, 7);
  EXPECT_EQ(record.normal_image, nullptr);
  platform::Control& c = Button(0);
  EXPECT_EQ(c.picture(), nullptr);
  EXPECT_EQ(c.bounds(), (Rect{0, 0, 0, 0}));  // no alignment read: left edge
  EXPECT_EQ(attached_, (std::vector<std::string>{"but_0"}));
}

TEST_F(ButtonLineTest, pictureNotInTheLibrary_leavesThatStateEmpty_buttonStillMade) {
  ASSERT_FALSE(Apply({"BUTTON=data,html,p,0,0,24,24,absent.bmp,p.bmp,h.bmp,n.bmp,v,l,t,"}));
  EXPECT_EQ(state_.Buttons[0].normal_image, nullptr);
  EXPECT_NE(state_.Buttons[0].pressed_image, nullptr);
  EXPECT_EQ(Button(0).picture(), nullptr);
  EXPECT_TRUE(Button(0).visible());
  EXPECT_EQ(attached_.size(), 1u);
}

TEST_F(ButtonLineTest, layoutPass_movesEveryButtonBelowTheHeader_withTheHandPointer) {
  ASSERT_FALSE(Apply({"MAINFORM_width=1100", "MAINFORM_height=1200", "HEADER_height=40", "DATACENTER_left=20",
                      "DATACENTER_right=20", "BUTTON1=data,html,a,10,5,24,24,n.bmp,p.bmp,h.bmp,n.bmp,v,l,t,",
                      "BUTTON2=data,html,b,10,0,24,24,n.bmp,p.bmp,h.bmp,n.bmp,v,r,b,",
                      "BUTTON3=data,html,c,10,-3,24,24,n.bmp,p.bmp,h.bmp,n.bmp,v,l,m,"}));
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(Button(i).cursor(), platform::Cursor::Arrow);
  config_.FinishLayout();
  const int tops[] = {45, 40, 37};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(state_.Buttons[i].y, tops[i]) << i;
    EXPECT_EQ(Button(i).top(), tops[i]) << i;
    EXPECT_EQ(Button(i).cursor(), platform::Cursor::Hand) << i;
  }
  // The bottom-aligned one keeps its distance to the bottom edge, the one
  // with both edges stretches.
  const int h = form_.height();
  form_.SetClientSize(form_.width() + 50, h + 100);
  EXPECT_EQ(Button(1).top(), 140);
  EXPECT_EQ(Button(1).left() + 24 + 10, form_.width());
  EXPECT_EQ(Button(2).bounds(), (Rect{10, 37, 24, 124}));
}

}  // namespace
}  // namespace tavrel::skin
