#include "shell/reader_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrel::shell {
namespace {

using platform::Key;
using platform::KeyStroke;

enum class Focus { None, Page, Edit, FindBar };

struct KeyCase {
  const char* name;
  Key key;
  bool ctrl, shift, alt;
  Focus focus;
  bool find_open;
  ReaderCommand expected;
  friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

class CommandForKeyTest : public ::testing::TestWithParam<KeyCase> {
 protected:
  platform::Form form_{"f"};
  const platform::Control& page_ = form_.Add("datacenter", platform::ControlKind::WebView);
  const platform::Control& edit_ = form_.Add("searcher", platform::ControlKind::Edit);
  const platform::Control& find_ = form_.Add("find_text", platform::ControlKind::Edit);
};

TEST_P(CommandForKeyTest, keyGivesCommand) {
  const KeyCase& c = GetParam();
  KeyStroke k{c.key, c.ctrl, c.shift, c.alt, nullptr};
  switch (c.focus) {
    case Focus::None:
      break;
    case Focus::Page:
      k.focus = &page_;
      break;
    case Focus::Edit:
      k.focus = &edit_;
      break;
    case Focus::FindBar:
      k.focus = &find_;
      break;
  }
  EXPECT_EQ(CommandForKey(k, {c.find_open, c.focus == Focus::FindBar}), c.expected);
}

using C = ReaderCommand;
INSTANTIATE_TEST_SUITE_P(
    Keys, CommandForKeyTest,
    ::testing::Values(
        KeyCase{"ctrlQ_quits", Key::Q, true, false, false, Focus::None, false, C::Quit},
        KeyCase{"ctrlQ_inAnEdit_quits", Key::Q, true, false, false, Focus::Edit, false, C::Quit},
        KeyCase{"plainQ_isText", Key::Q, false, false, false, Focus::Edit, false, C::None},
        KeyCase{"altLeft_back", Key::Left, false, false, true, Focus::Page, false, C::Back},
        KeyCase{"altRight_forward", Key::Right, false, false, true, Focus::Page, false, C::Forward},
        KeyCase{"plainLeft_scrolls", Key::Left, false, false, false, Focus::Page, false, C::None},
        KeyCase{"mouseBack", Key::Back, false, false, false, Focus::Edit, false, C::Back},
        KeyCase{"mouseForward", Key::Forward, false, false, false, Focus::None, false, C::Forward},
        KeyCase{"backspace_onThePage_back", Key::Backspace, false, false, false, Focus::Page, false, C::Back},
        KeyCase{"shiftBackspace_forward", Key::Backspace, false, true, false, Focus::None, false, C::Forward},
        KeyCase{"backspace_inAnEdit_edits", Key::Backspace, false, false, false, Focus::Edit, false, C::None},
        KeyCase{"backspace_inTheFindBar_edits", Key::Backspace, false, false, false, Focus::FindBar, true,
                C::None},
        KeyCase{"ctrlBackspace_nothing", Key::Backspace, true, false, false, Focus::Page, false, C::None},
        KeyCase{"ctrlF_find", Key::F, true, false, false, Focus::Page, false, C::Find},
        KeyCase{"f3_next", Key::F3, false, false, false, Focus::Page, false, C::FindNext},
        KeyCase{"shiftF3_previous", Key::F3, false, true, false, Focus::Page, true, C::FindPrevious},
        KeyCase{"enterInTheFindBar_next", Key::Enter, false, false, false, Focus::FindBar, true, C::FindNext},
        KeyCase{"shiftEnterInTheFindBar_previous", Key::Enter, false, true, false, Focus::FindBar, true,
                C::FindPrevious},
        KeyCase{"enterInTheSearchBox_isItsOwn", Key::Enter, false, false, false, Focus::Edit, true, C::None},
        KeyCase{"enterOnThePage_isThePages", Key::Enter, false, false, false, Focus::Page, true, C::None},
        KeyCase{"escape_closesTheOpenFindBar", Key::Escape, false, false, false, Focus::Page, true, C::CloseFind},
        KeyCase{"escape_withoutFindBar_isThePages", Key::Escape, false, false, false, Focus::Page, false, C::None},
        KeyCase{"ctrlPlus_zoomIn", Key::Plus, true, false, false, Focus::Page, false, C::ZoomIn},
        KeyCase{"ctrlShiftPlus_zoomIn", Key::Plus, true, true, false, Focus::Page, false, C::ZoomIn},
        KeyCase{"plainPlus_isText", Key::Plus, false, false, false, Focus::Edit, false, C::None},
        KeyCase{"ctrlMinus_zoomOut", Key::Minus, true, false, false, Focus::Page, false, C::ZoomOut},
        KeyCase{"ctrl0_zoomReset", Key::Digit0, true, false, false, Focus::None, false, C::ZoomReset},
        KeyCase{"ctrlP_print", Key::P, true, false, false, Focus::Page, false, C::Print},
        KeyCase{"ctrlAltP_nothing", Key::P, true, false, true, Focus::Page, false, C::None},
        KeyCase{"f1_help", Key::F1, false, false, false, Focus::Page, false, C::Help},
        KeyCase{"ctrlShiftN_nightReading", Key::N, true, true, false, Focus::Edit, false, C::NightReading},
        KeyCase{"ctrlN_nothing", Key::N, true, false, false, Focus::Page, false, C::None},
        KeyCase{"ctrlAltShiftN_nothing", Key::N, true, true, true, Focus::Page, false, C::None},
        KeyCase{"menuKey_pageMenu", Key::Menu, false, false, false, Focus::Page, false, C::PageMenu},
        KeyCase{"menuKey_withoutFocus_pageMenu", Key::Menu, false, false, false, Focus::None, false, C::PageMenu},
        KeyCase{"menuKey_inAnEdit_isTheEdits", Key::Menu, false, false, false, Focus::Edit, false, C::None},
        KeyCase{"shiftF10_pageMenu", Key::F10, false, true, false, Focus::Page, false, C::PageMenu},
        KeyCase{"shiftF10_inTheFindBar_isTheBars", Key::F10, false, true, false, Focus::FindBar, true, C::None},
        KeyCase{"plainF10_nothing", Key::F10, false, false, false, Focus::Page, false, C::None},
        KeyCase{"otherKey_nothing", Key::Other, true, false, false, Focus::Page, false, C::None}),
    [](const ::testing::TestParamInfo<KeyCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace tavrel::shell
