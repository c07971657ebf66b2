#include "shell/skin_reload.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "fakes.h"
#include "favourites/fav_store.h"
#include "recording_services.h"
#include "shell/application.h"
#include "shell/counted_boxes.h"
#include "shell/reader_keys.h"
#include "skin/skin_library.h"
#include "temp_course.h"

namespace tavrel::shell {
namespace {

using Lines = std::vector<std::string>;

std::string SkinArchive(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string bytes(skin::kSkinLeadIn, 'L');
  for (const auto& [name, data] : entries) {
    bytes += std::to_string(name.size()) + "|" + name + std::to_string(data.size()) + "|" + data;
  }
  return bytes;
}

// Pictures told apart by their sizes.
std::string Skin() {
  using fakes::FakeImageDecoder;
  return SkinArchive({{"head.bmp", FakeImageDecoder::Bitmap(30, 41)},
                      {"top.bmp", FakeImageDecoder::Bitmap(40, 12)},
                      {"left.bmp", FakeImageDecoder::Bitmap(105, 60)},
                      {"lt.bmp", FakeImageDecoder::Bitmap(20, 30)},
                      {"clo.bmp", FakeImageDecoder::Bitmap(24, 20)},
                      {"a.bmp", FakeImageDecoder::Bitmap(60, 24)},
                      {"b.bmp", FakeImageDecoder::Bitmap(90, 26)}});
}

const Lines kFirst = {
    "MAINFORM_width=1100",
    "MAINFORM_height=760",
    "HEADER_height=41",
    "HEADER_bg=head.bmp",
    "HEADER_ico_clo=clo.bmp",
    "BACKGROUND_color=FFFFFF",
    "BACKGROUND_top_center=top.bmp",
    "BACKGROUND_mid_left_top=lt.bmp",
    "DATACENTER_top=10",
    "DATACENTER_left=20",
    "DATACENTER_bottom=10",
    "DATACENTER_right=20",
    "BUTTON1=data,html,index.html,10,5,60,24,a.bmp,a.bmp,a.bmp,a.bmp,none,l,t,",
    "BUTTON2=system,exit,,10,5,60,24,a.bmp,a.bmp,a.bmp,a.bmp,none,r,t,",
    "START_button=1",
};

// Started on one course; the test changes its files and reloads.
class Program {
 public:
  // With own_services, the program's own favourites, search and settings.
  explicit Program(const Lines& config, bool own_services = false)
      : platform_(course_.app_dir()), services_(platform_.log) {
    course_.WriteMinimal();
    course_.Write("skin.dll", Skin());
    course_.WriteConfig(config);
    course_.Write("data/index.html", "<?TITLE=Start;?>\r\n<p>start</p>\r\n");
    course_.Write("data/lesson.html", "<p>lesson</p>\r\n");
    // The learner's favourite, which no reload may lose.
    favourites::TFavFile stored;
    stored.SetPagePath(0, "lesson.html");
    stored.SetTitle(0, "Lesson");
    favourites::SaveFavorites(course_.app_dir(), stored);
    platform_.SetBrowserVersion("102.0");
    const auto splash = std::make_shared<platform::Picture>();
    app_ = own_services ? std::make_unique<Application>(platform_.platform, Application::Outside{volume_}, splash)
                        : std::make_unique<Application>(platform_.platform, services_.services(), splash);
    app_->Start();
    platform_.loop.RunPosted();
    TForm1& main = app_->main_window();
    reload_ = std::make_unique<SkinReload>(SkinReload::Deps{
        main.form(), main.skin, platform_.windows, platform_.images, platform_.platform.app_dir, main.WindowNormal,
        main.RestoreBounds, [this](platform::Control& button) { app_->AttachSkinButton(button); },
        [this](const std::string& line) { told.push_back(line); },
        [this] { app_->main_window().BrowserAreaMoved(); }});
  }

  platform::Form& form() { return app_->main_window().form(); }
  Application& app() { return *app_; }
  TForm1& main() { return app_->main_window(); }
  SkinReload& reload() { return *reload_; }
  const fakes::TempCourse& course() const { return course_; }
  fakes::FakePlatform& platform() { return platform_; }
  std::vector<std::string> told;

