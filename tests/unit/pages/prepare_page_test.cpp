#include "pages/prepare_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "base/error.h"
#include "fakes.h"
#include "temp_course.h"

namespace tavrel::pages {
namespace {

using base::W;

// Replaces every "{F}" of a pattern by the application folder in its
// forward-slash form.
std::string WithF(std::string text, const std::string& f) {
  for (std::size_t at = text.find("{F}"); at != std::string::npos; at = text.find("{F}", at)) {
    text.replace(at, 3, f);
    at += f.size();
  }
  return text;
}

struct TmpLines {
  std::string top, body, bottom;
  bool well_formed = false;
};

// Splits tmp.html into its three CR LF lines.
TmpLines Split(const std::string& file) {
  TmpLines out;
  const std::size_t a = file.find("\r\n");
  if (a == std::string::npos) return out;
  const std::size_t b = file.find("\r\n", a + 2);
  if (b == std::string::npos) return out;
  const std::size_t c = file.find("\r\n", b + 2);
  if (c == std::string::npos || c + 2 != file.size()) return out;
  out.top = file.substr(0, a);
  out.body = file.substr(a + 2, b - a - 2);
  out.bottom = file.substr(b + 2, c - b - 2);
  out.well_formed = true;
  return out;
}

class PreparePageTest : public ::testing::Test {
 protected:
  std::string F() const { return course.app_dir(); }
  std::string Prepare(const std::string& name) { return PreparePage(name, course.app_dir(), boxes); }
  std::string Tmp() const { return course.Read("data/tmp.html"); }

  // Prepares data\page.html holding `page` and returns the body line.
  std::string Body(const std::string& page) {
    course.Write("data/page.html", page);
    Prepare("page.html");
    const TmpLines lines = Split(Tmp());
    EXPECT_TRUE(lines.well_formed) << Tmp();
    return lines.body;
  }

