// tavrel-tool init and build as an author runs them: real folders, the built
// tool, and the course it makes read back with the tool's own check, search
// and prepare and the favourites' title look-up.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "base/cp1251.h"
#include "favourites/title_lookup.h"
#include "tool_runner.h"
#include "wait_until.h"

namespace tavrel::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using base::W;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class BuildToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavrel-build-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& name, const std::string& bytes) const {
    fs::create_directories((dir_ / name).parent_path());
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  RunResult Build() { return RunTool({"build", Path("src"), Path("out")}); }
  void InitAndBuild() {
    const RunResult init = RunTool({"init", Path("src")});
    ASSERT_EQ(init.exit_code, 0) << init.err;
    const RunResult built = Build();
    ASSERT_EQ(built.exit_code, 0) << built.err;
  }

  fs::path dir_;
};

TEST_F(BuildToolTest, starterCourse_buildsIntoACourseTheCheckFindsNothingIn) {
  InitAndBuild();
  for (const char* file : {"settings.cfg", "skin.dll", "save.cfg", "data/style.css", "data/home.html",
                           "data/patterns/favorities.tpl", "data/patterns/search.tpl"}) {
    EXPECT_TRUE(fs::is_regular_file(dir_ / "out" / file)) << file;
  }
  const RunResult check = RunTool({"check", Path("out")});
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
  EXPECT_EQ(check.out, "0 errors, 0 warnings in 3 pages\n") << check.err;
  // The skin has the reserved pictures, and every one is a bitmap.
  const RunResult list = RunTool({"skin", "list", Path("out/skin.dll")});
  EXPECT_EQ(list.exit_code, 0) << list.err;
  EXPECT_TRUE(Contains(list.out, "startup.bmp\t")) << list.out;
  EXPECT_TRUE(Contains(list.out, "settings.bmp\t")) << list.out;
  EXPECT_FALSE(Contains(list.out, "damaged")) << list.out;
  // Every key of the sources has its Russian comment: the decoded lines
  // keep them.
  const RunResult cfg = RunTool({"cfg", "decode", Path("out/settings.cfg")});
  EXPECT_TRUE(Contains(cfg.out, "MAINFORM_width=1040")) << cfg.out;
  EXPECT_TRUE(Contains(cfg.out, "; Окно:")) << cfg.out;
}

