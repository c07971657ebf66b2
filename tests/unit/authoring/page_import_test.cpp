#include "authoring/page_import.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <string_view>

#include "base/cp1251.h"

namespace tavrel::authoring {
namespace {

using base::W;

std::size_t Changed(const ImportedPage& page, Change change) {
  return page.changes[static_cast<std::size_t>(change)];
}

struct Case {
  const char* name;
  std::string_view page_path;
  Role role;
  std::string_view source;    // UTF-8
  std::string_view expected;  // UTF-8 of the Windows-1251 result
};

// Named by the case, so that the test list is the same from build to build.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ImportPageTable : public testing::TestWithParam<Case> {};

TEST_P(ImportPageTable, givesTheProgramsForm) {
  const Case& c = GetParam();
  const ImportedPage page = ImportPage(c.source, c.page_path, c.role);
  EXPECT_EQ(base::ToUtf8(page.bytes), c.expected);
}

const Case kCases[] = {
    {"cyrillicPassesAndArrowBecomesReference", "a.html", Role::Fragment, "Да → нет", "Да &#8594; нет"},
    {"emojiBecomesOneReference", "a.html", Role::Fragment, "<p title=\"😀\">", "<p title=\"&#128512;\">"},
    {"byteOrderMarkDropped", "a.html", Role::Fragment, "\xEF\xBB\xBFя", "я"},
    {"prologDroppedAndHeaderAdded", "a.html", Role::Page,
     "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html><head><title>Глава\n 1; начало</title></head></html>\n",
     "<? template_top=; template_bot=;\nTITLE=Глава 1&#59 начало;\n?>\n"
     "<html><head><title>Глава\n 1; начало</title></head></html>\n"},
    {"headerKeptAsWritten", "sub/a.html", Role::Page,
     "<? template_top=t.html; template_bot=;\nTITLE=x;\n?><a href=\"b.html\">",
     "<? template_top=t.html; template_bot=;\nTITLE=x;\n?><a href=\"b.html\">"},
    {"fragmentWithoutHtmlGetsNoHeader", "a.html", Role::Page, "<p>x</p>", "<p>x</p>"},
    {"headerUsesThePagesLineEnds", "a.html", Role::Page, "<html>\r\n</html>",
     "<? template_top=; template_bot=;\r\nTITLE=;\r\n?>\r\n<html>\r\n</html>"},
    {"metaCharset", "a.html", Role::Fragment, "<meta charset=\"UTF-8\"><meta charset=windows-1251>",
     "<meta charset=\"windows-1251\"><meta charset=windows-1251>"},
    {"metaContentCharset", "a.html", Role::Fragment,
     "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">",
     "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1251\">"},
    {"preLineEndsKept", "a.html", Role::Fragment, "<pre>\na  b\r\n  c</pre>\nx\ny",
     "<pre>a  b&#10;  c</pre>\nx\ny"},
    {"nestedTagsInPre", "a.html", Role::Fragment, "<pre><b>1</b>\n<i>2</i>\n</pre>",
     "<pre><b>1</b>&#10;<i>2</i>&#10;</pre>"},
    {"textareaLineEndsKept", "a.html", Role::Fragment, "<textarea>\nx\ny</textarea>\nz",
     "<textarea>x&#10;y</textarea>\nz"},
    {"lineCommentClosed", "a.html", Role::Fragment, "<script>\nvar a = 1; // один → */ два\nb();\n</script>",
     "<script>\nvar a = 1; /* один &#8594; * / два */\nb();\n</script>"},
    {"slashesInStringsAndRegexLeftAlone", "a.html", Role::Fragment,
     "<script>var u = \"http://x\", r = /\\/\\/[/]/g, d = a / b / c;</script>",
     "<script>var u = \"http://x\", r = /\\/\\/[/]/g, d = a / b / c;</script>"},
    {"stringCharacterEscaped", "a.html", Role::Fragment, "<script>alert('→');</script>",
     "<script>alert('\\u2192');</script>"},
    {"templateLiteralLineEnd", "a.html", Role::Fragment, "<script>x = `a\nb`;</script>",
     "<script>x = `a\\nb`;</script>"},
    {"blockCommentKept", "a.html", Role::Fragment, "<script>/* a // b */ c</script>",
     "<script>/* a // b */ c</script>"},
    {"styleCharacterEscaped", "a.html", Role::Fragment, "<style>li:before{content:\"→\"}</style>",
     "<style>li:before{content:\"\\2192 \"}</style>"},
    {"bareFragmentNamed", "guide/a.html", Role::Page, "<? title=x; ?><a href=\"#n1\">1</a> <a href='#'>",
     "<? title=x; ?><a href=\"guide/a.html#n1\">1</a> <a href=\"guide/a.html#\">"},
    {"fragmentInIncludeLeftAlone", "parts/menu.inc", Role::Fragment, "<a href=\"#n1\">", "<a href=\"#n1\">"},
    {"subFolderLinksCountedFromData", "guide/ch/a.html", Role::Page,
     "<html><a href=\"b.html#x\">b</a><img src=\"../images/p.png\"><img src='./p.png'>"
     "<a href=\"../../top.html?q\"><a href=http://x.org/><a href=\"/abs\"><a href=\"mailto:a@b\"></html>",
     "<? template_top=; template_bot=;\nTITLE=;\n?>\n"
     "<html><a href=\"guide/ch/b.html#x\">b</a><img src=\"guide/images/p.png\"><img src=\"guide/ch/p.png\">"
     "<a href=\"top.html?q\"><a href=\"http://x.org/\"><a href=\"/abs\"><a href=\"mailto:a@b\"></html>"},
    {"subFolderStyleUrlsCountedFromData", "guide/a.html", Role::Page,
     "<html><style>body{background:url(../img/b.png)} i{background:url( 'x.png' )} b{background:url(/abs.png)}"
     "</style><p style=\"background: URL(&quot;p.png&quot;)\"><p style='background:url(\"q.png\")'></html>",
     "<? template_top=; template_bot=;\nTITLE=;\n?>\n"
     "<html><style>body{background:url(img/b.png)} i{background:url( 'guide/x.png' )} b{background:url(/abs.png)}"
     "</style><p style=\"background: URL(&quot;guide/p.png&quot;)\"><p "
     "style='background:url(\"guide/q.png\")'></html>"},
    {"topLevelLinksUnchanged", "a.html", Role::Page, "<html><a href=\"b/c.html\"></html>",
     "<? template_top=; template_bot=;\nTITLE=;\n?>\n<html><a href=\"b/c.html\"></html>"},
    {"unquotedLinkQuoted", "a.html", Role::Fragment, "<img src=p.png alt=x>", "<img src=p.png alt=x>"},
    {"unquotedPageLinkQuoted", "a.html", Role::Page, "<? ?><img src=p.png alt=x>",
     "<? ?><img src=\"p.png\" alt=x>"},
    {"commentsAndDoctypePass", "a.html", Role::Fragment, "<!DOCTYPE html><!-- → <a href=\"#x\"> -->",
     "<!DOCTYPE html><!-- &#8594; <a href=\"#x\"> -->"},
    {"statementLineEndsGetSemicolons", "a.html", Role::Fragment,
     "<script>\nvar a = 1\nvar s = 'x'\nf()\nx++\nreturn\ny = [1]\nz = {}\nw\n</script>",
     "<script>\nvar a = 1;\nvar s = 'x';\nf();\nx++;\nreturn;\ny = [1];\nz = {};\nw\n</script>"},
    {"lineEndsThatGoOnAreLeft", "a.html", Role::Fragment,
     "<script>\nif (a)\n  b()\nelse\n  c()\ntry {\n} catch (e) {\n}\nfinally {}\nf(a,\n  b)\nx = y\n  + z\n"
     "g()\n(h)\nvar q = a\n  .b\nfor (;;)\n  k()\n</script>",
     "<script>\nif (a)\n  b();\nelse\n  c();\ntry {\n} catch (e) {\n}\nfinally {};\nf(a,\n  b);\nx = y\n  + z;\n"
     "g()\n(h);\nvar q = a\n  .b;\nfor (;;)\n  k()\n</script>"},
    {"lineCommentBeforeLineEnd", "a.html", Role::Fragment, "<script>\na = 1 // one\nb = 2\n</script>",
     "<script>\na = 1 /* one */;\nb = 2\n</script>"},
    {"lessThanInText", "a.html", Role::Fragment, "a < b <3 <", "a < b <3 <"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ImportPageTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

TEST(ImportPage, countsEachKindOfChange) {
  const ImportedPage page = ImportPage(
      "<?xml version=\"1.0\"?><html><head><meta charset=\"utf-8\"><title>T</title></head>"
      "<pre>a\nb\nc</pre><script>// x\n</script><a href=\"#f\">→ ←</a></html>",
      "d/p.html", Role::Page);
  EXPECT_EQ(Changed(page, Change::Prolog), 1u);
  EXPECT_EQ(Changed(page, Change::Header), 1u);
  EXPECT_EQ(Changed(page, Change::Charset), 1u);
  EXPECT_EQ(Changed(page, Change::LineEnd), 2u);
  EXPECT_EQ(Changed(page, Change::ScriptComment), 1u);
  EXPECT_EQ(Changed(page, Change::Fragment), 1u);
  EXPECT_EQ(Changed(page, Change::Reference), 2u);
  EXPECT_EQ(Changed(page, Change::RelativeLink), 0u);
}

// The title must stand on a line of its own for the favourites, which read
// the page line by line, and before it no line may hold "title".
TEST(ImportPage, addedHeaderIsReadAsTheProgramReadsTitles) {
  const ImportedPage page = ImportPage("<html><title> Список  команд </title></html>", "a.html", Role::Page);
  EXPECT_TRUE(page.bytes.starts_with("<? template_top=; template_bot=;\nTITLE=" + W("Список команд") + ";\n?>"));
}

// A ";" ends the title where the program reads it, so references in the
// title go without theirs; a digit after one would join its number.
TEST(ImportPage, titleHoldsNoSemicolon) {
  const struct {
    std::string_view title;
    std::string_view expected;
  } cases[] = {
      {"a → b", "a &#8594 b"},
      {"→1", "&#8594 1"},
      {"a;b", "a&#59b"},
      {"&mdash; &amp; &lt;", "— &amp &lt"},
      {"&#8212;&#x2192;", "—&#8594"},
      {"&bogus; x", "&bogus x"},
      {"a ?> b", "a &#63> b"},
      {"R&D", "R&D"},
  };
  for (const auto& c : cases) {
    const ImportedPage page = ImportPage("<title>" + std::string(c.title) + "</title>", "a.html", Role::Page);
    const std::string expected = "TITLE=" + W(c.expected) + ";";
    EXPECT_NE(page.bytes.find(expected), std::string::npos) << c.title << " gave " << base::ToUtf8(page.bytes);
  }
}

TEST(ImportPage, linkOutOfDataIsNotedAndLeft) {
  const ImportedPage page = ImportPage("<html>\n<a href=\"../../x.html\"></html>", "a/b.html", Role::Page);
  EXPECT_NE(page.bytes.find("href=\"../../x.html\""), std::string::npos);
  ASSERT_EQ(page.notes.size(), 1u);
  EXPECT_EQ(page.notes[0].line, 2u);
}

struct ErrorCase {
  const char* name;
  std::string_view source;
  std::size_t line;
  std::size_t column;
  std::string_view message_part;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class ImportPageErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(ImportPageErrors, nameLineAndColumn) {
  const ErrorCase& c = GetParam();
  try {
    ImportPage(c.source, "a.html", Role::Page);
    FAIL() << "no error";
  } catch (const ImportError& e) {
    EXPECT_EQ(e.line(), c.line);
    EXPECT_EQ(e.column(), c.column);
    EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
  }
}

const ErrorCase kErrors[] = {
    {"invalidUtf8", "ab\nя\xFF", 2, 2, "invalid UTF-8 (byte 0xFF)"},
    {"characterInScriptCode", "<script>\nvar я→ = 1;</script>", 2, 6, "U+2192"},
    {"characterInOtherScriptType", "<script type=\"text/x-tpl\">→</script>", 1, 27, "not JavaScript"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ImportPageErrors, testing::ValuesIn(kErrors),
                         [](const testing::TestParamInfo<ErrorCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tavrel::authoring
