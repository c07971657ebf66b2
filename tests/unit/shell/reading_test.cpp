// The zoom and the find bar against a recording browser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp1251.h"
#include "fakes.h"
#include "shell/find_in_page.h"
#include "shell/page_zoom.h"

namespace tavrel::shell {
namespace {

class PageZoomTest : public ::testing::Test {
 protected:
  fakes::Log log_;
  fakes::FakeBrowser browser_{log_};
  fakes::FakeUserSettings settings_;
  std::string course_ = "/courses/русский/";
  PageZoom zoom_{{settings_, course_}};
};

TEST_F(PageZoomTest, stepsInAndOutBetween50And300_keptForTheCourse) {
  zoom_.SetBrowser(&browser_);
  EXPECT_TRUE(browser_.zooms.empty()) << "100 % is the engine's own";
  zoom_.In();
  zoom_.In();
  EXPECT_EQ(browser_.zooms, (std::vector<int>{110, 125}));
  EXPECT_EQ(settings_.values.at("zoom/" + course_), "125");
  for (int i = 0; i < 20; ++i) zoom_.In();
  EXPECT_EQ(zoom_.percent(), 300);
  for (int i = 0; i < 30; ++i) zoom_.Out();
  EXPECT_EQ(zoom_.percent(), 50);
  zoom_.Reset();
  EXPECT_EQ(zoom_.percent(), 100);
  EXPECT_EQ(browser_.zooms.back(), 100);
  EXPECT_EQ(settings_.values.at("zoom/" + course_), "100");
}

TEST_F(PageZoomTest, storedZoom_isTakenUpAtStart_onlyForItsOwnCourse) {
  settings_.values["zoom/" + course_] = "150";
  settings_.values["zoom//other/"] = "300";
  zoom_.SetBrowser(&browser_);
  EXPECT_EQ(zoom_.percent(), 150);
  EXPECT_EQ(browser_.zooms, (std::vector<int>{150}));
  zoom_.In();
  EXPECT_EQ(zoom_.percent(), 175);
}

TEST_F(PageZoomTest, damagedOrOutOfRangeStoredValue_givesASoundZoom) {
  const struct {
    const char* stored;
    int expected;
  } cases[] = {{"abc", 100}, {"", 100}, {"150%", 100}, {"10", 50}, {"9999", 300}, {"130", 130}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    settings_.values["zoom/" + course_] = c.stored;
    zoom_.SetBrowser(&browser_);
    EXPECT_EQ(zoom_.percent(), c.expected);
  }
  // From a value between the steps, the next step up.
  zoom_.In();
  EXPECT_EQ(zoom_.percent(), 150);
}

class FindInPageTest : public ::testing::Test {
 protected:
  FindInPageTest() {
    form_.SetClientSize(1100, 800);
    browser_area_.SetBounds({20, 81, 1060, 689});
    searcher_.SetColor(0x00E3EFF4u);
    find_.Attach();
    find_.SetBrowser(&browser_);
  }
  platform::Control& Bar() { return *form_.Find("findbar"); }
  platform::Control& Text() { return *form_.Find("find_text"); }
  platform::Control& Count() { return *form_.Find("find_count"); }
  void Type(const std::string& text) {
    Text().SetText(text);
    Text().on_change();
  }

  platform::Form form_{"Form1"};
  platform::Control& browser_area_ = form_.Add("datacenter", platform::ControlKind::WebView);
  platform::Control& searcher_ = form_.Add("searcher", platform::ControlKind::Edit);
  fakes::Log log_;
  fakes::FakeBrowser browser_{log_};
  FindInPage find_{{form_}};
};

TEST_F(FindInPageTest, open_showsTheBarAtTheBrowserAreasBottomEdge_inTheSearchBoxColour) {
  EXPECT_FALSE(Bar().visible());
  find_.Open();
  EXPECT_TRUE(find_.open());
  EXPECT_TRUE(Bar().visible());
  EXPECT_TRUE(Text().visible());
  EXPECT_EQ(Bar().bounds(), (platform::Rect{20, 81 + 689 - FindInPage::kBarHeight, 1060, FindInPage::kBarHeight}));
  EXPECT_EQ(Bar().color(), searcher_.color());
  EXPECT_EQ(Text().color(), searcher_.color());
  // It follows the window's size as the browser area does.
  form_.SetClientSize(1300, 900);
  EXPECT_EQ(Bar().top() + Bar().height(), 81 + 689 + 100);
  EXPECT_EQ(Bar().width(), 1260);
}

TEST_F(FindInPageTest, typing_findsAndShowsTheCount_enterAndShiftEnterGoOn) {
  find_.Open();
  browser_.find_active = 1;
  browser_.find_count = 3;
  Type(base::W("дом"));
  EXPECT_EQ(base::ToUtf8(Count().text()), "1 из 3");
  browser_.find_active = 2;
  find_.Next();
  EXPECT_EQ(base::ToUtf8(Count().text()), "2 из 3");
  find_.Previous();
  ASSERT_EQ(browser_.findings.size(), 3u);
  EXPECT_EQ(browser_.findings[0].text, base::W("дом"));
  EXPECT_FALSE(browser_.findings[1].backwards);
  EXPECT_TRUE(browser_.findings[2].backwards);
}

TEST_F(FindInPageTest, noMatch_showsZeroOfZero) {
  find_.Open();
  browser_.find_active = 0;
  browser_.find_count = 0;
  Type("xyz");
  EXPECT_EQ(base::ToUtf8(Count().text()), "0 из 0");
}

TEST_F(FindInPageTest, close_hidesTheBarAndEndsTheHighlights) {
  find_.Open();
  Type("a");
  find_.Close();
  EXPECT_FALSE(find_.open());
  EXPECT_FALSE(Bar().visible());
  EXPECT_FALSE(Text().visible());
  ASSERT_FALSE(browser_.findings.empty());
  EXPECT_EQ(browser_.findings.back().text, "");
  // F3 afterwards opens the bar with the text kept and finds it again.
  find_.Next();
  EXPECT_TRUE(find_.open());
  EXPECT_EQ(browser_.findings.back().text, "a");
}

TEST_F(FindInPageTest, nextWithNothingToFind_opensTheBarOnly) {
  find_.Next();
  EXPECT_TRUE(find_.open());
  EXPECT_TRUE(browser_.findings.empty());
}

}  // namespace
}  // namespace tavrel::shell
