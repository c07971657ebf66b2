#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "base/error.h"
#include "fakes.h"
#include "platform/form.h"
#include "skin/configuration.h"
#include "skin/main_form_config.h"
#include "skin/main_form_design.h"

namespace tavrel::skin {
namespace {

using platform::kAnchorBottom;
using platform::kAnchorLeft;
using platform::kAnchorRight;
using platform::kAnchorTop;
using platform::Rect;

// The main window as designed, with its configuration handlers and a skin
// library the test fills.
struct Window {
  Window(platform::MessageBoxes& boxes, platform::Process& process)
      : config(form, state, boxes, process, "C:\\Course\\") {
    BuildMainFormDesign(form);
  }
  void Apply(const std::vector<std::string>& lines) { ApplyConfiguration(lines, config); }
  void Layout(const std::vector<std::string>& lines) {
    Apply(lines);
    config.FinishLayout();
  }
  platform::Control& C(const std::string& name) { return *form.Find(name); }

  platform::Form form{"Form1"};
  SkinState state;
  MainFormConfig config;
};

class MainFormTest : public ::testing::Test {
 protected:
  platform::PictureRef AddPicture(const std::string& name, int width, int height) {
    auto picture = std::make_shared<platform::Picture>();
    picture->width = width;
    picture->height = height;
    main_.state.SkinImages.push_back({name, picture});
    return picture;
  }
  void Apply(const std::vector<std::string>& lines) { main_.Apply(lines); }
  void Layout(const std::vector<std::string>& lines) { main_.Layout(lines); }
  platform::Control& C(const std::string& name) { return main_.C(name); }

