#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "base/error.h"
#include "base/file.h"
#include "base/text.h"
#include "fakes.h"
#include "temp_course.h"

namespace tavrel::settings {
namespace {

using base::W;

// The dialog over a course with three text styles; the fake modal dialog
// plays the user with the scripted action.
class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() : platform_(course_.app_dir()) {
    course_.Write("save.cfg", "0\r\n0\r\n");
    course_.Write("data/style.css", "old");
    for (int k = 0; k < 3; ++k) {
      const std::string n = std::to_string(k);
      skin_.TextStyles.push_back({W("Стиль ") + n, "css\\normal" + n + ".css", "css\\large" + n + ".css"});
      course_.Write("data/css/normal" + n + ".css", "normal " + n);
      course_.Write("data/css/large" + n + ".css", "large " + n);
    }
    skin_.SkinImages.push_back({"settings.bmp", settings_bmp_});
    dialog_ = std::make_unique<Tsett>(Deps());
    platform_.windows.Attach(dialog_->form());
  }

  Tsett::Deps Deps() {
    return {platform_.boxes,
            platform_.dialogs,
            app_dir_,
            skin_,
            store_,
            font_size_,
            text_style_,
            doc_path_,
            [this](const std::string& name) { platform_.log.push_back("show page " + name); }};
  }

  platform::Control& Get(const char* name) { return *dialog_->form().Find(name); }
  void Click(const char* name) { Get(name).on_click(); }
  // Shows the dialog; the user chooses and then does `then`.
  void Show(int size, int style, std::function<void()> then) {
    platform_.dialogs.action = [this, size, style, then](platform::Form& form) {
      EXPECT_TRUE(form.visible());
      if (size != kKeep) Get("fontsize").SetItemIndex(size);
      if (style != kKeep) Get("textstyle").SetItemIndex(style);
      then();
    };
    dialog_->ShowSettings();
  }
  bool Logged(const std::string& entry) const {
    return std::find(platform_.log.begin(), platform_.log.end(), entry) != platform_.log.end();
  }
  static constexpr int kKeep = -2;

