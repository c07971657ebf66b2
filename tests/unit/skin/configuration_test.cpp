#include "skin/configuration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp1251.h"
#include "base/error.h"
#include "fakes.h"
#include "platform/form.h"
#include "skin/main_form_config.h"
#include "skin/main_form_design.h"
#include "temp_course.h"

namespace tavrel::skin {
namespace {

class RecordingHandlers final : public SectionHandlers {
 public:
  std::vector<std::string> calls;
  void BeginConfiguration() override { calls.push_back("begin"); }
  void ApplyButtonLine(const std::string& l) override { calls.push_back("button " + l); }
  void ApplyBrowserAreaLine(const std::string& l) override { calls.push_back("area " + l); }
  void ApplyHeaderLine(const std::string& l) override { calls.push_back("header " + l); }
  void ApplyBackgroundLine(const std::string& l) override { calls.push_back("background " + l); }
  void ApplySearchBoxLine(const std::string& l) override { calls.push_back("search " + l); }
  void ApplyWindowSizeLine(const std::string& l) override { calls.push_back("size " + l); }
  void AddTextStyleLine(const std::string& l) override { calls.push_back("style " + l); }
  void ApplyStartLine(const std::string& l) override { calls.push_back("start " + l); }
};

TEST(ApplyConfiguration, routesByPrefixAtFirstCharacter) {
  struct Case {
    std::string line;
    std::vector<std::string> calls;  // after "begin"
  };
  const Case cases[] = {
      {"BUTTON1=system,exit,", {"button BUTTON1=system,exit,"}},
      {"DATACENTER_top=10;note", {"area DATACENTER_top=10"}},
      {"HEADER_height=41", {"header HEADER_height=41"}},
      {"BACKGROUND_color=FFFFFF", {"background BACKGROUND_color=FFFFFF"}},
      {"SEARCH_search_left=1", {"search SEARCH_search_left=1"}},
      {"MAINFORM_width=800", {"size MAINFORM_width=800"}},
      {"SKIN1=a,b,c", {"style SKIN1=a,b,c"}},
      {"SKINNY", {"style SKINNY"}},
      {"START_button=2", {"start START_button=2"}},
      {"URL_home=x", {}},
      {";BUTTON1=x", {}},
      {" BUTTON1=x", {}},
      {"button1=x", {}},
      {"xDATACENTER_top=1", {}},
      {"Something else", {}},
      {"BUTTON;DATACENTER_", {"button BUTTON"}},
  };
  for (const Case& c : cases) {
    RecordingHandlers handlers;
    EXPECT_TRUE(ApplyConfiguration({c.line}, handlers)) << c.line;
    std::vector<std::string> expected = {"begin"};
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(handlers.calls, expected) << c.line;
  }
}

TEST(ApplyConfiguration, appliesInFileOrder_andReportsWhetherThereWereLines) {
  RecordingHandlers handlers;
  EXPECT_TRUE(ApplyConfiguration({"START_button=1", ";only a comment", "MAINFORM_width=9"}, handlers));
  EXPECT_EQ(handlers.calls, (std::vector<std::string>{"begin", "start START_button=1", "size MAINFORM_width=9"}));

  RecordingHandlers empty;
  EXPECT_FALSE(ApplyConfiguration({}, empty));
  EXPECT_EQ(empty.calls, (std::vector<std::string>{"begin"}));
}

TEST(AddTextStyleLine, splitsNameAndStyleSheetsByCommas) {
  struct Case {
    std::string line;
    TDovSkin expected;
  };
  const Case cases[] = {
      {"SKIN1= Classic , a.css , a_big.css ", {"Classic", "a.css", "a_big.css"}},
      {"SKIN2=Only,one.css", {"Only", "", "one.css"}},
      {"SKIN3= no commas at all ", {"", "", "SKIN3= no commas at all"}},
      {"SKIN4=a,b,c,d", {"a", "b", "c,d"}},
      {"SKIN,5=x,y", {"", "5=x", "y"}},
  };
  for (const Case& c : cases) {
    std::vector<TDovSkin> styles;
    AddTextStyleLine(c.line, styles);
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_EQ(styles[0].name, c.expected.name) << c.line;
    EXPECT_EQ(styles[0].normal_css, c.expected.normal_css) << c.line;
    EXPECT_EQ(styles[0].large_css, c.expected.large_css) << c.line;
  }
}

TEST(ApplyStartLine, storesNumberMinusOneIn16Bits) {
  struct Case {
    std::string line;
    std::uint16_t expected;
  };
  const Case cases[] = {
      {"START_button=3", 2},      {"START_button=0", 65535}, {"START_button= 7 ", 6},
      {"START_button=1234", 122}, {"START_other=5", 0},      {"START_BUTTON=4", 3},
  };
  for (const Case& c : cases) {
    std::uint16_t start = 0;
    ApplyStartLine(c.line, start);
    EXPECT_EQ(start, c.expected) << c.line;
  }
}

TEST(ApplyStartLine, keyWordInTheValue_selectsTheKey) {
  // The key text runs on past the "=", so "button" there counts; "but" is
  // then no number.
  std::uint16_t start = 0;
  EXPECT_THROW(ApplyStartLine("START_x=button", start), base::ConvertError);
}

TEST(ApplyStartLine, badNumber_escapesAsConvertErrorNamingTheValue) {
  std::uint16_t start = 9;
  try {
    ApplyStartLine("START_button=x1", start);
    FAIL() << "no error";
  } catch (const base::ConvertError& e) {
    EXPECT_NE(std::string(e.what()).find("'x1'"), std::string::npos) << e.what();
  }
  EXPECT_EQ(start, 9);
}

TEST(ParseColour, rrggbbBecomesBbggrr) {
  EXPECT_EQ(ParseColour("123456"), 0x00563412u);
  EXPECT_EQ(ParseColour("ff0000"), 0x000000FFu);
  EXPECT_EQ(ParseColour(""), 0u);
  EXPECT_THROW(ParseColour("12345g"), base::ConvertError);
}

TEST(ParseColour, badColour_carriesTheValueAsWritten_notTheReorderedNumber) {
  const std::string written = "12zz56 and a very long comment" + std::string(500, '!');
  try {
    ParseColour(written);
    FAIL() << "no error";
  } catch (const base::ConvertError& e) {
    EXPECT_EQ(e.kind(), base::ConvertError::Kind::Colour);
    EXPECT_EQ(e.value(), written);
    const std::string text = base::ToUtf8(e.what());
    EXPECT_NE(text.find("'12zz56 and a very long comment!!!"), std::string::npos) << text;
    EXPECT_EQ(text.find("$00"), std::string::npos) << text;
    EXPECT_NE(text.find("цвет"), std::string::npos) << text;
    EXPECT_LT(text.size(), 400u);
  }
}

TEST(ReadConfigLines, missingFile_reportsAndGivesNoLines) {
  fakes::TempCourse course;
  fakes::Log log;
  fakes::FakeMessageBoxes boxes(log);
  EXPECT_TRUE(ReadConfigLines(course.app_dir(), boxes).empty());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].icon, platform::Icon::Error);
  EXPECT_EQ(boxes.shown[0].text, "Файл settings.cfg на найден. Пожалуйста, переустановите приложение");
}

