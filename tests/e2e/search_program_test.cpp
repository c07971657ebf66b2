// The built program's own search on the demo course under a real X server,
// with and without a window manager: the search skin button searches the
// search box's word, and the results page, prepared like any page, is what
// the browser shows.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "course_layout.h"
#include "desktop.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tavrel::e2e;

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class SearchProgramTest : public DemoProgramTest {
 protected:
  void SetUp() override { StartDemo(TAVREL_DEMO_COURSE, "search-program"); }
};

TEST_P(SearchProgramTest, searchButton_showsTheResultsOfTheSearchBoxsWord) {
  ASSERT_FALSE(fs::exists(root_ / "data" / "vorna_search.tmp"));
  // BUTTON6; the search box holds SEARCH_text, a word of several lessons.
  const ScreenPoint search = ButtonCentre(root_, 6, main_);
  Click(search.x, search.y);
  ASSERT_TRUE(WaitUntil([&] { return Contains(Page(), "template_search_link"); }, 30s))
      << "the results page is not shown";
  const std::string results = ReadAll(root_ / "data" / "vorna_search.tmp");
  EXPECT_TRUE(Contains(results, "<a href=\"Lessons\\Noun.html\"")) << results;
  EXPECT_TRUE(Contains(results, "<a href=\"Lessons\\Exercises\\Nouns.html\"")) << results;
  EXPECT_FALSE(Contains(results, "print\\")) << results;
  EXPECT_TRUE(Contains(results, "class=\"even\"") && Contains(results, "class=\"odd\"")) << results;
  // Prepared like a page: the rows link into data\ of the course folder.
  EXPECT_TRUE(Contains(Page(), "/data\\Lessons\\Noun.html\"")) << Page();
  EXPECT_EQ(VisibleWindows("Tavrel").size(), 1u) << "a message came up";
  EXPECT_TRUE(program_->Running());
}

INSTANTIATE_TEST_SUITE_P(Desktop, SearchProgramTest, ::testing::Bool(), WindowManagerName);

}  // namespace
