#include "pages/patterns.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes.h"
#include "temp_course.h"

namespace tavrel::pages {
namespace {

TEST(ApplyPatternLine, valueBetweenEqualsAndSemicolon_fromTheLowerCasedLine) {
  struct Case {
    std::string line;
    std::string TDovTemplate::*piece;
    std::string value;
  };
  const Case cases[] = {
      {"pre_even=<tr class=\"Even\">;after", &TDovTemplate::pre_even, "<tr class=\"even\">"},
      {"prefix = <table> ;", &TDovTemplate::prefix, " <table> "},
      {"postfix=</table>", &TDovTemplate::postfix, "</table>"},                   // no ";": the rest
      {"EMPTY nothing found;", &TDovTemplate::empty, "empty nothing found"},      // no "=": from the start
      {"post_even </tr>", &TDovTemplate::post_even, "post_even </tr>"},           // neither: the whole line
      {"pre_odd_row=<b>postfix</b>;", &TDovTemplate::postfix, "<b>postfix</b>"},  // routed by the value
      {"pre_even=prefix;", &TDovTemplate::prefix, "prefix"},
      {"a;b=prefix", &TDovTemplate::prefix, "prefix"},  // ";" before "=": the rest after "="
  };
  for (const Case& c : cases) {
    TDovTemplate t;
    ApplyPatternLine(c.line, SearchPatternKeys(), t);
    EXPECT_EQ(t.*c.piece, c.value) << c.line;
  }
}

TEST(ApplyPatternLine, linesWithoutAKeyChangeNothing_laterLinesOverride) {
  TDovTemplate t;
  ApplyPatternLine("prefix=one;", FavouritesPatternKeys(), t);
  ApplyPatternLine("nothing=here;", FavouritesPatternKeys(), t);
  ApplyPatternLine("", FavouritesPatternKeys(), t);
  EXPECT_EQ(t.prefix, "one");
  ApplyPatternLine("PREFIX=two;", FavouritesPatternKeys(), t);
  EXPECT_EQ(t.prefix, "two");
  // "middle" is no key of the favourites file.
  ApplyPatternLine("middle=x;", FavouritesPatternKeys(), t);
  EXPECT_EQ(t.middle, "");
  ApplyPatternLine("middle=x;", SearchPatternKeys(), t);
  EXPECT_EQ(t.middle, "x");
}

TEST(LoadPatternFile, emptyFile_loadsWithEveryPieceEmpty) {
  fakes::TempCourse course;
  fakes::Log log;
  fakes::FakeMessageBoxes boxes(log);
  fakes::FakeProcess process(log);
  course.Write("empty.tpl", "");
  TDovTemplate t;
  LoadPatternFile(course.app_dir() + "empty.tpl", SearchPatternKeys(), "msg", t, boxes, process);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(t.prefix + t.postfix + t.pre_odd_row + t.post_odd_row + t.pre_even + t.post_even + t.middle + t.empty,
            "");
}

}  // namespace
}  // namespace tavrel::pages