TEST(ReadConfigLines, shortFile_isAnInputOutputError) {
  fakes::TempCourse course;
  fakes::Log log;
  fakes::FakeMessageBoxes boxes(log);
  course.Write("settings.cfg", std::string(kConfigFileSize - 1, '\0'));
  EXPECT_THROW(ReadConfigLines(course.app_dir(), boxes), base::IoError);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST(ReadConfigLines, longerFile_readsItsFirstRecord) {
  fakes::TempCourse course;
  fakes::Log log;
  fakes::FakeMessageBoxes boxes(log);
  std::string file;
  ASSERT_TRUE(EncodeConfig({"SKIN1=a,b,c"}, file));
  course.Write("settings.cfg", file + "trailing bytes");
  EXPECT_EQ(ReadConfigLines(course.app_dir(), boxes), (TDovDecoded{"SKIN1=a,b,c"}));
}

// The main window's handlers of window size and browser area.
class MainFormConfigTest : public ::testing::Test {
 protected:
  MainFormConfigTest() : form_("Form1"), boxes_(log_), process_(log_) { BuildMainFormDesign(form_); }
  void Apply(const std::vector<std::string>& lines) {
    MainFormConfig config(form_, state_, boxes_, process_, "/course/");
    ApplyConfiguration(lines, config);
  }
  const platform::Rect& Area() { return form_.Find("datacenter")->bounds(); }

  fakes::Log log_;
  platform::Form form_;
  SkinState state_;
  fakes::FakeMessageBoxes boxes_;
  fakes::FakeProcess process_;
};

TEST_F(MainFormConfigTest, browserAreaValues_cutToThreeCharactersBeforeParsing) {
  struct Case {
    std::string line;
    int top;
  };
  const Case cases[] = {{"DATACENTER_top=1000", 100},
                        {"DATACENTER_top= 10", 10},
                        {"DATACENTER_top=  100", 1},
                        {"DATACENTER_top=-5", -5},
                        {"DATACENTER_top=10;x", 10}};
  for (const Case& c : cases) {
    form_.Find("datacenter")->SetTop(0);
    Apply({c.line});
    EXPECT_EQ(Area().top, c.top) << c.line;
  }
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(MainFormConfigTest, gapsAreMeasuredFromTheCurrentTopAndLeft) {
  Apply({"MAINFORM_width=1000", "MAINFORM_height=800", "DATACENTER_top=10", "DATACENTER_bottom=20",
         "DATACENTER_left=30", "DATACENTER_right=40"});
  EXPECT_EQ(Area(), (platform::Rect{30, 10, 1000 - 30 - 40, 800 - 10 - 20}));
  // Anchored to all four edges: a later size keeps every gap.
  form_.SetClientSize(1200, 900);
  EXPECT_EQ(Area(), (platform::Rect{30, 10, 1200 - 30 - 40, 900 - 10 - 20}));
}

TEST_F(MainFormConfigTest, bottomBeforeTop_usesTheOldTop) {
  // Default top 120; the bottom gap comes out off by the change of the top.
  Apply({"DATACENTER_bottom=20", "DATACENTER_top=10"});
  EXPECT_EQ(Area().top, 10);
  EXPECT_EQ(form_.height() - Area().top - Area().height, 20 + 110);
}

TEST_F(MainFormConfigTest, withoutBottomLine_defaultGapOf354Stays) {
  Apply({"MAINFORM_height=900"});
  EXPECT_EQ(form_.height() - Area().top - Area().height, 354);
}

TEST_F(MainFormConfigTest, windowSize_keptWithinLimitsAndFourCharacters) {
  Apply({"MAINFORM_width=12345", "MAINFORM_height=100"});
  EXPECT_EQ(form_.width(), 1234);
  EXPECT_EQ(form_.height(), 300);
  Apply({"MAINFORM_width=9999"});
  EXPECT_EQ(form_.width(), 2500);
}

TEST_F(MainFormConfigTest, badNumber_okEndsTheProcessWithCode1) {
  struct Case {
    std::string line;
    std::string message;
  };
  const Case cases[] = {
      {"DATACENTER_top=abc", "Ошибка в конфигурационном файле. Неверно указано положение рабочего окна."},
      {"DATACENTER_left=", "Ошибка в конфигурационном файле. Неверно указано положение рабочего окна."},
      {"MAINFORM_width=12x", "Ошибка в конфигурационном файле. Неверно указаны размеры окна приложения."},
  };
  for (const Case& c : cases) {
    boxes_.shown.clear();
    try {
      Apply({c.line, "MAINFORM_width=900"});
      FAIL() << "no exit for " << c.line;
    } catch (const fakes::ProcessExited& exited) {
      EXPECT_EQ(exited.code, 1);
    }
    ASSERT_EQ(boxes_.shown.size(), 1u) << c.line;
    EXPECT_EQ(boxes_.shown[0].icon, platform::Icon::Error);
    EXPECT_EQ(boxes_.shown[0].text, c.message);
    EXPECT_NE(form_.width(), 900) << "a line after the error ran";
  }
}

TEST_F(MainFormConfigTest, badNumber_boxClosedOtherwise_goesOnWithNextLine) {
  boxes_.answers = {platform::Answer::Closed};
  Apply({"MAINFORM_width=wide", "MAINFORM_width=900"});
  EXPECT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(form_.width(), 900);
}

TEST_F(MainFormConfigTest, textStylesAndStartButton_reachTheSharedState) {
  Apply({"SKIN1=Classic,a.css,b.css", "SKIN2=Big,c.css,d.css", "START_button=3"});
  ASSERT_EQ(state_.TextStyles.size(), 2u);
  EXPECT_EQ(state_.TextStyles[1].name, "Big");
  EXPECT_EQ(state_.StartButton, 2);
}

}  // namespace
}  // namespace tavrel::skin