  fakes::TempCourse course;
  fakes::Log log;
  fakes::FakeMessageBoxes boxes{log};
};

TEST_F(PreparePageTest, pageWithoutHeader_writesEmptyLinesAroundThePageText) {
  course.Write("data/page.html", "a\r\nb\r\n");
  EXPECT_EQ(Prepare("page.html"), F() + "data\\tmp.html");
  EXPECT_EQ(Tmp(), "\r\na b \r\n\r\n");
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PreparePageTest, tmpHtml_isTopBodyBottomEachEndedByCrLf) {
  // Any line end of the sources becomes a blank in pages and nothing in
  // templates.
  course.Write("data/patterns/top.html", "<html>\r\n<body>\n");
  course.Write("data/patterns/bot.html", "</body>\r</html>");
  course.Write("data/page.html",
               "<?template_top=top.html;template_bot=bot.html;title=T;?>\r\nline 1\nline 2\rend");
  EXPECT_EQ(Prepare("page.html"), F() + "data\\tmp.html");
  EXPECT_EQ(Tmp(), "<html><body>\r\n line 1 line 2 end \r\n</body></html>\r\n");
}

TEST_F(PreparePageTest, tmpHtml_replacesThePreviousOneWhole) {
  course.Write("data/tmp.html", std::string(5000, 'x'));
  course.Write("data/page.html", "new");
  Prepare("page.html");
  EXPECT_EQ(Tmp(), "\r\nnew \r\n\r\n");
}

TEST_F(PreparePageTest, appFolderWithBackslashes_isUsedInItsForwardSlashForm) {
  std::string app_dir = course.root().string() + "\\";
  course.Write("data/page.html", "<a href=\"x.html\">");
  const std::string f = course.root().string() + "/";
  EXPECT_EQ(PreparePage("page.html", app_dir, boxes), f + "data\\tmp.html");
  EXPECT_EQ(Split(Tmp()).body, "<a href=\"" + f + "data\\x.html\"> ");
}

struct HeaderCase {
  const char* what;
  std::string page;
  std::string top, body, bottom;
};

TEST_F(PreparePageTest, header_namesTheTemplatesAndIsCutOffAtTheStart) {
  course.Write("data/patterns/t.html", "TOP");
  course.Write("data/patterns/b.html", "BOT");
  course.Write("data/patterns/Case.html", "EXACT");
  course.Write("data/patterns/case.html", "lowered");
  course.Write("data/patterns/template_top", "NO-EQUALS");
  course.Write("data/patterns/" + std::string(99, 'n'), "CUT");
  const std::vector<HeaderCase> cases = {
      {"both templates", "<?template_top=t.html;template_bot=b.html;title=x;?>body", "TOP", "body ", "BOT"},
      {"empty values mean no template", "<?template_top=;template_bot=;?>body", "", "body ", ""},
      {"keys in any case, values keep theirs", "<?TEMPLATE_TOP=Case.html;Template_Bot=b.html;?>x", "EXACT", "x ",
       "BOT"},
      {"spread over lines", "<?template_top=t.html;\r\ntemplate_bot=b.html;\r\ntitle=T;?>\r\nbody", "TOP",
       " body ", "BOT"},
      {"blanks before ';' dropped", "<?template_top=t.html  ;template_bot=b.html\t;?>x", "TOP", "x ", "BOT"},
      {"blanks around the header ignored", "<? \t template_top=t.html;template_bot=b.html; ?>x", "TOP", "x ",
       "BOT"},
      {"template_bot first is dropped with the first entry", "<?template_bot=b.html;template_top=t.html;?>x", "",
       "x ", ""},
      {"no ';' at all: no template", "<?template_top=t.html?>x", "", "x ", ""},
      {"a piece without '=' is itself the name", "<?template_top;template_bot=b.html;?>x", "NO-EQUALS", "x ",
       "BOT"},
      {"names are cut to 99 characters", "<?template_top=" + std::string(99, 'n') + "zzz;template_bot=;?>x", "CUT",
       "x ", ""},
      {"a header further down still names the templates and goes as a block",
       "\r\n<?template_top=t.html;template_bot=b.html;?>\r\ntext", "TOP", "  text ", "BOT"},
      {"'<?' without '?>': no header", "<?template_top=t.html; text", "", "<?template_top=t.html; text ", ""},
      {"'?>' before '<?': no templates, body as it is", "?> <?template_top=t.html;template_bot=b.html;?>", "",
       "?> <?template_top=t.html;template_bot=b.html;?> ", ""},
  };
  for (const HeaderCase& c : cases) {
    course.Write("data/page.html", c.page);
    ASSERT_EQ(Prepare("page.html"), F() + "data\\tmp.html") << c.what;
    const TmpLines lines = Split(Tmp());
    ASSERT_TRUE(lines.well_formed) << c.what;
    EXPECT_EQ(lines.top, c.top) << c.what;
    EXPECT_EQ(lines.body, c.body) << c.what;
    EXPECT_EQ(lines.bottom, c.bottom) << c.what;
  }
  EXPECT_TRUE(boxes.shown.empty());
}

struct BodyCase {
  const char* what;
  std::string page;
  std::string body;  // "{F}" stands for the application folder
};

TEST_F(PreparePageTest, includeBlocks_areReplacedByTheNamedFile) {
  course.Write("data/menu.html", "M1\r\nM2\r\n");
  course.Write("data/sub.html", "S");
  course.Write("data/nest.html", "N <?include('data\\sub.html')?>");
  course.Write("data/open.html", "<?include('data\\sub.html')");
  course.Write("data/qmark.html", "?include('data\\sub.html')?>");
  course.Write("data/link.html", "<a href=\"in.html\">");
  const std::vector<BodyCase> cases = {
      {"single quotes", "a <?include('data\\menu.html')?> b", "a M1 M2  b "},
      {"double quotes", "a <?include(\"data\\menu.html\")?> b", "a M1 M2  b "},
      {"the name is trimmed", "a <?include(' data\\menu.html ')?> b", "a M1 M2  b "},
      {"text around the parentheses plays no part", "a <?what ever ('data\\menu.html') tail?> b", "a M1 M2  b "},
      {"letter case of the name", "a <?INCLUDE('DATA\\MENU.HTML')?> b", "a M1 M2  b "},
      {"several blocks", "x<?include('data\\sub.html')?>|<?include('data\\sub.html')?>", "xS |S  "},
      {"missing file: removed", "a <?include('data\\none.html')?> b", "a  b "},
      {"a folder is no file", "a <?include('data')?> b", "a  b "},
      {"no parentheses: removed", "a <?just text?> b", "a  b "},
      {"nested include", "a <?include('data\\nest.html')?> b", "a N S   b "},
      {"an include's open block closed by the page", "a <?include('data\\open.html')?> b ?> c", "a S  c "},
      {"a marker formed with the byte in front of the include", "a<<?include('data\\qmark.html')?>", "aS   "},
      {"links of included text are rewritten", "x <?include('data\\link.html')?>",
       "x <a href=\"{F}data\\in.html\">  "},
  };
  for (const BodyCase& c : cases) EXPECT_EQ(Body(c.page), WithF(c.body, F())) << c.what;
  EXPECT_TRUE(boxes.shown.empty());
}

// Pages on which the include loop, searching again from the start after
// each step, would run forever (or could be thought to): each ends at once.
TEST_F(PreparePageTest, includeLoop_endsOnEveryPage) {
  course.Write("data/sub.html", "S");
  course.Write("data/self.html", "s <?include('data\\self.html')?> e");
  course.Write("data/a.html", "A <?include('data\\b.html')?>");
  course.Write("data/b.html", "B <?include('data\\a.html')?>");
  course.Write("data/upper.html", "U <?include('DATA\\Upper.html')?>");
  course.Write("data/gt.html", ">x");
  course.Write("data/unclosed.html", "<?include('data\\sub.html')");
  const std::vector<BodyCase> cases = {
      {"'?>' before the first '<?'", "x ?> y <?include('data\\sub.html')?> z",
       "x ?> y <?include('data\\sub.html')?> z "},
      {"'?>' first, empty blocks still go",
       "x ?> <?"
       "?> y <?"
       "?>",
       "x ?>  y  "},
      {"'<?>' overlapping", "a <?> <?include('data\\sub.html')?> b", "a <?> <?include('data\\sub.html')?> b "},
      {"'?>' formed in front of the next block", "a?<?include('data\\gt.html')?> <?include('data\\sub.html')?>",
       "a?>x  <?include('data\\sub.html')?> "},
      {"a file including itself", "p <?include('data\\self.html')?> q",
       "p s <?include('data\\self.html')?> e  q "},
      {"the same file under another spelling", "p <?include('data\\upper.html')?> q",
       "p U U <?include('DATA\\Upper.html')?>   q "},
      {"two files including each other", "p <?include('data\\a.html')?>", "p A B <?include('data\\a.html')?>   "},
      {"a block without its closing marker", "a <?include('data\\unclosed.html')?> b",
       "a <?include('data\\sub.html')  b "},
  };
  for (const BodyCase& c : cases) EXPECT_EQ(Body(c.page), WithF(c.body, F())) << c.what;
}

TEST_F(PreparePageTest, includeLoop_aFileNamingItselfThatStopsRecurring_isExpandedAsWritten) {
  // Each later block begins at the '<' in front of the inserted text, so it
  // is not inside that text, and uses up one '<'; then no "<?" is left.
  course.Write("data/q.html", "?include('data\\q.html')?>");
  EXPECT_EQ(Body("a<<<?include('data\\q.html')?>"), "a?include('data\\q.html')?>    ");
}

TEST_F(PreparePageTest, includeLoop_exponentialIncludes_stopAtABoundedSize) {
  course.Write("data/f0.html", std::string(1000, 'x'));
  for (int k = 1; k <= 16; ++k) {
    const std::string prev = "data\\f" + std::to_string(k - 1) + ".html";
    course.Write("data/f" + std::to_string(k) + ".html", "<?include('" + prev + "')?><?include('" + prev + "')?>");
  }
  // Written out in full it would be 64 MB.
  const std::string body = Body("p <?include('data\\f16.html')?>");
  EXPECT_LT(body.size(), std::size_t{20} << 20);
  EXPECT_GT(body.size(), std::size_t{1} << 20);
}

TEST_F(PreparePageTest, links_getTheDataFolderInFrontAndAreSoughtIgnoringCase) {
  const std::vector<BodyCase> cases = {
      {"href=\"", "<a href=\"a.html\">", "<a href=\"{F}data\\a.html\">"},
      {"HREF=\" comes out lower case", "<A HREF=\"a.html\">", "<A href=\"{F}data\\a.html\">"},
      {"href = \"", "<a href = \"a.html\">", "<a href = \"{F}data\\a.html\">"},
      {"src=\"", "<img src=\"p.gif\">", "<img src=\"{F}data\\p.gif\">"},
      {"Src = \"", "<img Src = \"p.gif\">", "<img src = \"{F}data\\p.gif\">"},
      {"href='", "<a href='a.html'>", "<a href='{F}data\\a.html'>"},
      {"href = '", "<a HRef = 'a.html'>", "<a href = '{F}data\\a.html'>"},
      {"src=' gets file://", "<img src='pic.gif'>", "<img src='file://{F}data\\pic.gif'>"},
      {"SRC = ' gets file://", "<img SRC = 'pic.gif'>", "<img src = 'file://{F}data\\pic.gif'>"},
      {"every occurrence", "<a href=\"a\"><img src=\"b\"></a><a href=\"c\">",
       "<a href=\"{F}data\\a\"><img src=\"{F}data\\b\"></a><a href=\"{F}data\\c\">"},
      {"sub-folders keep their separator", "<a href=\"grammar/lesson2.html\">",
       "<a href=\"{F}data\\grammar/lesson2.html\">"},
      {"absolute links too", "<a href=\"file:///C:/x/data/a.html\">",
       "<a href=\"{F}data\\file:///C:/x/data/a.html\">"},
      {"anchors and commands too", "<a href=\"#top\"><a href=\"?opt\">",
       "<a href=\"{F}data\\#top\"><a href=\"{F}data\\?opt\">"},
      {"a blank on one side only", "<a href =\"a\"><a href= \"b\">", "<a href =\"a\"><a href= \"b\">"},
      {"no quote", "<a href=a.html>", "<a href=a.html>"},
      {"other attributes", "<form action=\"x\">", "<form action=\"x\">"},
      {"a leading backslash: data\\\\ cleaned up", "<a href=\"\\x.html\">", "<a href=\"{F}data\\x.html\">"},
      {"data// cleaned up", "<a href=\"data//x\">", "<a href=\"{F}data\\data/x\">"},
      {"clean-ups ignore case, once per occurrence", "DATA//a Data\\\\b data///c data\\\\\\d",
       "data/a data\\b data//c data\\\\d"},
  };
  for (BodyCase c : cases) {
    c.page += "\r\n";
    c.body += " ";
    EXPECT_EQ(Body(c.page), WithF(c.body, F())) << c.what;
  }
}

TEST_F(PreparePageTest, links_soughtTextInsideTheAppFolder_isSeenByLaterRulesOnly) {
  // The folder name holds src=", which the fourth rule then finds inside the
  // text the second one inserted; each rule still makes one pass only.
  course.Write("src=\"q/data/page.html", "<a href=\"a.html\">");
  const std::string f = course.app_dir() + "src=\"q/";
  ASSERT_EQ(PreparePage("page.html", f, boxes), f + "data\\tmp.html");
  const std::string root = course.root().string();
  const std::string once = root + "/src=\"" + f + "data\\q/data\\a.html";
  EXPECT_EQ(Split(course.Read("src=\"q/data/tmp.html")).body, "<a href=\"" + once + "\"> ");
}

TEST_F(PreparePageTest, templates_areWrittenWithoutLinkRewriting) {
  course.Write("data/patterns/t.html", "<link href=\"style.css\"><img src='x.gif'> data//");
  course.Write("data/page.html", "<?template_top=t.html;template_bot=t.html;?><a href=\"p.html\">");
  Prepare("page.html");
  const TmpLines lines = Split(Tmp());
  EXPECT_EQ(lines.top, "<link href=\"style.css\"><img src='x.gif'> data//");
  EXPECT_EQ(lines.bottom, lines.top);
  EXPECT_EQ(lines.body, "<a href=\"" + F() + "data\\p.html\"> ");
}

TEST_F(PreparePageTest, cyrillicBytes_passUnchanged) {
  const std::string text = W("Урок «Ёлка»: привет") + "\x98\xFF";
  course.Write("data/patterns/t.html", W("Заголовок"));
  course.Write("data/inc.html", W("Меню"));
  course.Write("data/page.html", "<?template_top=t.html;template_bot=;title=" + W("Тема") + ";?>" + text +
                                     "<?include('data\\inc.html')?>");
  Prepare("page.html");
  EXPECT_EQ(Tmp(), W("Заголовок") + "\r\n" + text + W("Меню") + "  \r\n\r\n");
}

TEST_F(PreparePageTest, missingPage_isReportedAndLeavesTmpHtml) {
  course.Write("data/tmp.html", "OLD");
  course.Write("data/folder/x.html", "x");
  course.Write("data/lesson.html", "lesson");
  for (const std::string name : {"none.html", "folder", "lesson.html?x"}) {
    boxes.shown.clear();
    EXPECT_EQ(Prepare(name), "") << name;
    ASSERT_EQ(boxes.shown.size(), 1u) << name;
    EXPECT_EQ(boxes.shown[0].icon, platform::Icon::Error);
    EXPECT_EQ(boxes.shown[0].buttons, platform::Buttons::Ok);
    EXPECT_EQ(boxes.shown[0].text, "Файл \"" + F() + "data/" + name + "\" не найден.");
    EXPECT_EQ(Tmp(), "OLD") << name;
  }
}

TEST_F(PreparePageTest, missingPageOfAHugeName_isQuotedCutInTheMessage) {
  const std::string name = std::string(1'000'000, 'q') + "/lesson.html";
  EXPECT_EQ(Prepare(name), "");
  ASSERT_EQ(boxes.shown.size(), 1u);
  const std::string& text = boxes.shown[0].text;
  EXPECT_LT(text.size(), 400u);
  EXPECT_TRUE(text.starts_with("Файл \"" + F().substr(0, 20))) << text;
  EXPECT_TRUE(text.ends_with("q/lesson.html\" не найден.")) << text;
}

TEST_F(PreparePageTest, nameWithQueryPart_existingUncut_readsTheFileBeforeTheQuestionMark) {
  course.Write("data/lesson.html?x", "whole name");
  course.Write("data/lesson.html", "cut name");
  Prepare("lesson.html?x");
  EXPECT_EQ(Split(Tmp()).body, "cut name ");
}

TEST_F(PreparePageTest, absoluteName_isReadAsGiven) {
  course.Write("elsewhere/page.html", "<a href=\"x.html\">");
  std::filesystem::create_directories(course.root() / "data");
  EXPECT_EQ(Prepare(F() + "elsewhere\\page.html"), F() + "data\\tmp.html");
  EXPECT_EQ(Split(Tmp()).body, "<a href=\"" + F() + "data\\x.html\"> ");
}

TEST_F(PreparePageTest, lowerCaseName_findsTheUpperCaseFileOnDisk) {
  course.Write("data/Unit1/Lesson2.HTML", "found");
  EXPECT_EQ(Prepare("unit1\\lesson2.html"), F() + "data\\tmp.html");
  EXPECT_EQ(Split(Tmp()).body, "found ");
}

TEST_F(PreparePageTest, missingTemplate_isReportedThenTheReadFails) {
  course.Write("data/patterns/t.html", "TOP");
  course.Write("data/tmp.html", "OLD");
  // A blank after "=" belongs to the name, so " t.html" is not found.
  for (const std::string header :
       {"<?template_top=none.html;template_bot=none.html;?>", "<?template_top= t.html;?>",
        "<?template_top=t.html;template_bot=none.html;?>"}) {
    boxes.shown.clear();
    course.Write("data/page.html", header + "x");
    EXPECT_THROW(Prepare("page.html"), base::IoError) << header;
    ASSERT_EQ(boxes.shown.size(), 1u) << header;
    EXPECT_EQ(boxes.shown[0].icon, platform::Icon::Error);
    EXPECT_EQ(boxes.shown[0].buttons, platform::Buttons::Ok);
    EXPECT_EQ(boxes.shown[0].text, "Файл шаблона не найден");
    EXPECT_EQ(Tmp(), "OLD") << header;
  }
}

// Names that lead out of the course folder, however they are spelt, are
// missing pages: nothing of the file outside reaches tmp.html.
TEST_F(PreparePageTest, namesLeadingOutOfTheCourse_areMissingPages) {
  fakes::TempCourse outside;
  outside.Write("secret.html", "SECRET");
  const std::string away = outside.root().filename().string();
  course.Write("data/tmp.html", "OLD");
  course.Write("data/lesson/page.html", "inside");
  std::filesystem::create_symlink(outside.root() / "secret.html", course.root() / "data" / "link.html");
  std::filesystem::create_symlink(outside.root(), course.root() / "data" / "away");
  const std::string names[] = {
      "..\\..\\" + away + "\\secret.html",
      "../../" + away + "/secret.html",
      "lesson\\..\\..\\..\\" + away + "\\secret.html",
      outside.app_dir() + "secret.html",
      "link.html",
      "away\\secret.html",
  };
  for (const std::string& name : names) {
    boxes.shown.clear();
    EXPECT_EQ(Prepare(name), "") << name;
    ASSERT_EQ(boxes.shown.size(), 1u) << name;
    EXPECT_TRUE(boxes.shown[0].text.ends_with("\" не найден.")) << boxes.shown[0].text;
    EXPECT_EQ(Tmp(), "OLD") << name;
  }
  // Links inside the course keep working, and so does an absolute name there.
  std::filesystem::create_symlink("lesson/page.html", course.root() / "data" / "inner.html");
  for (const std::string& name : {std::string("inner.html"), F() + "data\\lesson\\page.html",
                                  std::string("lesson\\..\\lesson\\page.html")}) {
    EXPECT_EQ(Prepare(name), F() + "data\\tmp.html") << name;
    EXPECT_EQ(Split(Tmp()).body, "inside ") << name;
  }
}

TEST_F(PreparePageTest, includesAndTemplatesOutsideTheCourse_areMissingOnes) {
  fakes::TempCourse outside;
  outside.Write("secret.txt", "SECRET");
  const std::string away = outside.root().filename().string();
  course.Write("data/tmp.html", "OLD");
  std::filesystem::create_directories(course.root() / "data" / "patterns");
  std::filesystem::create_symlink(outside.root() / "secret.txt", course.root() / "data" / "patterns" / "t.html");

  course.Write("data/page.html", "a<?include('..\\" + away + "\\secret.txt')?>b");
  ASSERT_EQ(Prepare("page.html"), F() + "data\\tmp.html");
  EXPECT_EQ(Split(Tmp()).body, "ab ");

  course.Write("data/tmp.html", "OLD");
  course.Write("data/page.html", "<?template_top=t.html;?>x");
  EXPECT_THROW(Prepare("page.html"), base::IoError);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Файл шаблона не найден");
  EXPECT_EQ(Tmp(), "OLD");
}

// A page past the limit is never handed on: the learner is told, and the
// page on screen stays (tmp.html is not touched).
TEST_F(PreparePageTest, pagesPastTheSizeLimit_areToldAndNotWritten) {
  const std::size_t limit = kMaxPreparedBytes;
  struct Case {
    const char* what;
    std::string page;
    std::string top;
  };
  const Case cases[] = {
      {"the page file", std::string(limit + 1, 'x'), ""},
      {"a template", "<?template_top=t.html;?>x", std::string(limit + 1, 't')},
      // Under the limit as a file, past it once its links are made absolute.
      {"the prepared page",
       [&] {
         std::string page;
         const std::string link = "<a href=\"a.html\">";
         while (page.size() + link.size() < limit - 1) page += link;
         return page;
       }(),
       ""},
  };
  for (const Case& c : cases) {
    boxes.shown.clear();
    course.Write("data/tmp.html", "OLD");
    course.Write("data/page.html", c.page);
    if (!c.top.empty()) course.Write("data/patterns/t.html", c.top);
    EXPECT_EQ(Prepare("page.html"), "") << c.what;
    ASSERT_EQ(boxes.shown.size(), 1u) << c.what;
    EXPECT_EQ(boxes.shown[0].icon, platform::Icon::Error);
    EXPECT_EQ(boxes.shown[0].text,
              "Страница \"" + F() + "data/page.html\" слишком велика для показа: больше 32 МБ.")
        << c.what;
    EXPECT_EQ(Tmp(), "OLD") << c.what;
  }
  // Exactly at the limit is shown: the page, its last line's blank and
  // three line ends.
  course.Write("data/page.html", std::string(limit - 7, 'x'));
  EXPECT_EQ(Prepare("page.html"), F() + "data\\tmp.html");
  EXPECT_EQ(course.Read("data/tmp.html").size(), limit);
}

TEST_F(PreparePageTest, tmpHtmlThatCannotBeWritten_isAnIoError) {
  std::filesystem::create_directories(course.root() / "data" / "tmp.html");
  course.Write("data/page.html", "x");
  EXPECT_THROW(Prepare("page.html"), base::IoError);
  EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
}  // namespace tavrel::pages