  fakes::TempCourse course_;
  fakes::FakePlatform platform_;
  std::string app_dir_ = course_.app_dir();
  skin::SkinState skin_;
  platform::PictureRef settings_bmp_ = std::make_shared<platform::Picture>();
  favourites::TFavFile store_;
  std::int32_t font_size_ = 0;
  std::int32_t text_style_ = 0;
  std::string doc_path_ = "unit1\\lesson2.html";
  std::unique_ptr<Tsett> dialog_;
};

TEST_F(SettingsTest, design_borderlessDialogOfTheDefinedPlaces) {
  platform::Form& form = dialog_->form();
  EXPECT_EQ(base::ToUtf8(form.title()), "Настройки");
  EXPECT_EQ(form.width(), 400);
  EXPECT_EQ(form.height(), 300);
  EXPECT_TRUE(form.center_on_show());
  struct Expected {
    const char* name;
    platform::ControlKind kind;
    platform::Rect bounds;
    platform::Cursor cursor;
  };
  const Expected controls[] = {
      {"bg", platform::ControlKind::Image, {0, 0, 450, 300}, platform::Cursor::Arrow},
      {"Image2", platform::ControlKind::Image, {4, 0, 442, 19}, platform::Cursor::Arrow},
      {"Image1", platform::ControlKind::Image, {293, 267, 91, 33}, platform::Cursor::Hand},
      {"Image3", platform::ControlKind::Image, {385, 0, 15, 15}, platform::Cursor::Hand},
      {"fontsize", platform::ControlKind::ComboBox, {216, 155, 152, 23}, platform::Cursor::Arrow},
      {"textstyle", platform::ControlKind::ComboBox, {216, 211, 152, 23}, platform::Cursor::Arrow},
  };
  ASSERT_EQ(form.controls().size(), std::size(controls));
  for (std::size_t i = 0; i < std::size(controls); ++i) {
    SCOPED_TRACE(controls[i].name);
    const platform::Control& c = *form.controls()[i];  // in stacking and tab order
    EXPECT_EQ(c.name(), controls[i].name);
    EXPECT_EQ(c.kind(), controls[i].kind);
    EXPECT_EQ(c.bounds(), controls[i].bounds);
    EXPECT_EQ(c.cursor(), controls[i].cursor);
  }
  EXPECT_EQ(Get("fontsize").items(), (std::vector<std::string>{W("обычный размер"), W("увеличенный размер")}));
  EXPECT_EQ(Get("textstyle").font(), (platform::Font{"Tahoma", 11, 0}));
  EXPECT_EQ(Get("textstyle").item_height(), 17);
  EXPECT_EQ(Get("textstyle").color(), 0xFFFFFFu);
}

TEST_F(SettingsTest, showing_fillsTheStylesAndSelectsFromTheIndexes) {
  struct Case {
    std::int32_t size, style;
    int size_selected, style_selected;
  };
  const Case cases[] = {{0, 0, 0, 0}, {1, 2, 1, 2}, {2, 3, -1, -1}, {-1, -1, -1, -1}, {1, 99, 1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + "/" + std::to_string(c.style));
    font_size_ = c.size;
    text_style_ = c.style;
    Show(kKeep, kKeep, [&] {
      EXPECT_EQ(Get("textstyle").items(), (std::vector<std::string>{W("Стиль 0"), W("Стиль 1"), W("Стиль 2")}));
      EXPECT_EQ(Get("fontsize").item_index(), c.size_selected);
      EXPECT_EQ(Get("textstyle").item_index(), c.style_selected);
      EXPECT_EQ(Get("bg").picture(), settings_bmp_);
      Click("Image3");
    });
  }
}

TEST_F(SettingsTest, apply_copiesTheSheet_writesSaveCfgAndTheHeader_showsThePageAndEnds) {
  struct Case {
    int size, style;
    const char* sheet;
    const char* save_cfg;
  };
  const Case cases[] = {
      {1, 2, "large 2", "1\r\n2\r\n"},
      {0, 1, "normal 1", "0\r\n1\r\n"},
      {-1, 0, "normal 0", "-1\r\n0\r\n"},  // no size selected: the normal sheet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheet);
    platform_.log.clear();
    Show(c.size, c.style, [&] { Click("Image1"); });
    EXPECT_EQ(course_.Read("data/style.css"), c.sheet);
    EXPECT_EQ(course_.Read("save.cfg"), c.save_cfg);
    EXPECT_EQ(store_.TextStyle(), c.style);
    EXPECT_EQ(font_size_, c.size);
    EXPECT_EQ(text_style_, c.style);
    EXPECT_TRUE(Logged("show page unit1\\lesson2.html"));
    EXPECT_FALSE(Logged("left open sett"));
    EXPECT_FALSE(dialog_->form().visible());
  }
  EXPECT_TRUE(platform_.boxes.shown.empty());
}

TEST_F(SettingsTest, applyWithoutSaveCfg_reportsWithTheSlashFolder_stillSwitchesAndEnds) {
  course_.Remove("save.cfg");
  // The folder with backslashes: the message shows it with slashes.
  const std::string root = course_.app_dir();
  std::string windows_dir = root;
  for (char& ch : windows_dir)
    if (ch == '/') ch = '\\';
  app_dir_ = windows_dir;
  Show(1, 1, [&] { Click("Image1"); });
  ASSERT_EQ(platform_.boxes.shown.size(), 1u);
  EXPECT_EQ(platform_.boxes.shown[0].icon, platform::Icon::Error);
  EXPECT_EQ(platform_.boxes.shown[0].text, "Файл " + root + "save.cfg не найден. Переустановте программу");
  EXPECT_EQ(course_.Read("data/style.css"), "large 1");
  EXPECT_FALSE(course_.Exists("save.cfg")) << "never created";
  EXPECT_EQ(store_.TextStyle(), 1);
  EXPECT_EQ(font_size_, 1);
  EXPECT_EQ(text_style_, 1);
  EXPECT_FALSE(dialog_->form().visible());
}

TEST_F(SettingsTest, close_writesNothing_andAChoiceWithoutApplyIsForgotten) {
  font_size_ = 0;
  text_style_ = 1;
  Show(1, 2, [&] { Click("Image3"); });
  EXPECT_EQ(course_.Read("data/style.css"), "old");
  EXPECT_EQ(course_.Read("save.cfg"), "0\r\n0\r\n");
  EXPECT_EQ(store_.TextStyle(), 0);
  EXPECT_EQ(font_size_, 0);
  EXPECT_EQ(text_style_, 1);
  EXPECT_TRUE(Logged("show page unit1\\lesson2.html"));
  EXPECT_FALSE(dialog_->form().visible());
  Show(kKeep, kKeep, [&] {
    EXPECT_EQ(Get("fontsize").item_index(), 0);
    EXPECT_EQ(Get("textstyle").item_index(), 1);
    Click("Image3");
  });
}

TEST_F(SettingsTest, applyWithNoStyleSelected_copiesNothingAndRecordsTheSizeAlone) {
  text_style_ = 7;  // beyond the three styles
  store_.SetTextStyle(7);
  Show(1, kKeep, [&] { Click("Image1"); });
  EXPECT_EQ(course_.Read("data/style.css"), "old");
  EXPECT_EQ(course_.Read("save.cfg"), "1\r\n7\r\n");
  EXPECT_EQ(font_size_, 1);
  EXPECT_EQ(text_style_, 7);
  EXPECT_EQ(store_.TextStyle(), 7);
  skin_.TextStyles.clear();
  Show(0, kKeep, [&] { Click("Image1"); });
  EXPECT_EQ(course_.Read("save.cfg"), "0\r\n7\r\n");
}

TEST_F(SettingsTest, sheetThatCannotBeCopied_goesUnnoticedAndKeepsTheOldSheet) {
  course_.Remove("data/css/large2.css");
  Show(1, 2, [&] { Click("Image1"); });
  EXPECT_EQ(course_.Read("data/style.css"), "old");
  EXPECT_TRUE(platform_.boxes.shown.empty());
  EXPECT_EQ(course_.Read("save.cfg"), "1\r\n2\r\n");
}

TEST_F(SettingsTest, keyboardAndDrag) {
  // Tab: the lists, then Apply and Close, the two a screen reader's buttons.
  const std::vector<platform::Control*> order = {&Get("fontsize"), &Get("textstyle"), &Get("Image1"),
                                                 &Get("Image3")};
  EXPECT_EQ(dialog_->form().tab_order(), order);
  EXPECT_TRUE(Get("Image1").push_button());
  EXPECT_EQ(Get("Image1").accessible_name(), base::W("Применить"));
  EXPECT_TRUE(Get("Image3").push_button());
  EXPECT_EQ(Get("Image3").accessible_name(), base::W("Закрыть"));
  // Enter in a list applies, Esc closes; the key goes no further.
  Show(1, 2, [&] {
    char key = '\r';
    Get("textstyle").on_key_press(key);
    EXPECT_EQ(key, 0);
  });
  EXPECT_EQ(course_.Read("save.cfg"), "1\r\n2\r\n");
  EXPECT_FALSE(Logged("left open sett"));
  Show(0, 0, [&] {
    // Esc is the form's, whichever control has the keyboard.
    platform::KeyStroke esc;
    esc.key = platform::Key::Escape;
    esc.focus = &Get("Image1");
    EXPECT_TRUE(dialog_->form().on_key_down(esc));
    platform::KeyStroke ctrl_esc = esc;
    ctrl_esc.ctrl = true;
    EXPECT_FALSE(dialog_->form().on_key_down(ctrl_esc));
    char other = 'a';
    Get("fontsize").on_key_press(other);
    EXPECT_EQ(other, 'a');
  });
  EXPECT_EQ(course_.Read("save.cfg"), "1\r\n2\r\n");
  EXPECT_FALSE(Logged("left open sett"));
  // Any mouse button on the top strip drags the dialog.
  for (const auto button : {platform::MouseButton::Left, platform::MouseButton::Right}) {
    platform_.log.clear();
    Get("Image2").on_mouse_down(button, 10, 5);
    EXPECT_TRUE(Logged("move sett"));
  }
}

// ---- a crash between the two writes of Apply ----

// The disk of a crash right after Apply's first write: save.cfg's new
// bytes never take the old one's place.
class CrashBeforeSaveCfg final : public base::WriteCalls {
 public:
  int Rename(const char*, const char*) override {
    errno = EIO;
    return -1;
  }
};

struct CrashCase {
  const char* name;
  bool crash_after_style_sheet;
  std::string style_css;  // after the next start
  std::string save_cfg;
  friend void PrintTo(const CrashCase& c, std::ostream* os) { *os << c.name; }
};

class CrashInApply : public SettingsTest, public ::testing::WithParamInterface<CrashCase> {};

// The start-up's reading of save.cfg, then what it does with the sheet.
void StartUpReading(const std::string& app_dir, const std::vector<skin::TDovSkin>& styles) {
  const std::vector<std::string> lines = base::ReadLines(app_dir + "save.cfg");
  ASSERT_EQ(lines.size(), 2u);
  MatchStyleSheetToSaveCfg(app_dir, styles, base::StrToInt(lines[0]), base::StrToInt(lines[1]));
}

TEST_P(CrashInApply, nextStartFindsOneChoiceInBothFiles) {
  const CrashCase& c = GetParam();
  // An installed course: save.cfg and the sheet it names.
  course_.Write("data/style.css", "normal 0");
  CrashBeforeSaveCfg crash;
  base::WriteCalls disk;
  dialog_ =
      std::make_unique<Tsett>(Deps(), c.crash_after_style_sheet ? static_cast<base::WriteCalls&>(crash) : disk);
  platform_.windows.Attach(dialog_->form());
  if (c.crash_after_style_sheet) {
    EXPECT_THROW(Show(1, 2, [&] { Click("Image1"); }), base::IoError);
    ASSERT_EQ(course_.Read("data/style.css"), "large 2") << "the style sheet is written first";
    ASSERT_EQ(course_.Read("save.cfg"), "0\r\n0\r\n");
  } else {
    Show(1, 2, [&] { Click("Image1"); });
  }

  StartUpReading(app_dir_, skin_.TextStyles);
  EXPECT_EQ(course_.Read("data/style.css"), c.style_css);
  EXPECT_EQ(course_.Read("save.cfg"), c.save_cfg);
}

INSTANTIATE_TEST_SUITE_P(
    Apply, CrashInApply,
    ::testing::Values(CrashCase{"after_the_style_sheet_the_old_choice", true, "normal 0", "0\r\n0\r\n"},
                      CrashCase{"after_save_cfg_the_new_choice", false, "large 2", "1\r\n2\r\n"}),
    [](const ::testing::TestParamInfo<CrashCase>& param_info) { return std::string(param_info.param.name); });

// What the start-up finds in data\style.css beside save.cfg "1 2" (the large
// sheet of style 2), and what it leaves there.
struct StartCase {
  const char* name;
  std::function<void(const fakes::TempCourse&, std::vector<skin::TDovSkin>&)> arrange;
  std::string style_css;  // "" when missing afterwards
  friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
};

// A file beside the course folder, outside it.
std::filesystem::path Outside(const fakes::TempCourse& course) {
  return course.root().parent_path() / (course.root().filename().string() + "-outside.css");
}

class StartUpSheet : public SettingsTest, public ::testing::WithParamInterface<StartCase> {
 protected:
  ~StartUpSheet() override { std::filesystem::remove(Outside(course_)); }
};

TEST_P(StartUpSheet, onlyAnotherSheetOfTheCourseIsReplacedByTheNamedOne) {
  course_.Write("save.cfg", "1\r\n2\r\n");
  GetParam().arrange(course_, skin_.TextStyles);
  StartUpReading(app_dir_, skin_.TextStyles);
  EXPECT_EQ(course_.Exists("data/style.css") ? course_.Read("data/style.css") : "", GetParam().style_css);
  EXPECT_EQ(course_.Read("save.cfg"), "1\r\n2\r\n");
  EXPECT_TRUE(platform_.boxes.shown.empty());
}

using Styles = std::vector<skin::TDovSkin>;

INSTANTIATE_TEST_SUITE_P(
    Start, StartUpSheet,
    ::testing::Values(
        StartCase{"the_named_sheet_stays",
                  [](const fakes::TempCourse& c, Styles&) { c.Write("data/style.css", "large 2"); }, "large 2"},
        StartCase{"another_sheet_is_replaced",
                  [](const fakes::TempCourse& c, Styles&) { c.Write("data/style.css", "normal 1"); }, "large 2"},
        StartCase{"the_publishers_own_sheet_stays",
                  [](const fakes::TempCourse& c, Styles&) { c.Write("data/style.css", "old"); }, "old"},
        StartCase{"a_missing_style_css_stays_missing",
                  [](const fakes::TempCourse& c, Styles&) { c.Remove("data/style.css"); }, ""},
        StartCase{"a_missing_named_sheet_changes_nothing",
                  [](const fakes::TempCourse& c, Styles&) {
                    c.Write("data/style.css", "normal 1");
                    c.Remove("data/css/large2.css");
                  },
                  "normal 1"},
        StartCase{"a_style_beyond_the_list_changes_nothing",
                  [](const fakes::TempCourse& c, Styles& styles) {
                    c.Write("data/style.css", "normal 1");
                    styles.resize(2);
                  },
                  "normal 1"},
        StartCase{"a_named_sheet_outside_the_course_is_not_read",
                  [](const fakes::TempCourse& c, Styles& styles) {
                    c.Write("data/style.css", "normal 1");
                    std::ofstream(Outside(c)) << "outside";
                    styles[2].large_css = "..\\..\\" + Outside(c).filename().string();
                  },
                  "normal 1"},
        StartCase{"a_style_css_linked_outside_stays",
                  [](const fakes::TempCourse& c, Styles&) {
                    std::ofstream(Outside(c)) << "normal 1";
                    c.Remove("data/style.css");
                    std::filesystem::create_symlink(Outside(c), c.root() / "data" / "style.css");
                  },
                  "normal 1"}),
    [](const ::testing::TestParamInfo<StartCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(SettingsTest, applyWithASheetOutsideTheCourse_copiesNothing) {
  const auto outside = Outside(course_);
  std::ofstream(outside) << "outside";
  skin_.TextStyles[1].normal_css = "..\\..\\" + outside.filename().string();
  Show(0, 1, [&] { Click("Image1"); });
  std::filesystem::remove(outside);
  EXPECT_EQ(course_.Read("data/style.css"), "old");
  EXPECT_EQ(course_.Read("save.cfg"), "0\r\n1\r\n");
}

}  // namespace
}  // namespace tavrel::settings
