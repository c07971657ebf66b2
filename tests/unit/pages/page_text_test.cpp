#include "pages/page_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "base/file.h"
#include "temp_course.h"

namespace tavrel::pages {
namespace {

// The one-pass texts against the line reader they stand for.
TEST(PageTextTest, lineEnds_becomeBlanksInPagesAndNothingInTemplates) {
  const std::vector<std::string> files = {
      "",     "a",        "a\r\nb\r\n", "a\nb", "a\rb\r",   "\r\n",
      "\n\n", "\r\r\n\n", "a\r\n\r\nb", "\r",   "x\n\ry\r", std::string(70000, 'z') + "\r\nq",
  };
  fakes::TempCourse course;
  for (const std::string& bytes : files) {
    course.Write("f.txt", bytes);
    const std::string path = course.app_dir() + "f.txt";
    std::string page;
    std::string joined;
    for (const std::string& line : base::ReadLines(path)) {
      page += line + " ";
      joined += line;
    }
    EXPECT_EQ(ReadPageText(path), page) << bytes.substr(0, 20);
    EXPECT_EQ(ReadTemplateText(path), joined) << bytes.substr(0, 20);
  }
}

TEST(PageTextTest, unreadableFiles_failAsTheFileHelpersDo) {
  fakes::TempCourse course;
  course.Write("folder/x", "x");
  for (const std::string name : {"none.html", "folder"}) {
    const std::string path = course.app_dir() + name;
    std::string expected;
    try {
      base::ReadFile(path);
    } catch (const base::IoError& e) {
      expected = e.what();
    }
    ASSERT_FALSE(expected.empty()) << name;
    try {
      ReadPageText(path);
      ADD_FAILURE() << name;
    } catch (const base::IoError& e) {
      EXPECT_EQ(e.what(), expected);
    }
  }
}

}  // namespace
}  // namespace tavrel::pages
