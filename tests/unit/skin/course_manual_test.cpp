// The course format's manual page against the program's own tables: every
// settings key and button action it lists is one the handlers take, and
// every one they take is listed. Each word of the handlers' table is also
// fed to the real handlers, so that the table cannot drift from them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "fakes.h"
#include "platform/form.h"
#include "skin/button_definitions.h"
#include "skin/configuration.h"
#include "skin/main_form_config.h"
#include "skin/main_form_design.h"

namespace tavrel::skin {
namespace {

// The prefixes of the configuration pass, in its order; those with key
// words take them from the handlers' own table, SectionKeyWords.
constexpr std::string_view kPrefixes[] = {"BUTTON",    "DATACENTER_", "HEADER_", "BACKGROUND_", "SEARCH_",
                                          "MAINFORM_", "SKIN",        "START_",  "URL_"};

std::string ManualPage() {
  std::ifstream in(TAVREL_COURSE_MANUAL, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The page lists each key on a line ".B KEY" in its SETTINGS section and
// each action on a line ".B word" in its "Button actions" subsection.
std::set<std::string> Listed(const std::string& page, const std::string& from, const std::string& to) {
  std::set<std::string> listed;
  std::istringstream lines(page);
  bool inside = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(from))
      inside = true;
    else if (inside && line.starts_with(to))
      inside = false;
    else if (inside && line.starts_with(".B ") && line.find(' ', 3) == std::string::npos)
      listed.insert(line.substr(3));
  }
  return listed;
}

TEST(CourseManual, listsEverySettingsKeyOfTheHandlersAndNoOther) {
  const std::string page = ManualPage();
  ASSERT_FALSE(page.empty()) << TAVREL_COURSE_MANUAL;
  std::set<std::string> keys;
  for (const std::string_view prefix : kPrefixes) {
    const std::vector<std::string_view> words = SectionKeyWords(prefix);
    if (words.empty()) keys.insert(std::string(prefix));
    for (std::string_view w : words) {
      // The search box's words are sought in the whole line, so they hold
      // the prefix in lower case: SEARCH_left is found as "search_left".
      const std::string lower = base::LowerAscii(prefix);
      keys.insert(std::string(prefix) + std::string(w.starts_with(lower) ? w.substr(lower.size()) : w));
    }
  }
  EXPECT_EQ(Listed(page, ".SH SETTINGS", ".SH "), keys);
}

TEST(CourseManual, listsEveryButtonActionInCodeOrder) {
  const std::string page = ManualPage();
  std::set<std::string> actions(kButtonActions.begin(), kButtonActions.end());
  EXPECT_EQ(Listed(page, ".SS \"Button actions\"", ".S"), actions);
  // In code order, as the page numbers them.
  std::size_t at = 0;
  for (std::string_view a : kButtonActions) {
    const std::size_t next = page.find("\n.B " + std::string(a) + "\n", at);
    ASSERT_NE(next, std::string::npos) << a;
    at = next;
  }
}

// Everything a line can change on the main window or in the skin state.
std::string Snapshot(const platform::Form& form, const SkinState& state) {
  std::ostringstream s;
  s << form.width() << 'x' << form.height() << ' ' << form.color().value_or(1u << 31) << '\n';
  for (const auto& c : form.controls()) {
    s << c->name() << ' ' << c->left() << ',' << c->top() << ' ' << c->width() << 'x' << c->height() << " a"
      << static_cast<int>(c->anchors()) << " p" << c->picture().get() << " t" << c->text() << " c"
      << c->color().value_or(1u << 31) << " v" << c->visible() << '\n';
  }
  s << state.StartButton << ' ' << state.Buttons.size() << ' ' << state.TextStyles.size();
  return s.str();
}

std::string Sample(std::string_view word) {
  if (word.find("color") != std::string_view::npos) return "FF0000";
  if (word == "search_text") return "x";
  if (word == "search_halign") return "r";
  if (word == "search_valign") return "b";
  if (word == "button") return "3";
  if (word == "search_left" || word == "search_top" || word == "search_width" || word == "search_height" ||
      word == "top" || word == "bottom" || word == "left" || word == "right" || word == "width" ||
      word == "height") {
    return "777";
  }
  return "p.bmp";
}

std::string After(const std::vector<std::string>& lines) {
  fakes::Log log;
  fakes::FakeMessageBoxes boxes{log};
  fakes::FakeProcess process{log};
  platform::Form form{"Form1"};
  SkinState state;
  BuildMainFormDesign(form);
  auto picture = std::make_shared<platform::Picture>();
  picture->width = 5;
  picture->height = 5;
  state.SkinImages.push_back({"p.bmp", picture});
  MainFormConfig config(form, state, boxes, process, "/course/");
  ApplyConfiguration(lines, config);
  return Snapshot(form, state);
}

TEST(CourseManual, everyTableWordChangesTheWindowAndAnUnknownOneNothing) {
  const std::string before = After({"URL_x=1"});
  for (const std::string_view prefix : kPrefixes) {
    const std::vector<std::string_view> words = SectionKeyWords(prefix);
    for (std::string_view w : words) {
      const std::string line = std::string(prefix) + std::string(w) + "=" + Sample(w);
      EXPECT_NE(After({line}), before) << line << " changes nothing";
    }
    if (!words.empty()) {
      const std::string unknown = std::string(prefix) + "zzz=777";
      EXPECT_EQ(After({unknown}), before) << unknown;
    }
  }
  EXPECT_NE(After({"BUTTON1=system,exit,,1,1,5,5,p.bmp,p.bmp,p.bmp,p.bmp,none,l,t,"}), before);
  EXPECT_NE(After({"SKIN1=a,b.css,c.css"}), before);
}

}  // namespace
}  // namespace tavrel::skin
