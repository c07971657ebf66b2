#include "check/settings_check.h"

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "base/course_program.h"
#include "base/cp1251.h"
#include "base/file.h"
#include "base/text.h"
#include "check/link_check.h"
#include "check/media_check.h"
#include "check_layout.h"
#include "platform/bmp_check.h"
#include "platform/form.h"
#include "skin/button_definitions.h"
#include "skin/config_file.h"
#include "skin/configuration.h"
#include "skin/laid_out_window.h"
#include "skin/main_form_config.h"
#include "skin/main_form_design.h"
#include "skin/skin_state.h"
#include "tool_io.h"

namespace tavrel::tool {
namespace {

struct ExitCalled {};
class ThrowOnExit final : public platform::Process {
 public:
  void Exit(int) override { throw ExitCalled{}; }
};

// Routes the lines to the main window's real handlers, noting which section
// took each line.
class RecordingHandlers final : public skin::SectionHandlers {
 public:
  explicit RecordingHandlers(skin::MainFormConfig& real) : real_(real) {}
  std::string section;  // of the last line, "" when none took it

  void BeginConfiguration() override {
    if (begun_) return;
    begun_ = true;
    real_.BeginConfiguration();
  }
  void ApplyButtonLine(const std::string& l) override {
    Take("BUTTON", [&] { real_.ApplyButtonLine(l); });
  }
  void ApplyBrowserAreaLine(const std::string& l) override {
    Take("DATACENTER_", [&] { real_.ApplyBrowserAreaLine(l); });
  }
  void ApplyHeaderLine(const std::string& l) override {
    Take("HEADER_", [&] { real_.ApplyHeaderLine(l); });
  }
  void ApplyBackgroundLine(const std::string& l) override {
    Take("BACKGROUND_", [&] { real_.ApplyBackgroundLine(l); });
  }
  void ApplySearchBoxLine(const std::string& l) override {
    Take("SEARCH_", [&] { real_.ApplySearchBoxLine(l); });
  }
  void ApplyWindowSizeLine(const std::string& l) override {
    Take("MAINFORM_", [&] { real_.ApplyWindowSizeLine(l); });
  }
  void AddTextStyleLine(const std::string& l) override {
    Take("SKIN", [&] { real_.AddTextStyleLine(l); });
  }
  void ApplyStartLine(const std::string& l) override {
    Take("START_", [&] { real_.ApplyStartLine(l); });
  }