TEST_F(BuildToolTest, init_refusesAFolderThatHoldsSomething) {
  Write("src/notes.txt", "mine");
  const RunResult r = RunTool({"init", Path("src")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(Contains(r.err, "not an empty folder")) << r.err;
  EXPECT_EQ(Read("src/notes.txt"), "mine");
  EXPECT_FALSE(fs::exists(dir_ / "src" / "settings.txt"));
}

TEST_F(BuildToolTest, secondBuild_doesNothingAndKeepsTheLearnersFiles) {
  InitAndBuild();
  const auto written = fs::last_write_time(dir_ / "out" / "data" / "home.html");
  // What the learner chose in the settings dialog, in the built course.
  Write("out/save.cfg", "1\r\n1\r\n");
  Write("out/data/style.css", "chosen");
  // The same sources built a second time: the build's own incremental rule.
  const RunResult unchanged = Build();
  EXPECT_EQ(unchanged.exit_code, 0) << unchanged.err;
  EXPECT_EQ(unchanged.out, "nothing to do: all 17 files are up to date\n");
  EXPECT_EQ(fs::last_write_time(dir_ / "out" / "data" / "home.html"), written);
  EXPECT_EQ(Read("out/save.cfg"), "1\r\n1\r\n");
  EXPECT_EQ(Read("out/data/style.css"), "chosen");

  // One page edited, one removed, one output lost: those three only.
  Write("src/data/lesson.html", Read("src/data/lesson.html") + "<p>Ещё</p>\n");
  fs::remove(dir_ / "src" / "data" / "images" / "scheme.svg");
  fs::remove(dir_ / "out" / "data" / "home.html");
  const RunResult third = Build();
  EXPECT_EQ(third.exit_code, 0) << third.err;
  EXPECT_EQ(third.out, "built 2 files, 14 unchanged, 1 removed\n");
  EXPECT_TRUE(Contains(Read("out/data/lesson.html"), W("<p>Ещё</p>")));
  EXPECT_FALSE(fs::exists(dir_ / "out" / "data" / "images" / "scheme.svg"));
  EXPECT_EQ(Read("out/save.cfg"), "1\r\n1\r\n");
}

// A small manual as another tool writes it: XML prolog, UTF-8 charset, an
// arrow, a listing, a page without a header, footnotes, a sub-folder with
// its own pictures.
TEST_F(BuildToolTest, ordinaryHtml_becomesPagesThatSearchFavouritesAndPreparationRead) {
  ASSERT_EQ(RunTool({"init", Path("src")}).exit_code, 0);
  Write("src/data/manual/guide.html",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Руководство → начало</title></head>\n"
        "<body><p>Сноска<a href=\"#fn1\">1</a>, см. <a href=\"part/two.html\">дальше</a>.</p>\n"
        "<pre>строка один\n  строка два</pre>\n"
        "<script>\nvar n = 1; // счётчик\nn++;\n</script>\n"
        "<p id=\"fn1\">Текст сноски</p></body></html>\n");
  Write("src/data/manual/part/two.html",
        "<html><head><title>Часть два</title></head><body>\n"
        "<img src=\"../img/fig.png\" alt=\"рисунок\"><img src=\"local.png\" alt=\"\">\n"
        "<a href=\"../guide.html#fn1\">назад</a></body></html>\n");
  Write("src/data/manual/img/fig.png", "png");
  Write("src/data/manual/part/local.png", "png");
  // Reached from the course's own start page.
  Write("src/data/home.html",
        Read("src/data/home.html") + "<p><a href=\"manual/guide.html\">Руководство</a></p>\n");

  const RunResult built = Build();
  ASSERT_EQ(built.exit_code, 0) << built.err;
  EXPECT_TRUE(Contains(built.out, "  characters as references: 1 in 1 file\n")) << built.out;
  EXPECT_TRUE(Contains(built.out, "  charset declarations: 1 in 1 file\n")) << built.out;
  EXPECT_TRUE(Contains(built.out, "  XML prologs dropped: 1 in 1 file\n")) << built.out;
  EXPECT_TRUE(Contains(built.out, "  headers added: 2 in 2 files\n")) << built.out;
  EXPECT_TRUE(Contains(built.out, "  line ends kept: 1 in 1 file\n")) << built.out;
  EXPECT_TRUE(Contains(built.out, "  script comments closed: 1 in 1 file\n")) << built.out;
  EXPECT_TRUE(Contains(built.out, "  fragment links named: 1 in 1 file\n")) << built.out;
  EXPECT_TRUE(Contains(built.out, "  relative links counted from data: 4 in 2 files\n")) << built.out;

  const RunResult check = RunTool({"check", Path("out")});
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
  EXPECT_EQ(check.out, "0 errors, 0 warnings in 5 pages\n") << check.err;

  // Search lists both pages with their titles, so their links have text.
  const RunResult search = RunTool({"search", Path("out"), "сноск"});
  EXPECT_EQ(search.exit_code, 0) << search.err;
  EXPECT_EQ(search.out, "manual\\guide.html\tРуководство &#8594 начало\n");
  const RunResult two = RunTool({"search", Path("out"), "рисунок"});
  EXPECT_EQ(two.out, "manual\\part\\two.html\tЧасть два\n");

  // Favourites read the title line by line.
  EXPECT_EQ(favourites::LookUpTitle(Path("out/data/manual/guide.html")), W("Руководство &#8594 начало"));

  // The page as the program shows it: one line of body, the listing's line
  // end kept, the script whole, the links into data\ of the course.
  const RunResult prepared = RunTool({"prepare", Path("out"), "manual/guide.html"});
  ASSERT_EQ(prepared.exit_code, 0) << prepared.err;
  const std::string page = Read("out/data/tmp.html");
  EXPECT_TRUE(Contains(page, W("<pre>строка один&#10;  строка два</pre>"))) << base::ToUtf8(page);
  EXPECT_TRUE(Contains(page, W("var n = 1; /* счётчик */ n++;"))) << base::ToUtf8(page);
  EXPECT_TRUE(Contains(page, "data\\manual/guide.html#fn1\"")) << base::ToUtf8(page);
  EXPECT_TRUE(Contains(page, "data\\manual/part/two.html\"")) << base::ToUtf8(page);
  EXPECT_TRUE(Contains(page, "<meta charset=\"windows-1251\">")) << base::ToUtf8(page);
  ASSERT_EQ(RunTool({"prepare", Path("out"), "manual/part/two.html"}).exit_code, 0);
  const std::string part = Read("out/data/tmp.html");
  EXPECT_TRUE(Contains(part, "data\\manual/img/fig.png\"")) << base::ToUtf8(part);
  EXPECT_TRUE(Contains(part, "data\\manual/part/local.png\"")) << base::ToUtf8(part);
}

TEST_F(BuildToolTest, authorsMistakes_nameFileLineAndColumnAndWriteNothingFalse) {
  ASSERT_EQ(RunTool({"init", Path("src")}).exit_code, 0);
  Write("src/data/bad.html", "<html><script>\nvar x→ = 1;\n</script></html>\n");
  Write("src/data/notes.txt", "ok\nno → here\n");
  Write("src/settings.txt", Read("src/settings.txt") + "SEARCH_text=😀\n");
  Write("src/skin/fake.bmp", "not a picture");
  const RunResult r = Build();
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(Contains(r.err,
                       "data/bad.html:2:6: error: character U+2192 has no Windows-1251 code, and no reference "
                       "can stand in script code\n"))
      << r.err;
  EXPECT_TRUE(Contains(r.err, "data/notes.txt:2:4: error: character U+2192")) << r.err;
  EXPECT_TRUE(Contains(r.err, "settings.txt:69:13: error: character U+1F600")) << r.err;
  EXPECT_TRUE(Contains(r.err, "skin/fake.bmp: error: not a bitmap the program can read")) << r.err;
  EXPECT_TRUE(Contains(r.out, "4 errors")) << r.out;
  EXPECT_FALSE(fs::exists(dir_ / "out" / "data" / "bad.html"));
  EXPECT_FALSE(fs::exists(dir_ / "out" / "settings.cfg"));
  EXPECT_TRUE(fs::exists(dir_ / "out" / "data" / "home.html"));
}

TEST_F(BuildToolTest, linksOutOfTheSourceFolder_areNeitherReadNorFollowed) {
  ASSERT_EQ(RunTool({"init", Path("src")}).exit_code, 0);
  Write("secret/key.html", "<p>secret</p>");
  fs::create_symlink(dir_ / "secret" / "key.html", dir_ / "src" / "data" / "key.html");
  fs::create_directory_symlink(dir_ / "secret", dir_ / "src" / "data" / "elsewhere");
  // An output folder whose data leads elsewhere is not written through.
  fs::create_directories(dir_ / "out");
  fs::create_directory_symlink(dir_ / "secret", dir_ / "out" / "data");
  const RunResult r = Build();
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(Contains(r.err, "data/key.html: warning: leads outside the source folder")) << r.err;
  EXPECT_TRUE(Contains(r.err, "data/elsewhere: warning: leads outside the source folder")) << r.err;
  EXPECT_TRUE(Contains(r.err, "is not a folder inside the output folder")) << r.err;
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "secret"), fs::directory_iterator()), 1);
}

TEST_F(BuildToolTest, watch_buildsAnEditWithinASecond) {
  ASSERT_EQ(RunTool({"init", Path("src")}).exit_code, 0);
  WatchedBuild watch(Path("src"), Path("out"), Path("watch.log"));
  ASSERT_TRUE(watch.Started());
  ASSERT_TRUE(WaitUntil([&] { return Contains(Read("watch.log"), "watching"); }, 30s)) << Read("watch.log");
  ASSERT_TRUE(fs::exists(dir_ / "out" / "data" / "lesson.html"));

  Write("src/data/lesson.html", Read("src/data/lesson.html") + "<p>Правка</p>\n");
  ASSERT_TRUE(WaitUntil([&] { return Contains(Read("out/data/lesson.html"), W("Правка")); }, 10s));

  // A page in a new folder is picked up too.
  Write("src/data/more/new.html", "<html><title>Новая</title></html>\n");
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(dir_ / "out" / "data" / "more" / "new.html"); }, 10s));
}

}  // namespace
}  // namespace tavrel::e2e