  fakes::Log log_;
  fakes::FakeMessageBoxes boxes_{log_};
  fakes::FakeProcess process_{log_};
  Window main_{boxes_, process_};
  platform::Form& form_ = main_.form;
};

// An 800 x 800 window whose browser area is wide enough that the layout pass
// does not grow it: the figures stay those of the configured size.
std::vector<std::string> Roomy(std::vector<std::string> more = {}) {
  std::vector<std::string> lines = {
      "MAINFORM_width=800",   "MAINFORM_height=800", "HEADER_height=40",     "DATACENTER_top=10",
      "DATACENTER_bottom=20", "DATACENTER_left=-99", "DATACENTER_right=-99",
  };
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// --- Configuration lines ---------------------------------------------------

TEST_F(MainFormTest, pictureLines_loadIntoTheControlOfTheFirstWordInTheKeyText) {
  const std::string long_bg = std::string(89, 'a') + "bg.bmp";  // "bg" at key text 98-99
  const std::string past_bg = std::string(91, 'a') + "bg.bmp";  // "bg" beyond 99
  struct Case {
    std::string line;
    const char* control;  // nullptr: no control changes
    std::string picture;
  };
  const Case cases[] = {
      {"HEADER_bg=pic.bmp", "header", "pic.bmp"},
      {"HEADER_ico_min=pic.bmp", "ico_min", "pic.bmp"},
      {"HEADER_ico_max=pic.bmp", "ico_max", "pic.bmp"},
      {"HEADER_ico_clo=pic.bmp", "ico_clo", "pic.bmp"},
      {"HEADER_ico_logo=pic.bmp", "ico_logo", "pic.bmp"},
      {"HEADER_ico_name=pic.bmp", "ico_name", "pic.bmp"},
      {"HEADER_ICO_CLO=PIC.Bmp", "ico_clo", "pic.bmp"},
      // The key text runs on into the value.
      {"HEADER_ico_logo=bg_logo.bmp", "header", "bg_logo.bmp"},
      {"HEADER_ico_name=ico_min.bmp", "ico_min", "ico_min.bmp"},
      {"HEADER_ico_min=" + long_bg, "header", long_bg},
      {"HEADER_ico_min=" + past_bg, "ico_min", past_bg},
      {"BACKGROUND_top_center=pic.bmp", "bg_top", "pic.bmp"},
      {"BACKGROUND_top_left=pic.bmp", "bg_tl", "pic.bmp"},
      {"BACKGROUND_top_right=pic.bmp", "bg_tr", "pic.bmp"},
      {"BACKGROUND_mid_left_top=pic.bmp", "bg_lt", "pic.bmp"},
      {"BACKGROUND_mid_left_mid=pic.bmp", "bg_l", "pic.bmp"},
      {"BACKGROUND_mid_left_bot=pic.bmp", "bg_lb", "pic.bmp"},
      {"BACKGROUND_mid_right_top=pic.bmp", "bg_rt", "pic.bmp"},
      {"BACKGROUND_mid_right_mid=pic.bmp", "bg_r", "pic.bmp"},
      {"BACKGROUND_mid_right_bot=pic.bmp", "bg_rb", "pic.bmp"},
      {"BACKGROUND_bottom_center=pic.bmp", "bg_bot", "pic.bmp"},
      {"BACKGROUND_bottom_left=pic.bmp", "bg_bl", "pic.bmp"},
      {"BACKGROUND_bottom_right=pic.bmp", "bg_br", "pic.bmp"},
      {"BACKGROUND_resizer=pic.bmp", "_resizer", "pic.bmp"},
      {"BACKGROUND_bottom_left=top_center.bmp", "bg_top", "top_center.bmp"},
      {"BACKGROUND_resizer=mid_right_mid.bmp", "bg_r", "mid_right_mid.bmp"},
      {"HEADER_ico_zoom=pic.bmp", nullptr, ""},
      {"BACKGROUND_middle=pic.bmp", nullptr, ""},
      {"HEADER_ico_min=absent.bmp", nullptr, ""},
  };
  for (const Case& c : cases) {
    Window w(boxes_, process_);
    for (const std::string& name :
         {std::string("pic.bmp"), std::string("bg_logo.bmp"), std::string("ico_min.bmp"),
          std::string("top_center.bmp"), std::string("mid_right_mid.bmp"), long_bg, past_bg}) {
      w.state.SkinImages.push_back({name, std::make_shared<platform::Picture>()});
    }
    w.Apply({c.line});
    for (const auto& control : w.form.controls()) {
      platform::PictureRef expected;
      if (c.control && control->name() == c.control) {
        for (const auto& image : w.state.SkinImages) {
          if (image.name == c.picture) expected = image.picture;
        }
      }
      EXPECT_EQ(control->picture(), expected) << c.line << " -> " << control->name();
    }
  }
}

TEST_F(MainFormTest, naturalSizePieces_takeTheirPicturesSize_stretchedOnesKeepTheirs) {
  AddPicture("wide.bmp", 300, 12);
  Apply({"HEADER_ico_logo=wide.bmp", "HEADER_bg=wide.bmp", "BACKGROUND_mid_left_mid=wide.bmp"});
  EXPECT_EQ(C("ico_logo").bounds(), (Rect{0, 0, 300, 12}));
  EXPECT_EQ(C("header").bounds(), (Rect{0, 0, 747, 41}));
  EXPECT_TRUE(C("header").stretch());
  // Drawn from its top-left corner, its width fixed by the design.
  EXPECT_EQ(C("bg_l").width(), 105);
  EXPECT_FALSE(C("bg_l").stretch());
}

TEST_F(MainFormTest, numberAndTextLines_setThePlaceSizeAndText) {
  struct Case {
    std::vector<std::string> lines;
    const char* control;
    Rect bounds;
  };
  const Case cases[] = {
      {{"HEADER_height=40"}, "header", {0, 0, 747, 40}},
      {{"HEADER_height=40"}, "bg_top", {0, 40, 747, 0}},
      {{"HEADER_height=1000"}, "header", {0, 0, 747, 100}},  // three characters read
      {{"SEARCH_left=12345"}, "searcher", {123, 192, 121, 20}},
      {{"SEARCH_top= 7"}, "searcher", {280, 7, 121, 20}},
      {{"SEARCH_WIDTH=100", "SEARCH_height=30"}, "searcher", {280, 192, 100, 30}},
      {{"SEARCH_search_left=5"}, "searcher", {5, 192, 121, 20}},
      {{"SEARCH_nothing=5"}, "searcher", {280, 192, 121, 20}},
  };
  for (const Case& c : cases) {
    Window w(boxes_, process_);
    w.Apply(c.lines);
    EXPECT_EQ(w.form.Find(c.control)->bounds(), c.bounds) << c.lines[0] << " -> " << c.control;
  }

  const std::string text = base::W("Поиск по курсу, часть ") + std::string(100, '1');
  Apply({"SEARCH_text=" + text});
  EXPECT_EQ(C("searcher").text(), text.substr(0, 99));
  EXPECT_FALSE(C("searcher").visible()) << "the configuration never shows the search box";
}

TEST_F(MainFormTest, colourLines_colourTheWindowAndVideoPanel_orTheSearchBox) {
  Apply({"BACKGROUND_color=FF8000", "SEARCH_color=00ff40"});
  EXPECT_EQ(form_.color(), 0x000080FFu);
  EXPECT_EQ(C("videocenter").color(), 0x000080FFu);
  EXPECT_EQ(C("searcher").color(), 0x0040FF00u);
}

TEST_F(MainFormTest, badNumbersAndColours_escapeAsConvertErrorsWithoutABox) {
  const std::string lines[] = {
      "HEADER_height=abc",
      "HEADER_height=",
      "HEADER_height=4 0",
      "SEARCH_left=x",
      "SEARCH_height=12a",
      "SEARCH_color=GG0000",
      "BACKGROUND_color=zzzzzz",
      // Routed by a word in the value to a key whose value does not parse.
      "BACKGROUND_resizer=color.bmp",
      "SEARCH_text=search_top",
  };
  for (const std::string& line : lines) EXPECT_THROW(Apply({line}), base::ConvertError) << line;
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(MainFormTest, searchAlignment_comparedExactly_halignClearsEveryAnchorFirst) {
  const std::string es = base::W("с");
  struct Case {
    std::vector<std::string> lines;
    platform::Anchors anchors;
  };
  const Case cases[] = {
      {{}, kAnchorLeft | kAnchorTop},
      {{"SEARCH_halign=l"}, kAnchorLeft},
      {{"SEARCH_halign=r"}, kAnchorRight},
      {{"SEARCH_halign=" + es}, 0},
      {{"SEARCH_halign=c"}, 0},  // Latin c
      {{"SEARCH_halign=R"}, 0},
      {{"SEARCH_halign=r "}, 0},
      {{"SEARCH_halign=lll"}, 0},
      {{"SEARCH_halign=rxxx"}, 0},  // "rxx" after the cut
      {{"SEARCH_halign=r", "SEARCH_valign=t"}, kAnchorRight | kAnchorTop},
      {{"SEARCH_halign=l", "SEARCH_valign=b"}, kAnchorLeft | kAnchorBottom},
      {{"SEARCH_halign=r", "SEARCH_valign=m"}, kAnchorRight},
      {{"SEARCH_halign=" + es, "SEARCH_valign=t"}, kAnchorTop},
      {{"SEARCH_halign=r", "SEARCH_valign=T"}, kAnchorRight},
      {{"SEARCH_valign=b", "SEARCH_halign=r"}, kAnchorRight},
      {{"SEARCH_valign=b"}, kAnchorLeft | kAnchorTop | kAnchorBottom},
  };
  for (const Case& c : cases) {
    Window w(boxes_, process_);
    w.Apply(c.lines);
    EXPECT_EQ(w.form.Find("searcher")->anchors(), c.anchors)
        << (c.lines.empty() ? "(none)" : c.lines[0]) << (c.lines.size() > 1 ? " " + c.lines[1] : "");
  }
}

// --- The layout pass -------------------------------------------------------

TEST_F(MainFormTest, layout_fitsHeaderFrameAndPanelAroundTheBrowserArea) {
  AddPicture("clo.bmp", 20, 16);
  AddPicture("max.bmp", 15, 16);
  AddPicture("min.bmp", 10, 16);
  AddPicture("logo.bmp", 120, 40);
  AddPicture("name.bmp", 200, 30);
  AddPicture("tl.bmp", 50, 10);
  AddPicture("tr.bmp", 30, 10);
  AddPicture("lt.bmp", 105, 50);
  AddPicture("lb.bmp", 105, 40);
  AddPicture("rt.bmp", 100, 60);
  AddPicture("rb.bmp", 100, 20);
  AddPicture("bl.bmp", 128, 20);
  AddPicture("br.bmp", 90, 20);
  AddPicture("grip.bmp", 16, 16);
  Layout(Roomy({
      "HEADER_ico_clo=clo.bmp",
      "HEADER_ico_max=max.bmp",
      "HEADER_ico_min=min.bmp",
      "HEADER_ico_logo=logo.bmp",
      "HEADER_ico_name=name.bmp",
      "BACKGROUND_top_left=tl.bmp",
      "BACKGROUND_top_right=tr.bmp",
      "BACKGROUND_mid_left_top=lt.bmp",
      "BACKGROUND_mid_left_bot=lb.bmp",
      "BACKGROUND_mid_right_top=rt.bmp",
      "BACKGROUND_mid_right_bot=rb.bmp",
      "BACKGROUND_bottom_left=bl.bmp",
      "BACKGROUND_bottom_right=br.bmp",
      "BACKGROUND_resizer=grip.bmp",
  }));
  ASSERT_EQ(form_.width(), 800);
  ASSERT_EQ(form_.height(), 800);

  struct Expected {
    const char* control;
    Rect bounds;
  };
  const Expected expected[] = {
      // Configured top 10 below a 40-pixel header; bottom gap 20 kept.
      {"datacenter", {-99, 50, 998, 730}}, {"videocenter", {-92, 50, 640, 480}},  // (800 - 985) / 2, toward zero
      {"header", {0, 0, 800, 40}},         {"ico_logo", {0, 0, 120, 40}},        {"ico_name", {120, 0, 200, 30}},
      {"ico_min", {755, 0, 10, 16}},       {"ico_max", {765, 0, 15, 16}},        {"ico_clo", {780, 0, 20, 16}},
      {"bg_top", {0, 40, 800, 10}},  // the 10-pixel band above the browser area
      {"bg_tl", {0, 40, 50, 10}},          {"bg_tr", {770, 40, 30, 10}},         {"bg_lt", {0, 50, 105, 50}},
      {"bg_l", {0, 100, 105, 640}},        {"bg_lb", {0, 740, 105, 40}},         {"bg_rt", {700, 50, 100, 60}},
      {"bg_r", {700, 110, 100, 650}},      {"bg_rb", {700, 760, 100, 20}},       {"bg_bot", {-128, 780, 926, 20}},
      {"bg_bl", {0, 780, 128, 20}},        {"bg_br", {710, 780, 90, 20}},        {"_resizer", {784, 784, 16, 16}},
  };
  for (const Expected& e : expected) EXPECT_EQ(C(e.control).bounds(), e.bounds) << e.control;

  const auto& limits = form_.limits();
  EXPECT_EQ(limits.min_width, 787);   // 800 - 998 + 985
  EXPECT_EQ(limits.min_height, 745);  // 50 + 20 + 675
  EXPECT_EQ(limits.max_width, 2500);
  EXPECT_EQ(limits.max_height, 2500);
}

TEST_F(MainFormTest, afterTheLayout_resizingKeepsThePiecesJoined) {
  AddPicture("ico.bmp", 17, 16);
  AddPicture("piece.bmp", 100, 30);
  AddPicture("grip.bmp", 16, 16);
  Layout(Roomy({"HEADER_ico_clo=ico.bmp", "HEADER_ico_max=ico.bmp", "HEADER_ico_min=ico.bmp",
                "BACKGROUND_mid_left_top=piece.bmp", "BACKGROUND_mid_left_bot=piece.bmp",
                "BACKGROUND_mid_right_top=piece.bmp", "BACKGROUND_mid_right_bot=piece.bmp",
                "BACKGROUND_resizer=grip.bmp"}));
  for (const Rect size : {Rect{0, 0, 1300, 1000}, Rect{0, 0, 900, 760}}) {
    form_.SetClientSize(size.width, size.height);
    const int w = form_.width(), h = form_.height();
    const Rect area = C("datacenter").bounds();
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    EXPECT_EQ(area.top + area.height, h - 20);
    EXPECT_EQ(C("ico_clo").left() + 17, w);
    EXPECT_EQ(C("ico_max").left() + 17, C("ico_clo").left());
    EXPECT_EQ(C("ico_min").left() + 17, C("ico_max").left());
    EXPECT_EQ(C("header").width(), w);
    EXPECT_EQ(C("bg_top").width(), w);
    for (const char* side : {"l", "r"}) {
      const Rect upper = C(std::string("bg_") + side + "t").bounds();
      const Rect middle = C(std::string("bg_") + side).bounds();
      const Rect lower = C(std::string("bg_") + side + "b").bounds();
      EXPECT_EQ(upper.top, area.top) << side;
      EXPECT_EQ(middle.top, upper.top + upper.height) << side;
      EXPECT_EQ(lower.top, middle.top + middle.height) << side;
      EXPECT_EQ(lower.top + lower.height, area.top + area.height) << side;
    }
    EXPECT_EQ(C("bg_r").left(), w - 100);
    EXPECT_EQ(C("bg_bot").top(), area.top + area.height);
    EXPECT_EQ(C("bg_bot").top() + C("bg_bot").height(), h);
    EXPECT_EQ(C("_resizer").left() + 16, w);
    EXPECT_EQ(C("_resizer").top() + 16, h);
  }
}

TEST_F(MainFormTest, defaults_growToTheMinimumAndKeepTheBottomGapOf354) {
  Layout({});  // no line: only the design and the layout pass
  // Gaps 288 + 218 around 985; top 120 + 41, bottom gap 354, then 675.
  EXPECT_EQ(form_.width(), 1491);
  EXPECT_EQ(form_.height(), 1190);
  EXPECT_TRUE(main_.state.Buttons.empty());
  for (const Rect size : {Rect{0, 0, 1491, 1190}, Rect{0, 0, 2000, 1500}}) {
    form_.SetClientSize(size.width, size.height);
    const Rect area = C("datacenter").bounds();
    EXPECT_EQ(area.left, 288);
    EXPECT_EQ(area.top, 161);
    EXPECT_EQ(form_.width() - area.left - area.width, 218);
    EXPECT_EQ(form_.height() - area.top - area.height, 354);
  }
}

TEST_F(MainFormTest, minimumWidth_isTheBrowserAreasGapsPlus985_andHoldsAfterwards) {
  Layout({"MAINFORM_width=1000", "MAINFORM_height=1200", "DATACENTER_left=20", "DATACENTER_right=20"});
  EXPECT_EQ(form_.limits().min_width, 1025);
  EXPECT_EQ(form_.width(), 1025) << "grown at once";
  form_.SetClientSize(900, 1200);
  EXPECT_EQ(form_.width(), 1025);
  EXPECT_EQ(C("datacenter").width(), 985);
}

TEST_F(MainFormTest, minimumAboveTheMaximum_raisesTheMaximumToIt) {
  Layout({"MAINFORM_width=2500", "DATACENTER_left=999", "DATACENTER_right=999"});
  // 2500 - (2500 - 999 - 999) + 985
  EXPECT_EQ(form_.limits().min_width, 2983);
  EXPECT_EQ(form_.limits().max_width, 2983);
  EXPECT_EQ(form_.limits().max_height, 2500);
  EXPECT_EQ(form_.width(), 2983);
}

TEST_F(MainFormTest, videoPanelLeft_isHalfTheSurplusRoundedTowardZero) {
  struct Case {
    int width;
    int left;
  };
  const Case cases[] = {{800, -92}, {983, -1}, {984, 0}, {986, 0}, {1001, 8}};
  for (const Case& c : cases) {
    Window w(boxes_, process_);
    w.Layout({"MAINFORM_width=" + std::to_string(c.width), "DATACENTER_left=-99", "DATACENTER_right=-99"});
    ASSERT_EQ(w.form.width(), c.width);
    EXPECT_EQ(w.form.Find("videocenter")->left(), c.left) << c.width;
  }
}

TEST_F(MainFormTest, searchBox_rightOrBottomAnchoredTakesItsValuesAsGapsToThatEdge) {
  const std::string es = base::W("с");
  struct Case {
    std::vector<std::string> lines;
    int left, top;
  };
  const Case cases[] = {
      {Roomy({"SEARCH_halign=r", "SEARCH_left=10", "SEARCH_width=100"}), 690, 232},
      {Roomy({"SEARCH_valign=b", "SEARCH_halign=r", "SEARCH_left=10", "SEARCH_width=100"}), 690, 232},
      {Roomy({"SEARCH_halign=r", "SEARCH_valign=b", "SEARCH_left=10", "SEARCH_width=100", "SEARCH_top=30",
              "SEARCH_height=20"}),
       690, 750},
      {Roomy({"SEARCH_halign=l", "SEARCH_valign=b", "SEARCH_top=30", "SEARCH_height=20"}), 280, 750},
      {Roomy({"SEARCH_left=10", "SEARCH_top=5"}), 10, 45},
      {Roomy({"SEARCH_halign=" + es}), 280, 232},
      // The window grows to 1491 x 1190 before the box is placed: its left has
      // moved with the right edge by then (10 + 744), and that is the gap
      // taken; its top, anchored to neither edge, kept its centre's fraction
      // (202 of 531 -> 453 of 1190), and the header is added to that.
      {{"SEARCH_halign=r", "SEARCH_left=10", "SEARCH_width=100"}, 1491 - 100 - 754, 443 + 41},
  };
  for (const Case& c : cases) {
    Window w(boxes_, process_);
    w.Apply(c.lines);
    w.config.FinishLayout();
    const std::string what = c.lines.size() > 7 ? c.lines[7] : c.lines[0];
    EXPECT_EQ(w.form.Find("searcher")->left(), c.left) << what;
    EXPECT_EQ(w.form.Find("searcher")->top(), c.top) << what;
  }
}

// The word each handler takes a line by, as the author's check asks for it:
// the key text of each section cut its own way, running on into the value.
struct KeyWordCase {
  const char* name;
  const char* prefix;
  const char* line;
  const char* word;  // nullptr: no handler takes the line
  friend void PrintTo(const KeyWordCase& c, std::ostream* os) { *os << c.name; }
};

class SectionKeyWordTest : public ::testing::TestWithParam<KeyWordCase> {};

TEST_P(SectionKeyWordTest, asTheHandlerFindsIt) {
  const KeyWordCase& c = GetParam();
  const auto word = SectionKeyWord(c.prefix, c.line);
  if (c.word == nullptr) {
    EXPECT_FALSE(word) << *word;
  } else {
    EXPECT_EQ(word.value_or("(none)"), c.word);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SectionKeyWordTest,
    ::testing::Values(
        KeyWordCase{"browserArea_top", "DATACENTER_", "DATACENTER_top=10", "top"},
        KeyWordCase{"browserArea_unknown", "DATACENTER_", "DATACENTER_middle=10", nullptr},
        KeyWordCase{"header_wordInTheValueFirst", "HEADER_", "HEADER_ico_logo=bg_logo.bmp", "bg"},
        KeyWordCase{"background_colourIsNoColor", "BACKGROUND_", "BACKGROUND_colour=FF0000", nullptr},
        KeyWordCase{"background_piece", "BACKGROUND_", "BACKGROUND_mid_right_mid=r.bmp", "mid_right_mid"},
        KeyWordCase{"searchBox_wholeLineLowered", "SEARCH_", "SEARCH_HALIGN=r", "search_halign"},
        KeyWordCase{"window_height", "MAINFORM_", "MAINFORM_height=800", "height"},
        KeyWordCase{"start_button", "START_", "START_button=2", "button"},
        KeyWordCase{"otherSection_none", "BUTTON", "BUTTON1=data,html,a.html,", nullptr}),
    [](const ::testing::TestParamInfo<KeyWordCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tavrel::skin