 private:
  template <typename F>
  void Take(const char* name, F&& apply) {
    section = name;
    apply();
  }
  skin::MainFormConfig& real_;
  bool begun_ = false;
};

// The look-up of LoadSkinImage: any letter case of A..Z, the last match.
void CheckPicture(CheckContext& c, const std::string& name, std::size_t line, bool required = true) {
  if (name.empty()) return;
  const skin::SkinImage* match = nullptr;
  for (const skin::SkinImage& image : c.images) {
    if (base::LowerAscii(image.name) == base::LowerAscii(name)) match = &image;
  }
  const std::string where = line == 0 ? "skin.dll" : "settings.cfg";
  const std::size_t at = line == 0 ? 1 : line;
  const Severity severity = required ? Severity::Error : Severity::Warning;
  if (!match) {
    c.out().Add(severity, where, at, "picture " + Name(name) + " is not in skin.dll");
  } else if (!match->picture) {
    c.out().Add(severity, where, at,
                "picture " + Name(name) +
                    " in skin.dll is not shown: its name lacks \"bmp\" in lower case, or its data is not a "
                    "bitmap the program reads");
  }
}

// The program of a command line, found as the program finds it: a file of
// the course only, never one of the system's.
void CheckProgram(CheckContext& c, const std::string& command_line, std::size_t n, const std::string& label) {
  const base::ProgramStart start = base::CommandLineStart(command_line);
  const std::string program = Name(start.program);
  const std::string not_started = ": the program does not start it and says so";
  using Fault = base::CourseProgram::Fault;
  switch (base::ResolveCourseProgram(c.app_dir, start).fault) {
    case Fault::None:
      return;
    case Fault::NoProgram:
      c.out().Error("settings.cfg", n, label + ": no program given");
      return;
    case Fault::Absolute:
      c.out().Error("settings.cfg", n,
                    label + ": program " + program +
                        " is named by an absolute path; only the course's own "
                        "programs are started" +
                        not_started);
      return;
    case Fault::OutsideCourse:
      c.out().Error("settings.cfg", n,
                    label + ": program " + program + " leads outside the course folder" + not_started);
      return;
    case Fault::Missing:
      c.out().Error("settings.cfg", n, label + ": program " + program + " not found in the course" + not_started);
      return;
  }
}

void CheckButton(CheckContext& c, const TakenLine& taken, std::size_t number,
                 const std::vector<std::string>& boxes) {
  const std::string& line = taken.text;
  const std::size_t n = taken.number;
  const skin::ParsedButton parsed = skin::ParseButtonLine(line, c.app_dir, c.images);
  for (const std::string& name : parsed.picture_names) CheckPicture(c, name, n);
  CheckButtonFields(taken, number, parsed, boxes, c.out());
  if (!parsed.faults.empty()) return;
  const std::string label = "button " + std::to_string(number);
  const skin::TMBut& b = parsed.button;
  switch (b.action) {
    case 4:  // copyright
      CheckShownPage(c, "copyright.html", "settings.cfg", n, label);
      break;
    case 7:  // help
      CheckShownPage(c, "help.html", "settings.cfg", n, label);
      break;
    case 11:  // html
      CheckShownPage(c, b.parameter, "settings.cfg", n, label);
      break;
    case 12:  // avi
      CheckButtonMedium(c, b.parameter, n, label);
      break;
    case 14:  // soft
      CheckProgram(c, b.parameter, n, label);
      break;
    default:
      break;
  }
}

void CheckTextStyle(CheckContext& c, const std::string& line, std::size_t n) {
  std::vector<skin::TDovSkin> styles;
  skin::AddTextStyleLine(line, styles);
  const skin::TDovSkin& style = styles.back();
  for (const std::string* sheet : {&style.normal_css, &style.large_css}) {
    if (!sheet->empty()) c.text_style_sheets.insert(base::Lower1251("data/" + *sheet));
    const char* which = sheet == &style.normal_css ? "normal" : "large";
    if (sheet->empty()) {
      c.out().Error("settings.cfg", n,
                    std::string("text style ") + Name(style.name) + ": no " + which + " style sheet");
    } else if (!c.files.FindFile("data/" + *sheet)) {
      c.out().Error("settings.cfg", n,
                    std::string("text style ") + Name(style.name) + ": " + which + " style sheet " +
                        Name("data\\" + *sheet) + " not found");
    }
  }
}

}  // namespace

std::optional<skin::SkinArchive> ParseSkin(const std::string& app_dir) {
  if (base::KindOf(app_dir + "skin.dll") != base::FileKind::Regular) return std::nullopt;
  platform::BmpCheck check(platform::BmpCheck::Pixels::Skip);
  return skin::ParseSkinArchive(base::ReadFile(app_dir + "skin.dll"), check);
}

void ReadSkin(CheckContext& c, const std::optional<skin::SkinArchive>& parsed) {
  if (!parsed) {
    c.out().Error("skin.dll", 1, "missing: the program reports it and shows no pictures");
    return;
  }
  const skin::SkinArchive& archive = *parsed;
  c.images = archive.entries;
  if (archive.damaged) {
    c.out().Error("skin.dll", 1,
                  "damaged after " + std::to_string(archive.entries.size() - 1) + " entries (" + archive.fault +
                      "): the program reports it; the entries before the fault are kept");
  }
}

void CheckConfiguration(CheckContext& c) {
  const std::string cfg = "settings.cfg";
  if (!c.files.FindFile(cfg)) {
    c.out().Error(cfg, 1, "missing: the program reports it and ends");
    return;
  }
  skin::RecordingBoxes boxes;
  ThrowOnExit process;
  skin::TDovDecoded lines;
  try {
    lines = skin::ReadConfigLines(c.app_dir, boxes);
  } catch (const std::exception& e) {
    c.out().Error(cfg, 1, std::string("cannot be read: ") + std::string(FailureOf(e).what()));
    return;
  }
  if (lines.empty()) {
    c.out().Error(cfg, 1, "holds no line: the program ends at start");
    return;
  }

  platform::Form form("Form1");
  skin::BuildMainFormDesign(form);
  skin::SkinState state;
  state.SkinImages = c.images;
  skin::MainFormConfig config(form, state, boxes, process, c.app_dir);
  RecordingHandlers handlers(config);
  bool start_line = false;
  std::size_t start_at = 1;
  bool ended = false;
  std::vector<TakenLine> taken;

  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t n = i + 1;
    const std::string line = skin::CutComment(lines[i]);
    if (line.empty()) continue;
    handlers.section.clear();
    boxes.texts.clear();
    const std::size_t buttons_before = state.Buttons.size();
    try {
      skin::ApplyConfiguration({lines[i]}, handlers);
    } catch (const ExitCalled&) {
    } catch (const std::exception& e) {
      ended = true;
      c.out().Error(cfg, n,
                    KeyOfLine(line) + ": the start-up ends at this line: " + std::string(FailureOf(e).what()));
    }
    const std::string& section = handlers.section;
    if (!section.empty()) taken.push_back({n, line, section});
    if (section != "BUTTON") {
      for (const std::string& text : boxes.texts) {
        c.out().Error(cfg, n,
                      KeyOfLine(line) + ": the program reports \"" + base::ToUtf8(text) + "\" and ends on OK");
      }
    }
    if (const auto words = skin::SectionKeyWords(section); !words.empty()) {
      const auto word = skin::SectionKeyWord(section, line);
      const std::string key = base::LowerAscii(line.substr(0, line.find('=')));
      if (!word) {
        std::string known;
        for (const std::string_view w : words) known += (known.empty() ? "" : ", ") + std::string(w);
        c.out().Warning(cfg, n,
                        KeyOfLine(line) + ": no handler of " + section + " takes this key (it knows " + known +
                            "): the program ignores the line");
      } else if (!base::Contains(key, *word)) {
        // The key text runs on into the value, where an earlier word of
        // the section can stand.
        c.out().Warning(cfg, n,
                        KeyOfLine(line) + ": the value holds " + Name(std::string(*word)) + ", a key of " +
                            section +
                            " that the program finds first, since it seeks the key in the value too: it takes the "
                            "line as " +
                            section + std::string(*word) + "; rename the value");
      }
    }
    if (section.empty()) {
      if (!line.starts_with("URL_")) {
        c.out().Warning(cfg, n,
                        "belongs to no section (no known prefix at its very start, in upper case): the "
                        "program ignores it");
      }
    } else if (section == "HEADER_") {
      if (auto name = skin::HeaderPictureName(line)) CheckPicture(c, *name, n);
    } else if (section == "BACKGROUND_") {
      if (auto name = skin::BackgroundPictureName(line)) CheckPicture(c, *name, n);
    } else if (section == "BUTTON") {
      CheckButton(c, taken.back(), state.Buttons.size() > buttons_before ? state.Buttons.size() : 0, boxes.texts);
    } else if (section == "SKIN") {
      CheckTextStyle(c, line, n);
    } else if (section == "START_") {
      start_line = true;
      start_at = n;
    }
  }

  const std::size_t count = state.Buttons.size();
  if (start_line && state.StartButton != 0xFFFF && state.StartButton >= count) {
    c.out().Warning(cfg, start_at,
                    "START_ names button " + std::to_string(state.StartButton + 1) + " of " +
                        std::to_string(count) + ": no page is shown at start");
  } else if (!start_line && count == 0) {
    c.out().Warning(cfg, 1, "no button: no page is shown at start");
  }
  CheckPicture(c, "startup.bmp", 0, false);
  CheckPicture(c, "settings.bmp", 0, false);
  // The program lays out a window whose start-up went through.
  if (!ended) CheckLayout(form, state, config, taken, c.out());
}

}  // namespace tavrel::tool
