#include "pages/font_hints.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "base/cp1251.h"
#include "temp_course.h"

namespace tavrel::pages {
namespace {

using Families = std::vector<std::string>;
using Sizes = std::vector<double>;

FontHints From(std::string_view css) {
  FontHints hints;
  AddFontHints(css, hints);
  return hints;
}

TEST(AddFontHints, declarationsAndShorthands_giveFamiliesAndSizesInPixels) {
  const struct {
    const char* css;
    Families families;
    Sizes sizes;
  } cases[] = {
      {"body { font-family: \"PT Serif\", Georgia, serif; font-size: 16px }",
       {"\"PT Serif\", Georgia, serif"},
       {16}},
      {"p{FONT-FAMILY:Verdana;Font-Size:14PX}", {"Verdana"}, {14}},
      {"h1 { font-size: 12pt } h2 { font-size: 0.875em } h3 { font-size: 150% } h4 { font-size: 1.5rem }",
       {},
       {16, 14, 24}},
      {"td { font-size: small } th { font-size: x-large }", {}, {13, 24}},
      {"div { font: bold 14px/1.2 Verdana, sans-serif }", {"Verdana, sans-serif"}, {14}},
      {"div { font: italic small-caps 700 12pt / 18pt 'Times New Roman', serif !important; }",
       {"'Times New Roman', serif"},
       {16}},
      {"div { font: x-large Arial }", {"Arial"}, {24}},
      // No size: not a shorthand this reads; a system font keyword names none.
      {"div { font: caption } span { font: bold Arial }", {}, {}},
      {"a { font-family: Arial !important; font-size: 13px!important }", {"Arial"}, {13}},
      // Comments, selectors with colons, and values that name no size.
      {"/* font-family: Hidden; */ a:hover { font-size: 2vw; font-size: bigger; font-size: 15 }", {}, {}},
      // The same list or size twice counts once.
      {"a { font-family: Arial; font-size: 12px } b { font-family: Arial; font-size: 12px }", {"Arial"}, {12}},
      // Sizes the engine would not use for text worth warming.
      {"a { font-size: 2px } b { font-size: 200px } c { font-size: 96px } d { font-size: 6px }", {}, {96, 6}},
      // Keywords and anything but plain names are left out of the script.
      {"a { font-family: inherit } b { font-family: var(--f) } c { font-family: \"a\\\"b\" }", {}, {}},
      {"a { font-family: x</script><script>alert(1)</script> }", {}, {}},
      {"a { font-family: ; font-size: }", {}, {}},
      // Cut short at the end of the file.
      {"a { font-family: Tahoma", {"Tahoma"}, {}},
      {"a { font-size: 11px /* unclosed } b { font-size: 12px }", {}, {11}},
  };
  for (const auto& c : cases) {
    const FontHints hints = From(c.css);
    EXPECT_EQ(hints.families, c.families) << c.css;
    EXPECT_EQ(hints.pixel_sizes, c.sizes) << c.css;
  }
}

TEST(AddFontHints, cyrillicFamilyNamesBecomeUtf8) {
  const FontHints hints = From(base::W("p { font-family: 'Шрифт курса', serif }"));
  EXPECT_EQ(hints.families, Families{"'Шрифт курса', serif"});
}

TEST(AddFontHints, manyFamiliesAndSizes_keepTheFirstUpToTheLimits) {
  std::string css;
  for (int i = 0; i < 40; ++i) {
    css += "p" + std::to_string(i) + " { font-family: F" + std::to_string(i) +
           "; font-size: " + std::to_string(10 + i) + "px }\n";
  }
  const FontHints hints = From(css);
  ASSERT_EQ(hints.families.size(), kMaxHintFamilies);
  ASSERT_EQ(hints.pixel_sizes.size(), kMaxHintSizes);
  EXPECT_EQ(hints.families.front(), "F0");
  EXPECT_EQ(hints.families.back(), "F" + std::to_string(kMaxHintFamilies - 1));
  EXPECT_EQ(hints.pixel_sizes.back(), 10.0 + kMaxHintSizes - 1);
}

TEST(AddFontHints, damagedStyleSheetsGiveWhatTheyCanWithoutFailing) {
  const std::string junk[] = {std::string("\0\xff{;:}font:font-size:", 21),
                              std::string(5000, '{'),
                              std::string(5000, ':'),
                              "font:" + std::string(3000, ' ') + "1",
                              "font-size:99999999999999999999px",
                              "font-size:1.2.3px",
                              "font: /",
                              "font: 12px/"};
  for (const std::string& css : junk) {
    const FontHints hints = From(css);
    EXPECT_LE(hints.families.size(), kMaxHintFamilies);
    EXPECT_LE(hints.pixel_sizes.size(), kMaxHintSizes);
  }
  EXPECT_EQ(From("font: 12px/").families, Families{});
}

TEST(ReadFontHints, theLinkedStyleSheetFirst_thenTheOthersInNameOrder_withTheDefaultSize) {
  fakes::TempCourse course;
  course.Write("data/a.css", "p { font-family: Arial; font-size: 12px }");
  course.Write("data/style.css", "body { font-family: Georgia; font-size: 15px }");
  course.Write("data/z.CSS", "p { font-family: Tahoma }");
  course.Write("data/readme.txt", "p { font-family: Hidden }");
  course.Write("data/sub/deep.css", "p { font-family: Deeper }");
  const FontHints hints = ReadFontHints(course.app_dir());
  EXPECT_EQ(hints.families, (Families{"Georgia", "Arial", "Tahoma"}));
  EXPECT_EQ(hints.pixel_sizes, (Sizes{16, 15, 12}));
}

TEST(ReadFontHints, noStyleSheetOrNoFamily_givesNothingToWarm) {
  fakes::TempCourse course;
  EXPECT_TRUE(ReadFontHints(course.app_dir()).empty());
  EXPECT_TRUE(ReadFontHints(course.app_dir() + "missing\\").empty());
  course.Write("data/style.css", "p { font-size: 12px }");
  const FontHints hints = ReadFontHints(course.app_dir());
  EXPECT_TRUE(hints.empty());
  EXPECT_EQ(hints.pixel_sizes, Sizes{12});
}

// A pipe would block the start-up until something wrote to it.
TEST(ReadFontHints, aPipeNamedLikeAStyleSheetIsPassedOver) {
  fakes::TempCourse course;
  course.Write("data/a.css", "p { font-family: Arial }");
  ASSERT_EQ(::mkfifo((course.root() / "data" / "style.css").c_str(), 0644), 0);
  EXPECT_EQ(ReadFontHints(course.app_dir()).families, Families{"Arial"});
}

TEST(ReadFontHints, onlyTheStartOfAHugeStyleSheetIsRead) {
  fakes::TempCourse course;
  course.Write("data/style.css", std::string(kMaxStyleSheetBytes, ' ') + "p { font-family: TooLate }");
  EXPECT_TRUE(ReadFontHints(course.app_dir()).empty());
}

}  // namespace
}  // namespace tavrel::pages
