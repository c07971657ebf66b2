// The page's menu: its items, their keys and when each is greyed; the
// learner's night reading setting.
#include "shell/page_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp1251.h"
#include "fakes.h"
#include "shell/night_reading.h"

namespace tavrel::shell {
namespace {

using base::W;
using C = PageMenuCommand;

const platform::MenuItem* ItemFor(const std::vector<platform::MenuItem>& items, C command) {
  for (const platform::MenuItem& item : items) {
    if (item.command == static_cast<int>(command)) return &item;
  }
  return nullptr;
}

TEST(PageMenuItemsTest, itemsInOrder_inRussian_eachWithItsKey) {
  PageMenuState state;
  state.over_link = true;
  const std::vector<platform::MenuItem> items = PageMenuItems(state);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Открыть", ""},
      {"Назад", "Alt+Стрелка влево"},
      {"Вперёд", "Alt+Стрелка вправо"},
      {"Найти на странице…", "Ctrl+F"},
      {"Крупнее", "Ctrl++"},
      {"Мельче", "Ctrl+-"},
      {"Обычный размер", "Ctrl+0"},
      {"Ночное чтение", "Ctrl+Shift+N"},
      {"Печать…", "Ctrl+P"},
      {"Копировать", "Ctrl+C"},
  };
  ASSERT_EQ(items.size(), expected.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].text, W(expected[i].first)) << i;
    EXPECT_EQ(items[i].shortcut, W(expected[i].second)) << i;
  }
  EXPECT_TRUE(ItemFor(items, C::NightReading)->checkable);
  state.over_link = false;
  EXPECT_EQ(ItemFor(PageMenuItems(state), C::Open), nullptr) << "no link, nothing to open";
}

struct EnabledCase {
  const char* name;
  PageMenuState state;
  C command;
  bool enabled;
  friend void PrintTo(const EnabledCase& c, std::ostream* os) { *os << c.name; }
};

class PageMenuEnabledTest : public ::testing::TestWithParam<EnabledCase> {};

TEST_P(PageMenuEnabledTest, greyedWhereItCannotAct) {
  const EnabledCase& c = GetParam();
  const std::vector<platform::MenuItem> items = PageMenuItems(c.state);
  const platform::MenuItem* item = ItemFor(items, c.command);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->enabled, c.enabled);
}

PageMenuState State(bool back, bool forward, bool document, bool selected, int zoom) {
  PageMenuState s;
  s.can_go_back = back;
  s.can_go_forward = forward;
  s.has_document = document;
  s.text_selected = selected;
  s.zoom_percent = zoom;
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Items, PageMenuEnabledTest,
    ::testing::Values(EnabledCase{"back_firstPage", State(false, false, true, false, 100), C::Back, false},
                      EnabledCase{"back_pageBefore", State(true, false, true, false, 100), C::Back, true},
                      EnabledCase{"forward_lastPage", State(true, false, true, false, 100), C::Forward, false},
                      EnabledCase{"forward_afterBack", State(false, true, true, false, 100), C::Forward, true},
                      EnabledCase{"copy_nothingSelected", State(false, false, true, false, 100), C::Copy, false},
                      EnabledCase{"copy_textSelected", State(false, false, true, true, 100), C::Copy, true},
                      EnabledCase{"find_noDocument", State(false, false, false, false, 100), C::Find, false},
                      EnabledCase{"print_noDocument", State(false, false, false, false, 100), C::Print, false},
                      EnabledCase{"print_document", State(false, false, true, false, 100), C::Print, true},
                      EnabledCase{"zoomIn_atTheTop", State(false, false, true, false, 300), C::ZoomIn, false},
                      EnabledCase{"zoomIn_below", State(false, false, true, false, 250), C::ZoomIn, true},
                      EnabledCase{"zoomOut_atTheBottom", State(false, false, true, false, 50), C::ZoomOut, false},
                      EnabledCase{"zoomReset_atNormal", State(false, false, true, false, 100), C::ZoomReset,
                                  false},
                      EnabledCase{"zoomReset_zoomed", State(false, false, true, false, 67), C::ZoomReset, true},
                      EnabledCase{"night_always", State(false, false, false, false, 100), C::NightReading, true}),
    [](const ::testing::TestParamInfo<EnabledCase>& c) { return std::string(c.param.name); });

TEST(PageMenuItemsTest, nightReading_isCheckedWhileOn) {
  PageMenuState state;
  EXPECT_FALSE(ItemFor(PageMenuItems(state), C::NightReading)->checked);
  state.night_reading = true;
  EXPECT_TRUE(ItemFor(PageMenuItems(state), C::NightReading)->checked);
}

class NightReadingTest : public ::testing::Test {
 protected:
  fakes::Log log_;
  fakes::FakeBrowser browser_{log_};
  fakes::FakeUserSettings settings_;
};

TEST_F(NightReadingTest, toggle_switchesTheBrowserAtOnce_keptForTheNextStart) {
  NightReading night({settings_});
  night.SetBrowser(&browser_);
  EXPECT_TRUE(browser_.night.empty()) << "daylight is the engine's own";
  night.Toggle();
  EXPECT_TRUE(night.on());
  EXPECT_EQ(browser_.night, (std::vector<bool>{true}));
  EXPECT_EQ(settings_.values.at("reading/night"), "1");
  EXPECT_TRUE(browser_.navigations.empty()) << "the page is not loaded again";

  fakes::FakeBrowser next{log_};
  NightReading again({settings_});
  again.SetBrowser(&next);
  EXPECT_TRUE(again.on());
  EXPECT_EQ(next.night, (std::vector<bool>{true}));
  again.Toggle();
  EXPECT_EQ(next.night, (std::vector<bool>{true, false}));
  EXPECT_EQ(settings_.values.at("reading/night"), "0");
}

TEST_F(NightReadingTest, damagedStoredValue_isDaylight) {
  for (const char* stored : {"", "yes", "true", "11", "1 ", "0"}) {
    settings_.values["reading/night"] = stored;
    NightReading night({settings_});
    night.SetBrowser(&browser_);
    EXPECT_FALSE(night.on()) << stored;
  }
  EXPECT_TRUE(browser_.night.empty());
}

}  // namespace
}  // namespace tavrel::shell