 private:
  fakes::TempCourse course_;
  fakes::FakePlatform platform_;
  RecordingServices services_;
  fakes::FakeVolumeMixer volume_;
  std::unique_ptr<Application> app_;
  std::unique_ptr<SkinReload> reload_;
};

std::string Describe(const platform::Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

// Everything of the window a start lays out, but where it is on screen.
Lines Layout(platform::Form& form) {
  const platform::Form::Limits l = form.limits();
  Lines out = {"window " + std::to_string(form.width()) + "x" + std::to_string(form.height()) + " limits " +
               std::to_string(l.min_width) + "x" + std::to_string(l.min_height) + " to " +
               std::to_string(l.max_width) + "x" + std::to_string(l.max_height) + " colour " +
               std::to_string(form.color().value_or(0xFF000000u))};
  for (const auto& c : form.controls()) {
    if (c->name() == "skin_note") continue;
    const auto& p = c->picture();
    out.push_back(c->name() + " tag " + std::to_string(c->tag()) + " " + Describe(c->bounds()) + " anchors " +
                  std::to_string(c->anchors()) + " picture " +
                  (p ? std::to_string(p->width) + "x" + std::to_string(p->height) : std::string("none")) +
                  (c->stretch() ? " stretched" : "") + (c->visible() ? " visible" : " hidden") + " cursor " +
                  std::to_string(static_cast<int>(c->cursor())) + " colour " +
                  std::to_string(c->color().value_or(0xFF000000u)) + " text " + base::ToUtf8(c->text()) +
                  " name " + base::ToUtf8(c->accessible_name()));
  }
  const std::vector<platform::Control*>& order = form.tab_order();
  std::string tabs = "tab order";
  for (const platform::Control* c : order) tabs += " " + c->name();
  out.push_back(tabs);
  return out;
}

struct ReloadCase {
  const char* name;
  Lines config;
  friend void PrintTo(const ReloadCase& c, std::ostream* os) { *os << c.name; }
};

class SkinReloadAsStart : public ::testing::TestWithParam<ReloadCase> {};

// The window after a reload is the window a start on the new files makes, at
// the size it opens at and at any size the learner gives it afterwards.
TEST_P(SkinReloadAsStart, laysOutTheWindowAsAStartOnTheNewFiles) {
  Program reloaded(kFirst);
  const platform::Rect place = reloaded.form().bounds();
  reloaded.course().WriteConfig(GetParam().config);
  ASSERT_TRUE(reloaded.reload().Reload()) << ::testing::PrintToString(reloaded.told);
  Program started(GetParam().config);

  EXPECT_EQ(Layout(reloaded.form()), Layout(started.form()));
  EXPECT_EQ(reloaded.form().left(), place.left);
  EXPECT_EQ(reloaded.form().top(), place.top);
  EXPECT_EQ(reloaded.main().skin.Buttons.size(), started.main().skin.Buttons.size());
  EXPECT_EQ(reloaded.main().skin.StartButton, started.main().skin.StartButton);
  EXPECT_TRUE(reloaded.platform().boxes.shown.empty());
  EXPECT_EQ(reloaded.told, Lines{"settings.cfg and skin.dll read again: the new skin is shown"});

  for (const auto& [w, h] : {std::pair{1900, 1100}, std::pair{1210, 830}}) {
    reloaded.form().SetClientSize(w, h);
    started.form().SetClientSize(w, h);
    EXPECT_EQ(Layout(reloaded.form()), Layout(started.form())) << "resized to " << w << "x" << h;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Configs, SkinReloadAsStart,
    ::testing::Values(
        ReloadCase{"same_files", kFirst},
        ReloadCase{"button_moved_and_colour",
                   {"MAINFORM_width=1100", "MAINFORM_height=760", "BACKGROUND_color=FF0000",
                    "BACKGROUND_top_center=top.bmp",
                    "BUTTON1=data,html,index.html,300,40,90,26,b.bmp,b.bmp,b.bmp,b.bmp,none,r,b,",
                    "BUTTON2=system,exit,,10,5,60,24,a.bmp,a.bmp,a.bmp,a.bmp,none,l,t,", "START_button=1"}},
        ReloadCase{"fewer_buttons_larger_window_taller_header",
                   {"MAINFORM_width=1400", "MAINFORM_height=900", "HEADER_height=60", "HEADER_bg=head.bmp",
                    "DATACENTER_top=30", "DATACENTER_left=105", "DATACENTER_right=100", "DATACENTER_bottom=40",
                    "BACKGROUND_mid_left_mid=left.bmp",
                    "BUTTON1=data,html,index.html,0,0,90,26,b.bmp,b.bmp,b.bmp,b.bmp,none,с,m,"}},
        ReloadCase{"more_buttons_and_a_search_box",
                   {"MAINFORM_width=1000", "MAINFORM_height=700",
                    "BUTTON1=data,html,index.html,10,5,60,24,a.bmp,a.bmp,a.bmp,a.bmp,none,l,t,",
                    "BUTTON2=data,help,,80,5,60,24,a.bmp,a.bmp,a.bmp,a.bmp,none,l,t,",
                    "BUTTON3=data,search,,150,5,60,24,a.bmp,a.bmp,a.bmp,a.bmp,none,l,b,", "SEARCH_halign=r",
                    "SEARCH_valign=b", "SEARCH_left=10", "SEARCH_text=найти", "SEARCH_color=00FF00"}},
        ReloadCase{"no_button", {"MAINFORM_width=900", "MAINFORM_height=650"}}),
    [](const ::testing::TestParamInfo<ReloadCase>& param) { return std::string(param.param.name); });

TEST(SkinReloadTest, newButtonsAreTheProgramsButtons) {
  Program program(kFirst);
  program.course().WriteConfig({"MAINFORM_width=1100", "MAINFORM_height=760",
                                "BUTTON1=data,search,,10,5,60,24,a.bmp,a.bmp,a.bmp,a.bmp,none,l,t,",
                                "BUTTON2=data,prefs,,80,5,60,24,a.bmp,b.bmp,a.bmp,a.bmp,none,l,t,"});
  ASSERT_TRUE(program.reload().Reload());
  platform::Control* prefs = program.form().Find("but_1");
  ASSERT_NE(prefs, nullptr);
  EXPECT_EQ(program.form().Find("but_2"), nullptr) << "the old second button is gone";
  prefs->on_mouse_down(platform::MouseButton::Left, 30, 12);
  EXPECT_EQ(prefs->picture()->width, 90) << "its own pressed picture";
  prefs->on_mouse_up(platform::MouseButton::Left, 30, 12);
  prefs->on_click();
  EXPECT_EQ(program.platform().log.back(), "settings");
}

// As a start shows it: without the picture; the author is told which.
TEST(SkinReloadTest, missingPictureIsShownWithoutItAndNamed) {
  Program program(kFirst);
  program.course().WriteConfig({"MAINFORM_width=1100", "HEADER_bg=Head.BMP", "HEADER_ico_clo=close.bmp",
                                "BACKGROUND_top_center=top.bmp",
                                "BUTTON1=data,html,index.html,10,5,60,24,a.bmp,gone.bmp,a.bmp,A.bmp,none,l,t,"});
  ASSERT_TRUE(program.reload().Reload());
  EXPECT_EQ(program.form().Find("ico_clo")->picture(), nullptr);
  EXPECT_NE(program.form().Find("header")->picture(), nullptr);
  EXPECT_EQ(program.told,
            (Lines{"settings.cfg:3: HEADER_ico_clo: picture \"close.bmp\" is not in skin.dll: shown "
                   "without it",
                   "settings.cfg:5: BUTTON1: picture \"gone.bmp\" is not in skin.dll: shown without it",
                   "settings.cfg and skin.dll read again: the new skin is shown"}));
  EXPECT_FALSE(program.reload().note());
}

TEST(SkinReloadTest, aButtonHeldDownAsItGoesIsLetGo) {
  Program program(
      {"MAINFORM_width=1100", "BUTTON1=system,volumeup,,10,5,60,24,a.bmp,b.bmp,a.bmp,a.bmp,none,l,t,"});
  platform::Control* up = program.form().Find("but_0");
  ASSERT_NE(up, nullptr);
  up->on_mouse_down(platform::MouseButton::Left, 30, 12);
  const auto stepping = [&] {
    int active = 0;
    for (const fakes::FakeTimer* timer : program.platform().timers.made)
      active += timer->interval == 100 && timer->active;
    return active;
  };
  ASSERT_EQ(stepping(), 1);
  program.course().WriteConfig({"MAINFORM_width=1100"});
  ASSERT_TRUE(program.reload().Reload());
  EXPECT_EQ(stepping(), 0);
}

TEST(SkinReloadTest, maximisedWindowStaysMaximisedAndRestoresToTheNewSize) {
  Program program(kFirst);
  program.main().frame().ico_maxClick();
  const platform::Rect maximised = program.form().bounds();
  const std::uint16_t left = program.main().RestoreBounds[0], top = program.main().RestoreBounds[1];
  program.course().WriteConfig({"MAINFORM_width=1300", "MAINFORM_height=800"});
  ASSERT_TRUE(program.reload().Reload());
  EXPECT_EQ(program.form().bounds(), maximised);
  EXPECT_EQ(program.main().WindowNormal, 0);
  program.main().frame().ico_maxClick();
  // The minimum width grows it past 1300: default browser area gaps.
  Program started({"MAINFORM_width=1300", "MAINFORM_height=800"});
  EXPECT_EQ(program.form().bounds(), (platform::Rect{left, top, started.form().width(), started.form().height()}));
}

struct FaultCase {
  const char* name;
  std::function<void(const fakes::TempCourse&)> spoil;
  // UTF-8; {course} stands for the course folder.
  const char* note;
  const char* told;
  friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class SkinReloadFault : public ::testing::TestWithParam<FaultCase> {};

// What would end a start leaves the window as it was, ends nothing, asks
// nothing, and says where the fault is; mended, the new skin comes.
TEST_P(SkinReloadFault, keepsTheOldSkinAndTellsTheAuthor) {
  const FaultCase& c = GetParam();
  Program program(kFirst);
  const Lines before = Layout(program.form());
  const platform::Rect place = program.form().bounds();
  c.spoil(program.course());

  EXPECT_FALSE(program.reload().Reload());
  EXPECT_EQ(Layout(program.form()), before);
  EXPECT_EQ(program.form().bounds(), place);
  EXPECT_TRUE(program.platform().boxes.shown.empty());
  for (const std::string& entry : program.platform().log) EXPECT_NE(entry.rfind("exit", 0), 0u) << entry;
  const platform::Control* note = program.reload().note();
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->visible());
  const auto in_course = [&](std::string text) {
    if (const std::size_t at = text.find("{course}"); at != std::string::npos) {
      text.replace(at, 8, program.course().app_dir());
    }
    return text;
  };
  EXPECT_EQ(base::ToUtf8(note->text()), in_course(c.note));
  EXPECT_EQ(note->accessible_name(), note->text());
  EXPECT_EQ(program.told, Lines{in_course(c.told)});

  program.course().Write("skin.dll", Skin());
  program.course().WriteConfig({"MAINFORM_width=1200", "MAINFORM_height=800"});
  ASSERT_TRUE(program.reload().Reload());
  EXPECT_FALSE(program.reload().note()->visible());
  EXPECT_EQ(program.main().skin.Buttons.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SkinReloadFault,
    ::testing::Values(
        FaultCase{"bad_window_size",
                  [](const fakes::TempCourse& c) {
                    c.WriteConfig({"MAINFORM_width=1200", "MAINFORM_height=8x0"});
                  },
                  "settings.cfg, строка 2, MAINFORM_height: Ошибка в конфигурационном файле. Неверно указаны "
                  "размеры окна приложения. Оформление окна оставлено прежним.",
                  "settings.cfg:2: MAINFORM_height: Ошибка в конфигурационном файле. Неверно указаны размеры окна "
                  "приложения. (the start-up would end here; the skin on screen is kept)"},
        FaultCase{"button_missing_a_field",
                  [](const fakes::TempCourse& c) {
                    c.WriteConfig({"; buttons",
                                   "BUTTON1=data,html,index.html,10,5,60,24,a.bmp,a.bmp,a.bmp,a.bmp,none,l,t,",
                                   "BUTTON7=data,html,index.html,10,x5,60,"});
                  },
                  "settings.cfg, строка 3, BUTTON7, поле 5: Ошибка в конфигурационном файле. Неверно описание "
                  "кнопки 2. Оформление окна оставлено прежним.",
                  "settings.cfg:3: BUTTON7, field 5: Ошибка в конфигурационном файле. Неверно описание кнопки 2. "
                  "(the start-up would end here; the skin on screen is kept)"},
        FaultCase{
            "button_of_no_kind",
            [](const fakes::TempCourse& c) {
              c.WriteConfig({"BUTTON1=date,html,index.html,10,5,60,24,a.bmp,a.bmp,a.bmp,a.bmp,none,l,t,"});
            },
            "settings.cfg, строка 1, BUTTON1, поле 1: Ошибка в конфигурационном файле. Неверно указан тип "
            "кнопки 1. Оформление окна оставлено прежним.",
            "settings.cfg:1: BUTTON1, field 1: Ошибка в конфигурационном файле. Неверно указан тип кнопки 1. "
            "(the start-up would end here; the skin on screen is kept)"},
        FaultCase{"bad_colour",
                  [](const fakes::TempCourse& c) {
                    c.WriteConfig({"MAINFORM_width=1200", base::W("BACKGROUND_фон_color=red")});
                  },
                  "settings.cfg, строка 2, BACKGROUND_фон_color: Значение 'red' не является цветом: нужны шесть "
                  "шестнадцатеричных цифр RRGGBB. Оформление окна оставлено прежним.",
                  "settings.cfg:2: BACKGROUND_фон_color: Значение 'red' не является цветом: нужны шесть "
                  "шестнадцатеричных цифр RRGGBB (the start-up would end here; the skin on screen is kept)"},
        FaultCase{"damaged_skin", [](const fakes::TempCourse& c) { c.Write("skin.dll", Skin() + "9|x"); },
                  "skin.dll: Ошибка чтения файла skin.dll. Пожалуйста, переустановите приложение. Оформление окна "
                  "оставлено прежним.",
                  "skin.dll: Ошибка чтения файла skin.dll. Пожалуйста, переустановите приложение. (the start-up "
                  "would end here; the skin on screen is kept)"},
        FaultCase{"settings_missing", [](const fakes::TempCourse& c) { c.Remove("settings.cfg"); },
                  "settings.cfg: Файл settings.cfg на найден. Пожалуйста, переустановите приложение. Оформление "
                  "окна оставлено прежним.",
                  "settings.cfg: Файл settings.cfg на найден. Пожалуйста, переустановите приложение (the start-up "
                  "would end here; the skin on screen is kept)"},
        FaultCase{"settings_half_written", [](const fakes::TempCourse& c) { c.Write("settings.cfg", "abc"); },
                  "settings.cfg: Файл {course}settings.cfg короче 400004 байт. Оформление окна оставлено прежним.",
                  "settings.cfg: Файл {course}settings.cfg короче 400004 байт (the start-up would end here; the "
                  "skin on screen is kept)"},
        FaultCase{"settings_without_a_line", [](const fakes::TempCourse& c) { c.WriteConfig({}); },
                  "settings.cfg: В файле settings.cfg нет ни одной строки. Оформление окна оставлено прежним.",
                  "settings.cfg: В файле settings.cfg нет ни одной строки. (the start-up would end here; the skin "
                  "on screen is kept)"}),
    [](const ::testing::TestParamInfo<FaultCase>& param) { return std::string(param.param.name); });

TEST(SkinReloadTest, aSecondFaultTakesThePlaceOfTheFirstAboveTheButtons) {
  Program program(kFirst);
  program.course().WriteConfig({"MAINFORM_width=12x0"});
  EXPECT_FALSE(program.reload().Reload());
  program.course().WriteConfig({"DATACENTER_top=x"});
  EXPECT_FALSE(program.reload().Reload());
  int notes = 0;
  for (const auto& c : program.form().controls()) notes += c->name() == "skin_note" ? 1 : 0;
  EXPECT_EQ(notes, 1);
  EXPECT_EQ(program.form().controls().back().get(), program.reload().note());
  EXPECT_NE(base::ToUtf8(program.reload().note()->text()).find("DATACENTER_top"), std::string::npos);
}

// The bars open over the page as the skin is read again stand where they
// stand over the page of a start on the new files, and follow the window
// alike afterwards.
TEST(SkinReloadTest, barsOpenOverThePageFollowTheNewBrowserArea) {
  const Lines moved = {"MAINFORM_width=1300",
                       "MAINFORM_height=900",
                       "HEADER_height=60",
                       "DATACENTER_top=30",
                       "DATACENTER_left=105",
                       "DATACENTER_right=100",
                       "DATACENTER_bottom=40",
                       "SEARCH_color=00FF00",
                       "BUTTON1=data,html,index.html,10,5,60,24,a.bmp,a.bmp,a.bmp,a.bmp,none,l,t,",
                       "START_button=1"};
  const auto open_bars = [](Program& p) {
    // The add shows the page again, which ends the offer to go on.
    p.platform().windows.browser("datacenter")->on_before_navigate("file:///c:/course/data/tmp.html?add");
    p.main().Run(ReaderCommand::Find);
    p.main().continue_strip().Offer("Start", [] {});
    ASSERT_TRUE(p.main().favourite_note().shown());
    ASSERT_TRUE(p.main().continue_strip().open());
  };
  const auto bars = [](platform::Form& form) {
    Lines out;
    for (const char* name : {"findbar", "find_text", "find_count", "continue_bar", "continue_text", "continue_go",
                             "continue_close", "favourite_note"}) {
      const platform::Control* c = form.Find(name);
      out.push_back(std::string(name) +
                    (c ? " " + Describe(c->bounds()) + " anchors " + std::to_string(c->anchors()) + " colour " +
                             std::to_string(c->color().value_or(0xFF000000u)) +
                             (c->visible() ? " visible" : " hidden")
                       : std::string(" missing")));
    }
    return out;
  };

  Program reloaded(kFirst, true);
  open_bars(reloaded);
  const Lines before = bars(reloaded.form());
  reloaded.course().WriteConfig(moved);
  ASSERT_TRUE(reloaded.reload().Reload()) << ::testing::PrintToString(reloaded.told);
  Program started(moved, true);
  open_bars(started);
  EXPECT_NE(bars(reloaded.form()), before);
  EXPECT_EQ(bars(reloaded.form()), bars(started.form()));
  for (const auto& [w, h] : {std::pair{1900, 1100}, std::pair{1210, 830}}) {
    reloaded.form().SetClientSize(w, h);
    started.form().SetClientSize(w, h);
    EXPECT_EQ(bars(reloaded.form()), bars(started.form())) << "resized to " << w << "x" << h;
  }
}

struct StoppedStartCase {
  const char* name;
  Lines config;  // a start on it shows no page
  friend void PrintTo(const StoppedStartCase& c, std::ostream* os) { *os << c.name; }
};

class SkinReloadAfterAStoppedStart : public ::testing::TestWithParam<StoppedStartCase> {};

// Mended, the course comes up as a start on the mended files does: the
// start button pressed, its page shown, the start-up window gone with it, the
// learner's favourites read before any could be saved over them. Once.
TEST_P(SkinReloadAfterAStoppedStart, theMendedSettingsShowTheFirstPage) {
  Program program(GetParam().config, true);
  ASSERT_TRUE(program.main().CurDoc.page.empty());
  const std::string fav_dat = program.course().Read("fav.dat");
  fakes::FakeBrowser& browser = *program.platform().windows.browser("datacenter");
  const std::size_t navigations = browser.navigations.size();

  program.course().WriteConfig(kFirst);
  ASSERT_TRUE(program.reload().Reload()) << ::testing::PrintToString(program.told);
  program.main().ShowAgain(true);
  EXPECT_EQ(program.main().CurDoc.page, "index.html");
  ASSERT_EQ(browser.navigations.size(), navigations + 1);
  EXPECT_NE(browser.navigations.back().find("tmp.html"), std::string::npos) << browser.navigations.back();
  browser.on_document_complete();
  EXPECT_FALSE(program.app().startup_window().form().visible());
  EXPECT_EQ(program.main().favourites.PagePath(0), "lesson.html");
  EXPECT_EQ(program.course().Read("fav.dat"), fav_dat);

  // The learner's page is shown again by the next reload, not the start page.
  browser.on_before_navigate("file:///c:/course/data/lesson.html");
  ASSERT_EQ(program.main().CurDoc.page, "lesson.html");
  ASSERT_TRUE(program.reload().Reload());
  program.main().ShowAgain(true);
  EXPECT_EQ(program.main().CurDoc.page, "lesson.html");
  EXPECT_NE(browser.navigations.back().find("tmp.html"), std::string::npos);
  EXPECT_EQ(program.main().favourites.PagePath(0), "lesson.html");
}

INSTANTIATE_TEST_SUITE_P(
    Starts, SkinReloadAfterAStoppedStart,
    ::testing::Values(
        // Not caught at start: the error report, and nothing after the line.
        StoppedStartCase{
            "a_line_ends_the_start_up",
            {"MAINFORM_width=1100", "HEADER_height=4x1",
             "BUTTON1=data,html,index.html,10,5,60,24,a.bmp,a.bmp,a.bmp,a.bmp,none,l,t,", "START_button=1"}},
        StoppedStartCase{
            "no_start_button",
            {"MAINFORM_width=1100", "BUTTON1=data,html,index.html,10,5,60,24,a.bmp,a.bmp,a.bmp,a.bmp,none,l,t,",
             "START_button=0"}}),
    [](const ::testing::TestParamInfo<StoppedStartCase>& param) { return std::string(param.param.name); });

// A reload whose skin stays as it was starts nothing.
TEST(SkinReloadTest, aStoppedStartStaysStoppedWhileTheSettingsStayFaulty) {
  Program program({"MAINFORM_width=1100", "HEADER_height=4x1", "START_button=1"}, true);
  program.course().WriteConfig({"MAINFORM_width=1100", "MAINFORM_height=8x0", "START_button=1"});
  EXPECT_FALSE(program.reload().Reload());
  program.main().ShowAgain(false);
  EXPECT_TRUE(program.main().CurDoc.page.empty());
  EXPECT_TRUE(program.platform().windows.browser("datacenter")->navigations.empty());
}

// A reload waits while a box or the settings dialog waits for the learner:
// it would run inside their event loops.
TEST(SkinReloadTest, inModalWhileABoxOrTheSettingsDialogIsOpen) {
  struct Inner final : platform::MessageBoxes {
    platform::Answer Show(platform::Icon, platform::Buttons, const std::string&) override {
      if (during) during();
      return platform::Answer::Ok;
    }
    std::function<void()> during;
  } inner;
  CountedMessageBoxes boxes(inner);
  std::size_t open_inside = 0;
  inner.during = [&] { open_inside = boxes.open(); };
  boxes.Show(platform::Icon::Error, platform::Buttons::Ok, "x");
  EXPECT_EQ(open_inside, 1u);
  EXPECT_EQ(boxes.open(), 0u);
  inner.during = [] { throw std::runtime_error("closed by an error"); };
  EXPECT_THROW(boxes.Show(platform::Icon::Error, platform::Buttons::Ok, "x"), std::runtime_error);
  EXPECT_EQ(boxes.open(), 0u);

  Program program(kFirst);
  EXPECT_FALSE(program.app().InModal());
  program.app().settings_dialog().form().Show();
  EXPECT_TRUE(program.app().InModal());
}

}  // namespace
}  // namespace tavrel::shell
