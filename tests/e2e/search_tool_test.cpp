// tavrel-tool search on a small course in a temporary folder: the hits in
// result order, the results page it writes, and its failures.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tool_runner.h"

namespace tavrel::e2e {
namespace {

namespace fs = std::filesystem;

// Windows-1251 bytes of the few Cyrillic words the fixture needs.
const std::string kDom = "\xc4\xee\xec";            // Дом
const std::string kDomLower = "\xe4\xee\xec";       // дом
const std::string kUroki = "\xd3\xf0\xee\xea\xe8";  // Уроки

class SearchToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavrel-search-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    Write("data/patterns/search.tpl",
          "prefix=<table>;\r\npostfix=</table>;\r\npre_even=<tr class=Even><td>;\r\npost_even=</td></tr>;\r\n"
          "pre_odd_row=<tr class=odd><td>;\r\npost_odd_row=</td></tr>;\r\nmiddle=<br>;\r\nempty=<p>none</p>;\r\n");
    Write("data/b.html", "<?template_top=;template_bot=;title=" + kDom + " B;?>\r\nmy " + kDom + "\r\n");
    Write("data/\xd0\xa3\xd1\x80\xd0\xbe\xd0\xba\xd0\xb8/a.html", "<?title=A;?>\r\n" + kDomLower + "\r\n");
    Write("data/print/p.html", "<?title=P;?>" + kDom + "\r\n");
    Write("data/c.html", "no match\r\n");
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& relative, const std::string& bytes) const {
    fs::create_directories((dir_ / relative).parent_path());
    std::ofstream(dir_ / relative, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(dir_ / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  RunResult Search(const std::string& query) { return RunTool({"search", dir_.string(), query}); }

  fs::path dir_;
};

TEST_F(SearchToolTest, hits_printedInResultOrder_andTheResultsPageWritten) {
  const RunResult r = Search("ДОМ");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "b.html\tДом B\nУроки\\a.html\tA\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Read("data/vorna_search.tmp"),
            "<? TEMPLATE_TOP=;#10#13TEMPLATE_BOT=;#10#13TITLE=\xd0\xe5\xe7\xf3\xeb\xfc\xf2\xe0\xf2\xfb "
            "\xef\xee\xe8\xf1\xea\xe0;#10#13KEYWORDS=;#10#13?>"
            "<table><tr class=even><td><a href=\"b.html\" class=\"template_search_link\">" +
                kDom + " B</a><br></td></tr><tr class=odd><td><a href=\"" + kUroki +
                "\\a.html\" class=\"template_search_link\">A</a><br></td></tr></table>\r\n");
}

// The program opens a course under any folder name; so does the tool, and
// the results page it writes keeps the course's own bytes.
TEST_F(SearchToolTest, courseUnderAFolderOutsideWindows1251_searchedAsAnyOther) {
  const fs::path course = dir_ / "用户 müller";
  fs::create_directories(course);
  fs::copy(dir_ / "data", course / "data", fs::copy_options::recursive);
  const RunResult r = RunTool({"search", course.string(), "ДОМ"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "b.html\tДом B\nУроки\\a.html\tA\n");
  std::ifstream in(course / "data/vorna_search.tmp", std::ios::binary);
  const std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(page.find("<a href=\"" + kUroki + "\\a.html\""), std::string::npos) << page;
}

TEST_F(SearchToolTest, noHits_printsNothing_andWritesTheEmptyPiece) {
  for (const char* query : {"nowhere", "   "}) {
    const RunResult r = Search(query);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Read("data/vorna_search.tmp"), "<p>none</p>\r\n");
  }
}

TEST_F(SearchToolTest, emptyQuery_isTheProgramsMessage_andWritesNothing) {
  const RunResult r = Search("");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("Задан пустой поисковый запрос."), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "data/vorna_search.tmp"));
}

TEST_F(SearchToolTest, failures_exitNonZeroWithAMessage) {
  const RunResult outside = Search("日本");
  EXPECT_EQ(outside.exit_code, 1);
  EXPECT_NE(outside.err.find("QUERY"), std::string::npos) << outside.err;

  fs::create_symlink(dir_ / "data/nowhere", dir_ / "data/gone.html");
  const RunResult unreadable = Search("дом");
  EXPECT_EQ(unreadable.exit_code, 1);
  EXPECT_EQ(unreadable.out, "");
  EXPECT_NE(unreadable.err.find("gone.html"), std::string::npos) << unreadable.err;
  fs::remove(dir_ / "data/gone.html");

  fs::remove(dir_ / "data/patterns/search.tpl");
  const RunResult no_pattern = Search("дом");
  EXPECT_EQ(no_pattern.exit_code, 1);
  EXPECT_NE(no_pattern.err.find("Файл шаблона поиска поврежден"), std::string::npos) << no_pattern.err;
  EXPECT_FALSE(fs::exists(dir_ / "data/vorna_search.tmp"));

  const RunResult usage = RunTool({"search", dir_.string()});
  EXPECT_EQ(usage.exit_code, 2);
}

// Named like pages, a FIFO (whose open would wait for a writer without
// end), a socket and a link to the FIFO are no pages: the search finds what
// it finds elsewhere, and the FIFO is never opened, as no writer is there.
TEST_F(SearchToolTest, fifoAndSocketNamedLikePages_passedOver_theHitsAsWithout) {
  ASSERT_EQ(mkfifo((dir_ / "data/fifo.html").c_str(), 0600), 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = (dir_ / "data/a_socket.html").string();
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  fs::create_symlink(dir_ / "data/fifo.html", dir_ / "data/to_fifo.html");

  const RunResult r = Search("ДОМ");
  close(listener);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "b.html\tДом B\nУроки\\a.html\tA\n");
  EXPECT_EQ(r.err, "");
}

// The demo course: a common word gives rows of both styles, the printable
// copy in print\ stays out, and a word found nowhere gives the empty page.
TEST(SearchToolOnTheDemoCourse, commonWordGivesSeveralRows_unknownWordTheEmptyPage) {
  std::string pattern = (fs::temp_directory_path() / "tavrel-search-demo-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path course = pattern;
  fs::copy(DEMO_COURSE_DIR, course, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const auto results = [&] {
    std::ifstream in(course / "data/vorna_search.tmp", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };

  const RunResult common = RunTool({"search", course.string(), "существительное"});
  EXPECT_EQ(common.exit_code, 0) << common.err;
  EXPECT_NE(common.out.find("Lessons\\Exercises\\Nouns.html\t"), std::string::npos) << common.out;
  EXPECT_NE(common.out.find("Lessons\\Noun.html\t"), std::string::npos) << common.out;
  EXPECT_EQ(common.out.find("print\\"), std::string::npos) << common.out;
  EXPECT_NE(results().find("class=\"even\""), std::string::npos);
  EXPECT_NE(results().find("class=\"odd\""), std::string::npos);

  const RunResult nowhere = RunTool({"search", course.string(), "абракадабра"});
  EXPECT_EQ(nowhere.exit_code, 0) << nowhere.err;
  EXPECT_EQ(nowhere.out, "");
  EXPECT_EQ(results().find("template_search_link"), std::string::npos);
  EXPECT_FALSE(results().empty());
  fs::remove_all(course);
}

}  // namespace
}  // namespace tavrel::e2e
