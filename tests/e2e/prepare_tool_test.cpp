// tavrel-tool prepare on a small course in a temporary folder: the page the
// program would show, where it went, and the program's messages on stderr.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tool_runner.h"

namespace tavrel::e2e {
namespace {

namespace fs = std::filesystem;

class PrepareToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavrel-prepare-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    Write("data/patterns/top.html", "<html>\r\n<body>\r\n");
    Write("data/patterns/bottom.html", "</body>\r\n</html>\r\n");
    Write("data/parts/menu.inc", "<a href=\"index.html\">home</a>\r\n");
    Write("data/Lessons/Noun.html",
          "<? template_top=top.html;\r\ntemplate_bot=bottom.html;\r\ntitle=Noun;\r\n?>\r\n"
          "<? include('data\\parts\\menu.inc') ?>\r\n<img src=\"images/a.png\">\r\n");
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& relative = "") const {
    return relative.empty() ? dir_.string() : (dir_ / relative).string();
  }

  void Write(const std::string& relative, const std::string& bytes) const {
    fs::create_directories((dir_ / relative).parent_path());
    std::ofstream(dir_ / relative, std::ios::binary) << bytes;
  }

  std::string Read(const std::string& relative) const {
    std::ifstream in(dir_ / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Noun.html as the program shows it.
  std::string PreparedNoun() const {
    const std::string data = Path() + "/data\\";
    return "<html><body>\r\n"
           " <a href=\"" +
           data + "index.html\">home</a>  <img src=\"" + data +
           "images/a.png\"> \r\n"
           "</body></html>\r\n";
  }

  fs::path dir_;
};

TEST_F(PrepareToolTest, pageIsPreparedAsTheProgramDoesAndThePathPrinted) {
  const RunResult r = RunTool({"prepare", Path(), "lessons\\noun.html"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, Path("data/tmp.html") + "\n");
  EXPECT_EQ(Read("data/tmp.html"), PreparedNoun());
}

TEST_F(PrepareToolTest, pageNamesAsLinksGiveThem) {
  for (const std::string page : {"lessons/noun.html", "LESSONS\\NOUN.HTML", "lessons\\noun.html#top",
                                 "C:/Course/data/Lessons/Noun.html#cases"}) {
    SCOPED_TRACE(page);
    fs::remove(dir_ / "data/tmp.html");
    const RunResult r = RunTool({"prepare", Path(), page});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(Read("data/tmp.html"), PreparedNoun());
  }
}

TEST_F(PrepareToolTest, cyrillicNameInAnotherCase_findsThePage) {
  Write("data/Словарь.html", "\xF1\xEB\xEE\xE2\xEE\r\n");  // "слово" in Windows-1251
  const RunResult r = RunTool({"prepare", Path(), "словарь.html"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(Read("data/tmp.html"), "\r\n\xF1\xEB\xEE\xE2\xEE \r\n\r\n");
}

TEST_F(PrepareToolTest, relativeCourse_isTakenFromTheCurrentFolder) {
  const fs::path old = fs::current_path();
  fs::current_path(dir_.parent_path());
  const RunResult r = RunTool({"prepare", dir_.filename().string(), "lessons/noun.html"});
  fs::current_path(old);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, Path("data/tmp.html") + "\n");
  EXPECT_EQ(Read("data/tmp.html"), PreparedNoun());
}

TEST_F(PrepareToolTest, missingPage_isTheProgramsMessageAndWritesNothing) {
  const RunResult r = RunTool({"prepare", Path(), "lessons\\missing.html"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "tavrel-tool: error: Файл \"" + Path() + "/data/lessons/missing.html\" не найден.\n");
  EXPECT_FALSE(fs::exists(dir_ / "data/tmp.html"));
}

TEST_F(PrepareToolTest, missingTemplate_isTheProgramsMessageAndKeepsTheOldPage) {
  Write("data/tmp.html", "old");
  Write("data/broken.html", "<? template_top=gone.html; template_bot=; title=x; ?>body\r\n");
  const RunResult r = RunTool({"prepare", Path(), "broken.html"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("tavrel-tool: error: Файл шаблона не найден\ntavrel-tool: ", 0), 0u) << r.err;
  EXPECT_EQ(Read("data/tmp.html"), "old");
}

TEST_F(PrepareToolTest, badArguments) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string err_start;
  };
  const Case cases[] = {
      {{"prepare", Path()}, 2, "tavrel-tool: prepare takes COURSE and PAGE"},
      {{"prepare", Path(), "a.html", "b.html"}, 2, "tavrel-tool: prepare takes COURSE and PAGE"},
      {{"prepare", Path("nowhere"), "a.html"}, 1, "tavrel-tool: " + Path("nowhere") + ": no such folder"},
      {{"prepare", "", "a.html"}, 1, "tavrel-tool: an empty folder name"},
      {{"prepare", Path(), "日本.html"}, 1, "tavrel-tool: PAGE: line 1, column 1: the character '日'"},
      {{"prepare", Path(), "unit3\\game_memory.html"},
       1,
       "tavrel-tool: unit3\\game_memory.html: the program starts the game memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const RunResult r = RunTool(c.args);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(c.err_start, 0), 0u) << r.err;
  }
  EXPECT_FALSE(fs::exists(dir_ / "data/tmp.html"));
}

}  // namespace
}  // namespace tavrel::e2e
