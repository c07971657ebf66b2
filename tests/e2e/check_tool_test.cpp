// tavrel-tool check: a fixture course with one of each fault the check
// knows, a clean course, and the demo course.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tool_runner.h"

namespace tavrel::e2e {
namespace {

namespace fs = std::filesystem;

void Put32(std::string& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A bitmap of 24 bits, grey.
std::string Bitmap(int width = 1, int height = 1) {
  const std::uint32_t row = (3 * width + 3) / 4 * 4;
  std::string b = "BM";
  Put32(b, 54 + row * height);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, width);
  Put32(b, height);
  b += std::string("\x01\x00\x18\x00", 4);
  b.append(24, '\0');
  b.append(row * height, '\x7f');
  return b;
}

// Window lines that give the browser area its least size, 985 x 689, in a
// window of 1025 x 800: the minimum size changes nothing.
constexpr const char* kWindowLines =
    "MAINFORM_height=800\n"
    "DATACENTER_top=40\n"
    "DATACENTER_bottom=30\n"
    "DATACENTER_left=20\n"
    "DATACENTER_right=20\n";

// A WAV file of `samples` samples of silence, 8 kHz mono.
std::string Wav(std::uint32_t samples) {
  std::string b = "RIFF";
  Put32(b, 36 + 2 * samples);
  b += "WAVEfmt ";
  Put32(b, 16);
  b += std::string("\x01\x00\x01\x00", 4);
  Put32(b, 8000);
  Put32(b, 16000);
  b += std::string("\x02\x00\x10\x00", 4);
  b += "data";
  Put32(b, 2 * samples);
  b.append(2 * samples, '\0');
  return b;
}

// Bytes no decoder makes sense of, the same at every run.
std::string Noise(std::size_t size) {
  std::mt19937 random(14);
  std::string b;
  for (std::size_t i = 0; i < size; ++i) b += static_cast<char>(random() & 0xFF);
  return b;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class CheckToolTest : public ::testing::Test {
 public:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavrel-check-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& relative = "") const {
    return relative.empty() ? dir_.string() : (dir_ / fs::u8path(relative)).string();
  }
  void Write(const std::string& relative, const std::string& bytes) const {
    fs::create_directories(fs::path(Path(relative)).parent_path());
    std::ofstream(Path(relative), std::ios::binary) << bytes;
  }

  void WriteSettings(const std::string& plain) const {
    Write("settings.txt", plain);
    ASSERT_EQ(RunTool({"cfg", "encode", Path("settings.txt"), Path("settings.cfg")}).exit_code, 0);
    fs::remove(Path("settings.txt"));
  }

  // The clean course's pictures and `extra` ones, packed into skin.dll.
  void WriteSkin(const std::vector<std::pair<std::string, std::string>>& extra) const {
    fs::create_directories(Path("skin"));
    for (const char* name : {"header.bmp", "startup.bmp", "settings.bmp"})
      Write(std::string("skin/") + name, Bitmap());
    for (const char* name : {"b_n.bmp", "b_p.bmp", "b_h.bmp"}) Write(std::string("skin/") + name, Bitmap(20, 20));
    Write("skin/Logo.BMP", Bitmap());
    for (const auto& [name, bytes] : extra) Write("skin/" + name, bytes);
    ASSERT_EQ(RunTool({"skin", "pack", Path("skin"), Path("skin.dll")}).exit_code, 0);
    fs::remove_all(Path("skin"));
  }

  // A course that passes: settings, skin, styles, patterns, two pages that
  // link each other, an include and a game.
  void WriteCleanCourse() {
    WriteSettings(
        "MAINFORM_width=1025\n"
        "HEADER_bg=header.bmp\n"
        "BUTTON1=data,html,index.html,10,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,\n"
        "SKIN=Classic,classic.css,classic_big.css\n"
        "START_button=1\n"
        "URL_home=anything\n" +
        std::string(kWindowLines));
    WriteSkin({});
    Write("data/classic.css", "body {}\r\n");
    Write("data/style.css", "body {}\r\n");
    Write("data/classic_big.css", "body {}\r\n");
    Write("data/patterns/favorities.tpl",
          "prefix=<table>;\r\npostfix=</table>;\r\npre_odd_row=<tr>;\r\npost_odd_row=</tr>;\r\n"
          "pre_even=<tr>;\r\npost_even=</tr>;\r\nempty=none;\r\n");
    Write("data/patterns/search.tpl",
          "prefix=<table>;\r\npostfix=</table>;\r\npre_odd_row=<tr>;\r\npost_odd_row=</tr>;\r\n"
          "pre_even=<tr>;\r\npost_even=</tr>;\r\nmiddle=<br>;\r\nempty=none;\r\n");
    Write("data/patterns/top.html", "<html><body>\r\n");
    Write("data/patterns/bottom.html", "</body></html>\r\n");
    Write("data/parts/menu.inc", "<a href=\"index.html\">home</a>\r\n");
    Write("data/index.html",
          "<? template_top=top.html; template_bot=bottom.html;\r\ntitle=Home; ?>\r\n"
          "<? include('data\\parts\\menu.inc') ?> <? include('data\\fav.tmp') ?>\r\n"
          "<a href=\"Lessons/One.html#part\">one</a> <a href='?opt'>settings</a>\r\n"
          "<img src=\"pic.png\"> <a href=\"game_paint.html\">paint</a> <a href=\"x.html?game_1\">differ</a>\r\n"
          "<form action=\"?keyword\"></form> <a href=\"fav.tmp?delete=1\">del</a>\r\n");
    Write("data/Lessons/One.html",
          "<? template_top=; template_bot=;\r\ntitle=One; ?>\r\n<a HREF=\"index.html\">back</a>\r\n");
    Write("data/pic.png", "png");
    Write("save.cfg", "0\r\n0\r\n");
    Write("games/paint/paint.exe", "");
    Write("games/differ/differ.exe", "");
  }

  fs::path dir_;
};

// A start page named index.html is one the search never shows: a note,
// which fails nothing.
TEST_F(CheckToolTest, cleanCourse_onlyTheNoteOfItsStartPageAndCode0) {
  WriteCleanCourse();
  const RunResult r = RunTool({"check", Path()});
  EXPECT_EQ(r.out,
            "data/index.html:1: note: the search never shows this page: its path holds 'index.html', one of the "
            "words that keep a page out of the results\n"
            "0 errors, 0 warnings, 1 note in 2 pages: search 1\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);
}

// One of each fault, each where an editor should jump to.
TEST_F(CheckToolTest, oneOfEachFault_reportedAsFileLineSeverityText_andCode1) {
  WriteCleanCourse();
  Write("settings.txt",
        "MAINFORM_width=wide\n"
        " BUTTON9=data,html,index.html,\n"
        "HEADER_bg=missing.bmp\n"
        "HEADER_ico_min=Logo.BMP\n"
        "HEADER_height=tall\n"
        "BUTTON1=data,html,nopage.html,10,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,\n"
        "BUTTON2=data,avi,film.avi,40,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,\n"
        "BUTTON3=system,soft,tools\\run.exe -x,70,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,\n"
        "BUTTON4=data,jump,,100,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,\n"
        "SKIN=Classic,classic.css,missing_big.css\n"
        "START_button=9\n");
  ASSERT_EQ(RunTool({"cfg", "encode", Path("settings.txt"), Path("settings.cfg")}).exit_code, 0);
  fs::remove(Path("settings.txt"));
  fs::remove(Path("data/patterns/search.tpl"));
  Write("data/patterns/favorities.tpl", "prefix=<table>;\r\n");
  Write("data/parts/menu.inc", "<a href=\"gone.html\">gone</a>\r\n");
  fs::remove(Path("games/differ/differ.exe"));
  Write("data/index.html",
        "<? template_top=top.html; template_bot=nobottom.html; ?>\r\n"
        "<? include('data\\parts\\menu.inc') ?> <? include('data\\parts\\none.inc') ?>\r\n"
        "<a href=\"#top\">up</a> <a href=\"http://example.org\">web</a>\r\n"
        "<a href=\"https://example.org\">web</a> <a href=\"mailto:a@example.org\">mail</a>\r\n"
        "<a href=\"javascript:go()\">js</a> <a href=\"missing.html\">missing</a>\r\n"
        "<a href=\"lessons/one.html\">case</a> <img src='images/none.png'>\r\n"
        "<a href=\"Lessons\">folder</a> <a href=\"x.html?game_1\">differ</a> <a href=\"\">empty</a>\r\n");

  const RunResult r = RunTool({"check", Path()});
  EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> expected = {
      "settings.cfg:1: error: MAINFORM_width: the program reports \"Ошибка в конфигурационном файле. "
      "Неверно указаны размеры окна приложения.\" and ends on OK",
      "settings.cfg:2: warning: belongs to no section (no known prefix at its very start, in upper case): "
      "the program ignores it",
      "settings.cfg:3: error: picture 'missing.bmp' is not in skin.dll",
      "settings.cfg:4: error: picture 'Logo.BMP' in skin.dll is not shown: its name lacks \"bmp\" in lower "
      "case, or its data is not a bitmap the program reads",
      "settings.cfg:5: error: HEADER_height: the start-up ends at this line: 'tal' is not a valid integer "
      "value",
      "settings.cfg:6: error: button 1: page 'data\\nopage.html' not found",
      "settings.cfg:7: error: button 2: medium 'data\\film.avi' not found",
      "settings.cfg:8: error: button 3: program 'tools\\run.exe' not found in the course: the program does "
      "not start it and says so",
      "settings.cfg:9: error: BUTTON4, field 2 (action) 'jump' is none of exit, mute, volumeup, "
      "volumedown, copyright, update, prefs, help, search, favorites_add, favorites_show, html, avi, wave, "
      "soft: the program reports \"Ошибка в конфигурационном файле. Неверно указан подтип кнопки 4.\" and "
      "ends on OK",
      "settings.cfg:10: error: text style 'Classic': large style sheet 'data\\missing_big.css' not found",
      "settings.cfg:11: warning: START_ names button 9 of 4: no page is shown at start",
      "data/patterns/favorities.tpl:1: warning: no line sets 'postfix': that piece stays empty",
      "data/patterns/favorities.tpl:1: warning: no line sets 'pre_odd_row': that piece stays empty",
      "data/patterns/favorities.tpl:1: warning: no line sets 'post_odd_row': that piece stays empty",
      "data/patterns/favorities.tpl:1: warning: no line sets 'pre_even': that piece stays empty",
      "data/patterns/favorities.tpl:1: warning: no line sets 'post_even': that piece stays empty",
      "data/patterns/favorities.tpl:1: warning: no line sets 'empty': that piece stays empty",
      "data/patterns/search.tpl:1: error: missing: the program reports it as damaged and ends",
      "data/index.html:1: note: the search never shows this page: its path holds 'index.html', one of the "
      "words that keep a page out of the results",
      "data/index.html:1: warning: has no title (a header entry title=...; on a line of its own): the "
      "favourites list it as \"Без названия\"",
      "data/index.html:1: error: template 'data\\patterns\\nobottom.html' not found: the program reports "
      "\"Файл шаблона не найден\" and shows no page",
      "data/index.html:2: error: include 'data\\parts\\none.inc' not found: the program leaves it out",
      "data/index.html:3: error: link '#top' is a bare fragment: the program makes it the folder data and "
      "reports a missing page; name the page before the \"#\"",
      "data/index.html:3: error: link 'http://example.org' is an address the program cannot follow: it is "
      "made a file of data",
      "data/index.html:4: error: link 'https://example.org' is an address the program cannot follow: it is "
      "made a file of data",
      "data/index.html:4: error: link 'mailto:a@example.org' is an address the program cannot follow: it "
      "is made a file of data",
      "data/index.html:5: error: link 'javascript:go()' is an address the program cannot follow: it is "
      "made a file of data",
      "data/index.html:5: error: link 'missing.html' leads to 'data\\missing.html', which does not exist",
      "data/index.html:6: warning: link 'lessons/one.html' differs in letter case from "
      "'data/Lessons/One.html' on disk: the program finds it, other tools do not",
      "data/index.html:6: error: link 'images/none.png' leads to 'data\\images\\none.png', which does not "
      "exist",
      "data/index.html:7: error: link 'Lessons' names a folder, not a page",
      "data/index.html:7: error: link 'x.html?game_1' starts the game differ, but "
      "'games/differ/differ.exe' does not exist",
      "data/index.html:7: error: empty link: the program shows the folder data as a missing page",
      "data/parts/menu.inc:1: error: link 'gone.html' leads to 'data\\gone.html', which does not exist",
      // With no page at start, nothing leads to either page.
      "data/Lessons/One.html:1: warning: no button, link, include or template leads to this page: the "
      "learner finds it through the search only",
      "data/index.html:1: warning: no button, link, include or template leads to this page: the learner "
      "finds it through the search only",
      "23 errors, 12 warnings, 1 note in 2 pages: settings 11, patterns 7, search 1, title 1, header 1, "
      "include 1, link 12, reach 2",
  };
  EXPECT_EQ(Lines(r.out), expected) << r.out;
}

// Entries of data that are no files, names that lead out of the course, and
// the search's own limits: each case is the clean course with a few such
// entries added, and the check's whole output.
struct OddCase {
  const char* name;
  void (*add)(CheckToolTest& course, const fs::path& elsewhere);
  std::vector<std::string> expected;
  friend void PrintTo(const OddCase& c, std::ostream* os) { *os << c.name; }
};

// The clean course and a folder beside it, for names that lead out of it.
class CheckBesideElsewhereTest : public CheckToolTest {
 protected:
  void SetUp() override {
    CheckToolTest::SetUp();
    elsewhere_ = dir_.string() + "-elsewhere";
    fs::create_directories(elsewhere_ / "folder");
    std::ofstream(elsewhere_ / "secret.html") << "secret\r\n";
    std::ofstream(elsewhere_ / "folder/secret.html") << "secret\r\n";
  }
  void TearDown() override {
    fs::remove_all(elsewhere_);
    CheckToolTest::TearDown();
  }
  fs::path elsewhere_;
};

class CheckOddEntriesTest : public CheckBesideElsewhereTest, public ::testing::WithParamInterface<OddCase> {};

void BindSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  // The name stays in the folder once the socket is closed.
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
  close(fd);
}

const OddCase kOddCases[] = {
    {"fifoSocketAndDevice_errorsNamingThem_neverOpened",
     [](CheckToolTest& c, const fs::path&) {
       // Opened for reading, the FIFO would hold the check for good.
       ASSERT_EQ(mkfifo(c.Path("data/fifo.html").c_str(), 0600), 0);
       BindSocket(c.Path("data/sock.html"));
       fs::create_symlink("/dev/null", c.Path("data/null.html"));
       fs::create_symlink("fifo.html", c.Path("data/to_fifo.html"));
       c.Write("data/index.html",
               "<? template_top=top.html; template_bot=bottom.html;\r\ntitle=Home; ?>\r\n"
               "<? include('data\\fifo.html') ?> <a href=\"fifo.html\">fifo</a> <img src=\"sock.html\">\r\n");
     },
     {
         "data/fifo.html:1: error: is a FIFO, not a file: the search passes over it and the program finds no "
         "page there",
         "data/null.html:1: error: is a device, not a file: the search passes over it and the program finds "
         "no page there",
         "data/sock.html:1: error: is a socket, not a file: the search passes over it and the program finds "
         "no page there",
         "data/to_fifo.html:1: error: is a FIFO, not a file: the search passes over it and the program finds "
         "no page there",
         "data/index.html:1: note: the search never shows this page: its path holds 'index.html', one of the "
         "words that keep a page out of the results",
         "data/index.html:3: error: include 'data\\fifo.html' not found: the program leaves it out",
         "data/index.html:3: error: link 'fifo.html' leads to 'data\\fifo.html', which is not a file",
         "data/index.html:3: error: link 'sock.html' leads to 'data\\sock.html', which is not a file",
         "data/Lessons/One.html:1: warning: no button, link, include or template leads to this page: the "
         "learner finds it through the search only",
         "7 errors, 1 warning, 1 note in 2 pages: data 4, search 1, include 1, link 2, reach 1",
     }},
    {"folderAndBrokenLinkNamedLikePages_failEverySearch",
     [](CheckToolTest& c, const fs::path&) {
       c.Write("data/kit.html/inner.html", "<p>inner</p>\r\n");
       fs::create_symlink("nowhere.html", c.Path("data/gone.html"));
     },
     {
         "data/gone.html:1: error: is a symbolic link to nothing, named like a page: every search fails on it "
         "with a read error",
         "data/kit.html:1: error: is a folder named like a page: every search fails on it with a read error",
         "data/index.html:1: note: the search never shows this page: its path holds 'index.html', one of the "
         "words that keep a page out of the results",
         "data/kit.html/inner.html:1: warning: has no title (a header entry title=...; on a line of its own): "
         "the search results show it as an empty link that cannot be clicked, and the favourites list it as "
         "\"Без названия\"",
         "data/kit.html/inner.html:1: warning: no button, link, include or template leads to this page: the "
         "learner finds it through the search only",
         "2 errors, 2 warnings, 1 note in 3 pages: search 3, title 1, reach 1",
     }},
    {"linkRoundInALoopNamedLikeAPage_failsEverySearch",
     [](CheckToolTest& c, const fs::path&) {
       fs::create_symlink("loop.html", c.Path("data/loop.html"));
       fs::create_symlink("round_b.htm", c.Path("data/round_a.htm"));
       fs::create_symlink("round_a.htm", c.Path("data/round_b.htm"));
     },
     {
         "data/loop.html:1: error: is a symbolic link to nothing, named like a page: every search fails on it "
         "with a read error",
         "data/round_a.htm:1: error: is a symbolic link to nothing, named like a page: every search fails on "
         "it with a read error",
         "data/round_b.htm:1: error: is a symbolic link to nothing, named like a page: every search fails on "
         "it with a read error",
         "data/index.html:1: note: the search never shows this page: its path holds 'index.html', one of the "
         "words that keep a page out of the results",
         "3 errors, 0 warnings, 1 note in 2 pages: search 4",
     }},
    {"namesLeadingOutOfTheCourse_errors_linksInsideThroughLinksFine",
     [](CheckToolTest& c, const fs::path& elsewhere) {
       c.WriteSettings(
           "MAINFORM_width=1025\n"
           "HEADER_bg=header.bmp\n"
           "BUTTON1=data,html,..\\..\\secret.html,10,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,\n"
           "BUTTON2=data,html,index.html,40,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,\n"
           "BUTTON3=data,avi,..\\..\\secret.avi,70,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,\n"
           "BUTTON4=data,avi,ext.avi,100,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,\n"
           "SKIN=Classic,classic.css,classic_big.css\n"
           "START_button=2\n" +
           std::string(kWindowLines));
       fs::create_symlink(elsewhere / "secret.html", c.Path("data/ext.html"));
       fs::create_symlink(elsewhere / "secret.html", c.Path("data/ext.avi"));
       fs::create_symlink(elsewhere / "folder", c.Path("data/extdir"));
       fs::create_symlink("Lessons/One.html", c.Path("data/alias.html"));
       c.Write("common/x.html", "<p>shared</p>\r\n");
       fs::create_symlink("../common", c.Path("data/shared"));
       c.Write("data/my page.html", "<p>spaced</p>\r\n");
       c.Write(
           "data/index.html",
           "<? template_top=..\\..\\..\\secret.html; template_bot=bottom.html;\r\ntitle=Home; ?>\r\n"
           "<? include('..\\secret.inc') ?> <? include('data\\ext.html') ?>\r\n"
           "<a href=\"../../secret.html\">a</a> <a href=\"..%2f..%2fsecret.html\">b</a>\r\n"
           "<a href=\"..%5C..%5Csecret.html\">c</a> <a href=\"/etc/passwd\">d</a>\r\n"
           "<a href=\"ext.html\">e</a> <a href=\"extdir/secret.html\">f</a> <img src=\"..%2f..%2fpic.png\">\r\n"
           "<a href=\"shared/x.html\">g</a> <a href=\"alias.html#top\">h</a> <a "
           "href=\"my%20page.html\">i</a>\r\n");
     },
     {
         "settings.cfg:3: error: button 1: page 'data\\..\\..\\secret.html' lies outside the course folder: "
         "the program reports it as not found",
         "settings.cfg:5: error: button 3: medium 'data\\..\\..\\secret.avi' leads outside the course folder: "
         "the program does not play it",
         "settings.cfg:6: error: button 4: medium 'data\\ext.avi' leads outside the course folder: the "
         "program does not play it",
         "data/ext.avi:1: error: is a symbolic link out of the course folder: the search passes over it and "
         "the program takes it for a missing file",
         "data/ext.html:1: error: is a symbolic link out of the course folder: the search passes over it and "
         "the program takes it for a missing file",
         "data/extdir:1: error: is a symbolic link out of the course folder: the search passes over it and "
         "the program takes it for a missing file",
         "data/index.html:1: note: the search never shows this page: its path holds 'index.html', one of the "
         "words that keep a page out of the results",
         "data/index.html:1: error: template 'data\\patterns\\..\\..\\..\\secret.html' leads outside the "
         "course folder: the program reports \"Файл шаблона не найден\" and shows no page",
         "data/index.html:3: error: include '..\\secret.inc' leads outside the course folder: the program "
         "leaves it out",
         "data/index.html:3: error: include 'data\\ext.html' leads outside the course folder: the program "
         "leaves it out",
         "data/index.html:4: error: link '../../secret.html' leads outside the course folder: the program "
         "takes it for a missing file",
         "data/index.html:4: error: link '..%2f..%2fsecret.html' leads outside the course folder: the program "
         "takes it for a missing file",
         "data/index.html:5: error: link '..%5C..%5Csecret.html' leads outside the course folder: the program "
         "takes it for a missing file",
         "data/index.html:5: error: link '/etc/passwd' leads outside the course folder: the program takes it "
         "for a missing file",
         "data/index.html:6: error: link 'ext.html' leads outside the course folder: the program takes it for "
         "a missing file",
         "data/index.html:6: error: link 'extdir/secret.html' leads outside the course folder: the program "
         "takes it for a missing file",
         "data/index.html:6: error: link '..%2f..%2fpic.png' leads outside the course folder: the program "
         "takes it for a missing file",
         "data/my page.html:1: warning: has no title (a header entry title=...; on a line of its own): the "
         "search results show it as an empty link that cannot be clicked, and the favourites list it as \"Без "
         "названия\"",
         "16 errors, 1 warning, 1 note in 4 pages: settings 3, data 3, search 1, header 1, include 2, link 7, "
         "title 1",
     }},
    {"coursePrograms_onlyTheCoursesOwnAreStarted",
     [](CheckToolTest& c, const fs::path& elsewhere) {
       c.WriteSettings(
           "MAINFORM_width=1025\n"
           "HEADER_bg=header.bmp\n"
           "BUTTON1=data,soft,/usr/bin/touch owned,10,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,\n"
           "BUTTON2=data,soft,sh -c \"touch ~/owned\",40,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,\n"
           "BUTTON3=data,soft,out.sh,70,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,\n"
           "BUTTON4=data,soft,Tools\\RUN.sh --fast,100,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,\n"
           "BUTTON5=data,html,index.html,130,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,\n"
           "SKIN=Classic,classic.css,classic_big.css\n"
           "START_button=5\n" +
           std::string(kWindowLines));
       fs::create_symlink(elsewhere / "secret.html", c.Path("out.sh"));
       c.Write("tools/run.sh", "#!/bin/sh\n");
     },
     {
         "settings.cfg:3: error: button 1: program '/usr/bin/touch' is named by an absolute path; only the "
         "course's own programs are started: the program does not start it and says so",
         "settings.cfg:4: error: button 2: program 'sh' not found in the course: the program does not start "
         "it and says so",
         "settings.cfg:5: error: button 3: program 'out.sh' leads outside the course folder: the program does "
         "not start it and says so",
         "data/index.html:1: note: the search never shows this page: its path holds 'index.html', one of the "
         "words that keep a page out of the results",
         "3 errors, 0 warnings, 1 note in 2 pages: settings 3, search 1",
     }},
    {"learnersFilesEncodingsReachAndMedia_whatTheLearnerMeets",
     [](CheckToolTest& c, const fs::path&) {
       c.WriteSettings(
           "MAINFORM_width=1025\n"
           "HEADER_bg=header.bmp\n"
           "BUTTON1=data,html,index.html,10,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,\n"
           "BUTTON2=data,avi,media\\bad.avi,40,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,\n"
           "BUTTON3=data,avi,media\\silence.wav,70,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,\n"
           "BUTTON4=data,avi,media\\tone.wav,100,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,\n"
           "SKIN=Classic,classic.css,classic_big.css\n"
           "START_button=1\n" +
           std::string(kWindowLines));
       c.Write("data/media/bad.avi", Noise(20 * 1024));
       c.Write("data/media/silence.wav", Wav(0));
       c.Write("data/media/tone.wav", Wav(8000));
       fs::remove(c.Path("save.cfg"));
       c.Write("fav.dat", std::string(100, '\0'));
       c.Write("started.dat", "");
       c.Write("data/index.html",
               "<? template_top=top.html; template_bot=bottom.html;\r\ntitle=Home; ?>\r\n"
               "<a href=\"Lessons/One.html\">one</a> <a href=\"utf8.html\">a</a> <a href=\"bom.html\">b</a>\r\n"
               "<a href=\"meta.html\">c</a> <embed src=\"media/bad.avi\">\r\n");
       c.Write("data/utf8.html", "<p>Lesson</p>\r\n<p>Привет, мир</p>\r\n");
       c.Write("data/bom.html", "\xEF\xBB\xBF<p>Lesson</p>\r\n");
       c.Write("data/meta.html",
               "<html><head>\r\n<META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\r\n");
       c.Write("data/orphan.html", "<p>Nobody links here</p>\r\n");
     },
     {
         "save.cfg:1: error: missing: at every start the program reports \"Файл ...save.cfg не найден. "
         "Переустановте программу\" and uses text size and style 0",
         "fav.dat:1: error: is 100 bytes, not 54016: at every start the program reports \"Файл fav.dat короче "
         "54016 байт\" and starts an empty list, keeping these bytes as fav.dat.bad at the first change",
         "started.dat:1: warning: left by a run of the program: it is emptied at every start and does no "
         "harm; ship the course without it",
         "data/bom.html:1: warning: begins with a UTF-8 byte order mark: the program reads Windows-1251 and "
         "shows it as 'п»ї' at the top of the page",
         "data/bom.html:1: warning: has no title (a header entry title=...; on a line of its own): the search "
         "results show it as an empty link that cannot be clicked, and the favourites list it as \"Без "
         "названия\"",
         "data/index.html:1: note: the search never shows this page: its path holds 'index.html', one of the "
         "words that keep a page out of the results",
         "data/meta.html:2: warning: names the encoding 'utf-8': the web view reads the page as that, not as "
         "Windows-1251, and shows its Russian letters as '�' or other signs",
         "data/meta.html:1: warning: has no title (a header entry title=...; on a line of its own): the "
         "search results show it as an empty link that cannot be clicked, and the favourites list it as \"Без "
         "названия\"",
         "data/orphan.html:1: warning: has no title (a header entry title=...; on a line of its own): the "
         "search results show it as an empty link that cannot be clicked, and the favourites list it as \"Без "
         "названия\"",
         "data/utf8.html:2: warning: is written in UTF-8: the program reads Windows-1251 and shows 'Привет' "
         "as 'РџСЂРёРІРµС‚'; save it as Windows-1251",
         "data/utf8.html:1: warning: has no title (a header entry title=...; on a line of its own): the "
         "search results show it as an empty link that cannot be clicked, and the favourites list it as \"Без "
         "названия\"",
         "settings.cfg:4: error: button 2: medium 'data\\media\\bad.avi': no installed decoder plays it "
         "(Could not determine type of stream.): the program shows an empty panel in place of the page",
         "settings.cfg:5: warning: button 3: medium 'data\\media\\silence.wav' lasts no time: at most one "
         "picture of it shows",
         "data/index.html:4: error: medium 'media/bad.avi': no installed decoder plays it (Could not "
         "determine type of stream.): the page shows nothing in its place",
         "data/orphan.html:1: warning: no button, link, include or template leads to this page: the learner "
         "finds it through the search only",
         "4 errors, 10 warnings, 1 note in 6 pages: learner files 3, encoding 3, title 4, search 1, media 3, "
         "reach 1",
     }},
    {"favRecordsAndSaveCfgLines_whatTheProgramDoesWithThem",
     [](CheckToolTest& c, const fs::path&) {
       c.Write("save.cfg", "1\r\nlarge\r\n");
       // Longer than the block; record 0 a page, record 1 free, record 2 a
       // page that is gone, record 100 taken.
       std::string fav(60000, '\0');
       const auto record = [&](std::size_t k, const std::string& page) {
         fav[183 + 533 * k] = static_cast<char>(page.size());
         fav.replace(183 + 533 * k + 1, page.size(), page);
       };
       record(0, "Lessons\\One.html");
       record(2, "gone.html");
       record(100, "index.html");
       c.Write("fav.dat", fav);
     },
     {
         "save.cfg:2: error: line 2 (text style) is not a whole number: 'large': at every start the program "
         "reports \"Значение 'large' не является целым числом\" and keeps text style 0",
         "fav.dat:1: warning: is 60000 bytes: the program reads the first 54016 and drops the rest at the "
         "first change of the favourites",
         "fav.dat:1: warning: record 2 ('gone.html') follows a free record: the next deletion moves it up",
         "fav.dat:1: warning: record 2 ('gone.html'): no such file in data: the favourites page leaves it out",
         "fav.dat:1: warning: record 100 ('index.html') is past the 100 favourites: the next deletion clears "
         "it",
         "data/index.html:1: note: the search never shows this page: its path holds 'index.html', one of the "
         "words that keep a page out of the results",
         "1 error, 4 warnings, 1 note in 2 pages: learner files 5, search 1",
     }},
    {"pagesPastTheSearchLimit_warningAtTheFirstInWalkOrder",
     [](CheckToolTest& c, const fs::path&) {
       // With index.html and Lessons\One.html before them, these fill the
       // 65535 pages the search reads but one; after the last of them the
       // walk still finds the two templates in data\patterns.
       fs::create_directories(c.Path("data/many"));
       for (int i = 0; i < 65534; ++i) {
         std::ofstream(c.Path("data/many/p" + std::to_string(100000 + i) + ".html"));
       }
     },
     {
         "data/many/p165533.html:1: warning: the search reads the first 65535 pages of its walk only: it "
         "passes over this one and the 2 after it",
         "data/index.html:1: note: the search never shows this page: its path holds 'index.html', one of the "
         "words that keep a page out of the results",
         "data/many/p100000.html:1: warning: has no title (a header entry title=...; on a line of its own): "
         "the search results show it as an empty link that cannot be clicked, and the favourites list it as "
         "\"Без названия\"",
         "data/many/p100001.html:1: warning: has no title (a header entry title=...; on a line of its own): "
         "the search results show it as an empty link that cannot be clicked, and the favourites list it as "
         "\"Без названия\"",
         "data/many/p100002.html:1: warning: has no title (a header entry title=...; on a line of its own): "
         "the search results show it as an empty link that cannot be clicked, and the favourites list it as "
         "\"Без названия\"",
         "data/many/p100003.html:1: warning: has no title (a header entry title=...; on a line of its own): "
         "the search results show it as an empty link that cannot be clicked, and the favourites list it as "
         "\"Без названия\"",
         "data/many/p100004.html:1: warning: has no title (a header entry title=...; on a line of its own): "
         "the search results show it as an empty link that cannot be clicked, and the favourites list it as "
         "\"Без названия\"",
         "data/many/p100005.html:1: warning: has no title (a header entry title=...; on a line of its own): "
         "the search results show it as an empty link that cannot be clicked, and the favourites list it as "
         "\"Без названия\"",
         "data/many/p100006.html:1: warning: has no title (a header entry title=...; on a line of its own): "
         "the search results show it as an empty link that cannot be clicked, and the favourites list it as "
         "\"Без названия\"",
         "data/many/p100007.html:1: warning: has no title (a header entry title=...; on a line of its own): "
         "the search results show it as an empty link that cannot be clicked, and the favourites list it as "
         "\"Без названия\"",
         "data/many/p100008.html:1: warning: has no title (a header entry title=...; on a line of its own): "
         "the search results show it as an empty link that cannot be clicked, and the favourites list it as "
         "\"Без названия\"",
         "data/many/p100009.html:1: warning: has no title (a header entry title=...; on a line of its own): "
         "the search results show it as an empty link that cannot be clicked, and the favourites list it as "
         "\"Без названия\"",
         "data/many/p100010.html:1: warning: this page and the 65523 after it that the check does not list "
         "have their title missing or read differently, as the pages above",
         "data/many/p100000.html:1: warning: no button, link, include or template leads to this page: the "
         "learner finds it through the search only",
         "data/many/p100001.html:1: warning: no button, link, include or template leads to this page: the "
         "learner finds it through the search only",
         "data/many/p100002.html:1: warning: no button, link, include or template leads to this page: the "
         "learner finds it through the search only",
         "data/many/p100003.html:1: warning: no button, link, include or template leads to this page: the "
         "learner finds it through the search only",
         "data/many/p100004.html:1: warning: no button, link, include or template leads to this page: the "
         "learner finds it through the search only",
         "data/many/p100005.html:1: warning: no button, link, include or template leads to this page: the "
         "learner finds it through the search only",
         "data/many/p100006.html:1: warning: no button, link, include or template leads to this page: the "
         "learner finds it through the search only",
         "data/many/p100007.html:1: warning: no button, link, include or template leads to this page: the "
         "learner finds it through the search only",
         "data/many/p100008.html:1: warning: no button, link, include or template leads to this page: the "
         "learner finds it through the search only",
         "data/many/p100009.html:1: warning: no button, link, include or template leads to this page: the "
         "learner finds it through the search only",
         "data/many/p100010.html:1: warning: nothing leads to this page nor to the 65523 after it that the "
         "check does not list: the learner finds them through the search only",
         "0 errors, 23 warnings, 1 note in 65536 pages: search 2, title 11, reach 11",
     }},
};

TEST_P(CheckOddEntriesTest, findingsAsListed) {
  WriteCleanCourse();
  GetParam().add(*this, elsewhere_);
  if (HasFatalFailure()) return;
  const RunResult r = RunTool({"check", Path()});
  EXPECT_EQ(Lines(r.out), GetParam().expected) << r.out;
  EXPECT_EQ(r.err, "");
  const bool errors = !GetParam().expected.back().starts_with("0 errors");
  EXPECT_EQ(r.exit_code, errors ? 1 : 0);
}

// What an author gets wrong in the window's layout, the settings' fields
// and keys, the page headers and titles, what the search passes over, the
// lines preparation joins and the style sheets' links.
#define BUTTON(n, rest) "BUTTON" #n "=data,html,index.html," rest "\n"
const OddCase kAuthoringCases[] = {
    {"buttonsAndSearchBoxOutsideTheWindow_asItOpensAtItsMinimumAndOnTheSmallestScreen",
     [](CheckToolTest& c, const fs::path&) {
       c.WriteSettings(std::string("MAINFORM_width=1200\n") + kWindowLines +
                       BUTTON(1, "10,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,")
                       BUTTON(2, "1300,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,")
                       BUTTON(3, "1100,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,")
                       BUTTON(4, "1190,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,")
                       BUTTON(5, "10,800,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,")
                       BUTTON(6, "10,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,r,b,")
                       "SEARCH_left=900\n"
                       "SEARCH_top=8\n"
                       "SEARCH_width=400\n"
                       "SKIN=Classic,classic.css,classic_big.css\n");
     },
     {
         "settings.cfg:8: error: BUTTON2, field 4 (x) '1300': the button spans x 1300 to 1320, outside the "
         "window, 1200 wide as it opens: the program does not show it",
         "settings.cfg:10: warning: BUTTON4, field 4 (x) '1190': the button spans x 1190 to 1210, past the "
         "edge of the window, 1200 wide as it opens: the program cuts it off",
         "settings.cfg:11: error: BUTTON5, field 5 (y) '800': the button spans y 841 to 861, outside the "
         "window, 800 high as it opens: the program does not show it",
         "settings.cfg:15: warning: SEARCH_width: the search box (hidden whatever the SEARCH_ lines say; the "
         "search reads its text) spans x 900 to 1300, past the edge of the window, 1200 wide as it opens: the "
         "program cuts it off",
         "settings.cfg:9: error: BUTTON3, field 4 (x) '1100': the button spans x 1100 to 1120, outside the "
         "window, 1025 wide at its minimum size 1025 x 786: the program does not show it",
         "settings.cfg:12: error: BUTTON6, field 5 (y) '5': the button spans y -154 to -134, outside the window, "
         "600 high at 800 x 600 on an 800 x 600 screen: the program does not show it",
         "data/index.html:1: note: the search never shows this page: its path holds 'index.html', one of the "
         "words that keep a page out of the results",
         "4 errors, 2 warnings, 1 note in 2 pages: layout 6, search 1",
     }},
    {"buttonsOverEachOther_asItOpensAndOnTheSmallestScreen",
     [](CheckToolTest& c, const fs::path&) {
       c.WriteSettings(std::string("MAINFORM_width=1200\n") + kWindowLines +
                       BUTTON(1, "10,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,")
                       BUTTON(2, "20,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,")
                       BUTTON(3, "760,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,")
                       BUTTON(4, "30,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,r,t,")
                       BUTTON(5, "300,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,")
                       BUTTON(6, "300,200,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,b,")
                       "SKIN=Classic,classic.css,classic_big.css\n");
     },
     {
         "settings.cfg:8: warning: BUTTON2, field 4 (x) '20': the button spans x 20 to 40, y 46 to 66, over "
         "BUTTON1 (line 7, x 10 to 30, y 46 to 66) in the window as it opens: the program draws it on top, and "
         "BUTTON1 takes no click where it is covered",
         "settings.cfg:10: warning: BUTTON4, field 4 (x) '30': the button spans x 750 to 770, y 46 to 66, over "
         "BUTTON3 (line 9, x 760 to 780, y 46 to 66) in the window at 800 x 600 on an 800 x 600 screen: the "
         "program draws it on top, and BUTTON3 takes no click where it is covered",
         "settings.cfg:12: warning: BUTTON6, field 5 (y) '200': the button spans x 300 to 320, y 41 to 61, over "
         "BUTTON5 (line 11, x 300 to 320, y 46 to 66) in the window at 800 x 600 on an 800 x 600 screen: the "
         "program draws it on top, and BUTTON5 takes no click where it is covered",
         "data/index.html:1: note: the search never shows this page: its path holds 'index.html', one of the "
         "words that keep a page out of the results",
         "0 errors, 3 warnings, 1 note in 2 pages: layout 3, search 1",
     }},
    {"windowUnderItsMinimum_opensLarger",
     [](CheckToolTest& c, const fs::path&) {
       c.WriteSettings(
           "MAINFORM_width=900\nMAINFORM_height=640\nDATACENTER_top=40\nDATACENTER_bottom=30\n"
           "DATACENTER_left=20\nDATACENTER_right=20\n" BUTTON(1,
                                                              "10,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,"
                                                              "t,") "SKIN=Classic,classic.css,classic_big.css\n");
     },
     {
         "settings.cfg:1: warning: MAINFORM_width, MAINFORM_height: the window, 900 x 640, is under its "
         "minimum of 1025 x 786 (the browser area at least 985 x 675 with the frame around it): the program "
         "opens it at 1025 x 786",
         "data/index.html:1: note: the search never shows this page: its path holds 'index.html', one of the "
         "words that keep a page out of the results",
         "0 errors, 1 warning, 1 note in 2 pages: layout 1, search 1",
     }},
    {"buttonPicturesOfAnotherSizeAndFramePiecesShort_theirFieldsNamed",
     [](CheckToolTest& c, const fs::path&) {
       c.WriteSkin({{"small.bmp", Bitmap(60, 20)},
                    {"big.bmp", Bitmap(100, 30)},
                    {"narrow.bmp", Bitmap(12, 800)},
                    {"short.bmp", Bitmap(100, 10)},
                    {"rt.bmp", Bitmap(100, 5)}});
       c.WriteSettings(std::string("MAINFORM_width=1025\n") + kWindowLines +
                       BUTTON(1, "10,5,90,26,small.bmp,b_p.bmp,big.bmp,b_n.bmp,none,l,t,")
                       "BACKGROUND_mid_right_top=rt.bmp\n"
                       "BACKGROUND_mid_right_mid=narrow.bmp\n"
                       "BACKGROUND_mid_left_mid=short.bmp\n"
                       "SKIN=Classic,classic.css,classic_big.css\n");
     },
     {
         "settings.cfg:7: warning: BUTTON1, field 8 (normal picture) 'small.bmp' is 60 x 20, the button 90 x "
         "26: the program draws it unscaled from the button's top-left corner, the rest of the button left "
         "blank",
         "settings.cfg:7: warning: BUTTON1, field 9 (pressed picture) 'b_p.bmp' is 20 x 20, the button 90 x "
         "26: the program draws it unscaled from the button's top-left corner, the rest of the button left "
         "blank",
         "settings.cfg:7: warning: BUTTON1, field 10 (hover picture) 'big.bmp' is 100 x 30, the button 90 x "
         "26: the program draws it unscaled from the button's top-left corner, cut off at the button's edges",
         "settings.cfg:10: warning: BACKGROUND_mid_left_mid 'short.bmp' is 10 px high, its piece 689 high as "
         "the window opens (between the side's top and bottom pieces), and it is not stretched: the window's "
         "colour shows where it does not reach",
         "settings.cfg:9: warning: BACKGROUND_mid_right_mid 'narrow.bmp' covers x 925 to 937, the right frame "
         "x 1005 to 1025 as the window opens: the window's colour shows where it does not reach",
         "data/index.html:1: note: the search never shows this page: its path holds 'index.html', one of the "
         "words that keep a page out of the results",
         "0 errors, 5 warnings, 1 note in 2 pages: layout 5, search 1",
     }},
    {"keysNoHandlerTakes_andABadColourThatEndsTheStartUp",
     [](CheckToolTest& c, const fs::path&) {
       c.WriteSettings(std::string("MAINFORM_width=1025\n") + kWindowLines +
                       BUTTON(1, "10,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,")
                       "BACKGROUND_colour=FF0000\n"
                       "DATACENTER_middle=5\n"
                       "HEADER_ico_logo=bg_logo.bmp\n"
                       "SKIN=Classic,classic.css,classic_big.css\n"
                       "BACKGROUND_color=GG0000\n");
     },
     {
         "settings.cfg:8: warning: BACKGROUND_colour: no handler of BACKGROUND_ takes this key (it knows "
         "color, top_center, top_left, top_right, mid_left_top, mid_left_mid, mid_left_bot, mid_right_top, "
         "mid_right_mid, mid_right_bot, bottom_center, bottom_left, bottom_right, resizer): the program "
         "ignores the line",
         "settings.cfg:9: warning: DATACENTER_middle: no handler of DATACENTER_ takes this key (it knows top, "
         "bottom, left, right): the program ignores the line",
         "settings.cfg:10: warning: HEADER_ico_logo: the value holds 'bg', a key of HEADER_ that the program "
         "finds first, since it seeks the key in the value too: it takes the line as HEADER_bg; rename the "
         "value",
         "settings.cfg:10: error: picture 'bg_logo.bmp' is not in skin.dll",
         "settings.cfg:12: error: BACKGROUND_color: the start-up ends at this line: 'GG0000' is not a colour "
         "(six hexadecimal digits RRGGBB)",
         "data/index.html:1: note: the search never shows this page: its path holds 'index.html', one of the "
         "words that keep a page out of the results",
         "2 errors, 3 warnings, 1 note in 2 pages: settings 5, search 1",
     }},
    {"buttonLinesWithAFieldMissingOrWrong_theFieldNamed",
     [](CheckToolTest& c, const fs::path&) {
       c.WriteSettings(std::string("MAINFORM_width=1025\n") + kWindowLines +
                       BUTTON(1, "40,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,")
                       BUTTON(2, "10")
                       BUTTON(3, "10,five,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,")
                       BUTTON(4, "10,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,c,t,")
                       BUTTON(5, "70,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t")
                       "BUTTON6=dat,html,index.html,160,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,\n"
                       "SKIN=Classic,classic.css,classic_big.css\n");
     },
     {
         "settings.cfg:8: error: BUTTON2, field 4 (x) is missing: every field, the last one too, ends with "
         "\",\": the program reports \"Ошибка в конфигурационном файле. Неверно описание кнопки 2.\" and ends "
         "on OK",
         "settings.cfg:9: error: BUTTON3, field 5 (y) 'five' is not a whole number: the program reports "
         "\"Ошибка в конфигурационном файле. Неверно описание кнопки 3.\" and ends on OK",
         "settings.cfg:10: warning: BUTTON4, field 13 (horizontal alignment) 'c' is not l, r or the Cyrillic "
         "с: the button sits at the window's left edge whatever x says",
         "settings.cfg:11: warning: BUTTON5, field 14 (vertical alignment) is missing: every field, the last "
         "one too, ends with \",\": the button keeps no distance to the top or bottom edge and moves as the "
         "window's height changes",
         "settings.cfg:12: error: BUTTON6, field 1 (kind) 'dat' is neither system nor data: the program "
         "reports \"Ошибка в конфигурационном файле. Неверно указан тип кнопки 6.\" and ends on OK",
         "data/index.html:1: note: the search never shows this page: its path holds 'index.html', one of the "
         "words that keep a page out of the results",
         "3 errors, 2 warnings, 1 note in 2 pages: settings 5, search 1",
     }},
    {"pageHeaderKeysAndTitles_asPreparationSearchAndFavouritesReadThem",
     [](CheckToolTest& c, const fs::path&) {
       c.Write("data/index.html",
               "<? templete_top=top.html; template_bot=bottom.html;\r\ntitle=Home; ?>\r\n"
               "<a href=\"Lessons/One.html\">one</a> <a href=\"two.html\">two</a>\r\n");
       c.Write("data/Lessons/One.html", "<? template_bot=bottom.html; template_top=top.html; title=One; ?>\r\n");
       c.Write("data/two.html", "<? template_top=top.html; template_bot=bottom.html; ?>\r\n<p>two</p>\r\n");
       c.Write("data/three.html", "<? include('data\\parts\\menu.inc') ?>\r\n<p>three</p>\r\n");
     },
     {
         "data/Lessons/One.html:1: warning: page header key 'template_bot' is entry 1: it counts only as the "
         "second entry, so the program shows the page without that template",
         "data/Lessons/One.html:1: warning: page header key 'template_top' is entry 2: it counts only as the "
         "first entry, so the program shows the page without that template",
         "data/Lessons/One.html:1: warning: the favourites take its title from this line as 'bottom.html', "
         "the search results as 'One'; put the title entry on a line of its own, with no line before it "
         "holding \"title\"",
         "data/index.html:1: note: the search never shows this page: its path holds 'index.html', one of the "
         "words that keep a page out of the results",
         "data/index.html:1: warning: page header key 'templete_top' is none that the program reads "
         "(template_top, template_bot, title, keywords): the entry is ignored",
         "data/three.html:1: warning: begins with an include block: the program takes the first <? ?> block "
         "for the page header, so it leaves this include out; put a header (<? template_top=; template_bot=; "
         "?>) before it",
         "data/three.html:1: warning: has no title (a header entry title=...; on a line of its own): the "
         "search results show it as an empty link that cannot be clicked, and the favourites list it as \"Без "
         "названия\"",
         "data/two.html:1: warning: has no title (a header entry title=...; on a line of its own): the search "
         "results show it as an empty link that cannot be clicked, and the favourites list it as \"Без "
         "названия\"",
         "data/three.html:1: warning: no button, link, include or template leads to this page: the learner "
         "finds it through the search only",
         "0 errors, 8 warnings, 1 note in 4 pages: header 4, title 3, search 1, reach 1",
     }},
    {"pagesTheSearchNeverFinds_theRuleOrWordNamed",
     [](CheckToolTest& c, const fs::path&) {
       const std::string header = "<? template_top=; template_bot=;\r\ntitle=T; ?>\r\n";
       c.Write("data/index.html",
               header +
                   "<a href=\"index.ru.html\">ru</a> <a href=\"Lesson.HTML\">upper</a>\r\n"
                   "<a href=\"print/p.html\">print</a> <a href=\"Lessons/One.html\">one</a>\r\n");
       c.Write("data/index.ru.html", header);
       c.Write("data/Lesson.HTML", header);
       c.Write("data/print/p.html", header);
     },
     {
         "data/Lesson.HTML:1: warning: the search never finds this page: its extension, the text after the "
         "first \".\" of its name ('HTML'), is not exactly htm, html or edf in lower case",
         "data/index.html:1: note: the search never shows this page: its path holds 'index.html', one of the "
         "words that keep a page out of the results",
         "data/index.ru.html:1: warning: the search never finds this page: its extension, the text after the "
         "first \".\" of its name ('ru.html'), is not exactly htm, html or edf in lower case",
         "data/print/p.html:1: note: the search never shows this page: its path holds 'print', one of the "
         "words that keep a page out of the results",
         "0 errors, 2 warnings, 2 notes in 5 pages: search 4",
     }},
    {"preScriptAndTextareaOverSeveralLines_joinedByPreparation",
     [](CheckToolTest& c, const fs::path&) {
       c.Write("data/Lessons/One.html",
               "<? template_top=; template_bot=;\r\ntitle=One; ?>\r\n"
               "<pre>one line</pre> <PRE class=\"code\">a\r\nb\r\nc</PRE>\r\n"
               "<script>var u = \"http://x\";</script>\r\n"
               "<script>\r\nvar a = 1; // one\r\nvar b = 2;\r\n</script>\r\n"
               "<textarea>x\r\ny</textarea> <a href=\"index.html\">back</a>\r\n");
     },
     {
         "data/Lessons/One.html:3: warning: <pre> runs over 3 lines: the program joins a page's lines with "
         "blanks, so it shows as one line; end its lines with &#10;",
         "data/Lessons/One.html:8: warning: inline script has a \"//\" comment: the program joins a page's "
         "lines with blanks, so the comment runs on to </script> and the script after it is lost; write it as "
         "/* ... */",
         "data/Lessons/One.html:11: warning: <textarea> runs over 2 lines: the program joins a page's lines "
         "with blanks, so it shows as one line; end its lines with &#10;",
         "data/index.html:1: note: the search never shows this page: its path holds 'index.html', one of the "
         "words that keep a page out of the results",
         "0 errors, 3 warnings, 1 note in 2 pages: preparation 3, search 1",
     }},
    {"styleSheets_noStyleCssAndTheirLinksFollowed",
     [](CheckToolTest& c, const fs::path&) {
       fs::remove(c.Path("data/style.css"));
       c.Write("data/classic.css",
               "body { background: url('images/bg.png'); }\r\n"
               ".x { background: url(\"http://example.org/a.png\") } .y { background: "
               "url(data:image/png;base64,AA) }\r\n"
               ".z { background: url( pic.png ) }\r\n");
       c.Write("data/css/sub.css", ".a { background: url(../pic.png) }\r\n.b { background: url(none.png) }\r\n");
       c.Write(
           "data/Lessons/One.html",
           "<? template_top=; template_bot=;\r\ntitle=One; ?>\r\n<a href=\"index.html\">back</a>\r\n"
           "<style>\r\n.p { background: url(pic.png) } .q { background: url(Lessons/gone.png) }\r\n</style>\r\n");
     },
     {
         "data/style.css:1: error: missing: pages that link it show unstyled until the learner picks a text "
         "style in the settings; ship a copy of the first text style's normal sheet",
         "data/classic.css:1: error: url 'images/bg.png' leads to 'data\\images\\bg.png', which does not exist",
         "data/classic.css:2: error: url 'http://example.org/a.png' is an address the program does not load: "
         "the page shows nothing there",
         "data/css/sub.css:2: error: url 'none.png' leads to 'data\\css\\none.png', which does not exist",
         "data/Lessons/One.html:5: error: url 'Lessons/gone.png' leads to 'data\\Lessons\\gone.png', which does "
         "not "
         "exist",
         "data/index.html:1: note: the search never shows this page: its path holds 'index.html', one of the "
         "words that keep a page out of the results",
         "5 errors, 0 warnings, 1 note in 2 pages: style sheet 5, search 1",
     }},
};
#undef BUTTON

INSTANTIATE_TEST_SUITE_P(Authoring, CheckOddEntriesTest, ::testing::ValuesIn(kAuthoringCases),
                         [](const ::testing::TestParamInfo<OddCase>& param) {
                           return std::string(param.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(Course, CheckOddEntriesTest, ::testing::ValuesIn(kOddCases),
                         [](const ::testing::TestParamInfo<OddCase>& param) {
                           return std::string(param.param.name);
                         });

// Names the program resolves folder by folder, each part exactly or else in
// any letter case, with ".." and links applied on disk: the check finds
// each where the program's own preparation of the same name finds it.
struct LookupCase {
  const char* name;
  void (*add)(CheckToolTest& course, const fs::path& elsewhere);
  const char* link;  // from data/index.html
  std::vector<std::string> expected;
  const char* shown;  // what the program shows for the link, or null when it shows no page
  friend void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }
};

class CheckLookupCaseTest : public CheckBesideElsewhereTest, public ::testing::WithParamInterface<LookupCase> {};

constexpr const char* kIndexNote =
    "data/index.html:1: note: the search never shows this page: its path holds 'index.html', one of the "
    "words that keep a page out of the results";

const LookupCase kLookupCases[] = {
    {"twoFoldersDifferingInCase_thePartMatchesTheFirstInNameOrderOnly",
     [](CheckToolTest& c, const fs::path&) {
       c.Write("data/lessons/two.html", "<? template_top=; template_bot=;\r\ntitle=Two; ?>\r\nlower two\r\n");
     },
     "LESSONS/two.html",
     {
         kIndexNote,
         "data/index.html:7: error: link 'LESSONS/two.html' leads to 'data\\LESSONS\\two.html', which does "
         "not exist",
         "data/lessons/two.html:1: warning: no button, link, include or template leads to this page: the "
         "learner finds it through the search only",
         "1 error, 1 warning, 1 note in 3 pages: search 1, link 1, reach 1",
     },
     nullptr},
    {"fileMatchingInAnotherFolderOfTheSameName_theExactFolderWins",
     [](CheckToolTest& c, const fs::path&) {
       c.Write("data/A/x.html", "<? template_top=; template_bot=;\r\ntitle=Upper; ?>\r\nupper folder\r\n");
       c.Write("data/a/X.html", "<? template_top=; template_bot=;\r\ntitle=Lower; ?>\r\nlower folder\r\n");
     },
     "a/x.html",
     {
         kIndexNote,
         "data/index.html:7: warning: link 'a/x.html' differs in letter case from 'data/a/X.html' on disk: "
         "the program finds it, other tools do not",
         "data/A/x.html:1: warning: no button, link, include or template leads to this page: the learner "
         "finds it through the search only",
         "0 errors, 2 warnings, 1 note in 4 pages: search 1, link 1, reach 1",
     },
     "lower folder"},
    {"dotsAfterAMissingFolder_missing",
     [](CheckToolTest&, const fs::path&) {},
     "gone/../Lessons/One.html",
     {
         kIndexNote,
         "data/index.html:7: error: link 'gone/../Lessons/One.html' leads to "
         "'data\\gone\\..\\Lessons\\One.html', which does not exist",
         "1 error, 0 warnings, 1 note in 2 pages: search 1, link 1",
     },
     nullptr},
    {"dotsAfterAFile_missing",
     [](CheckToolTest&, const fs::path&) {},
     "pic.png/../Lessons/One.html",
     {
         kIndexNote,
         "data/index.html:7: error: link 'pic.png/../Lessons/One.html' leads to "
         "'data\\pic.png\\..\\Lessons\\One.html', which does not exist",
         "1 error, 0 warnings, 1 note in 2 pages: search 1, link 1",
     },
     nullptr},
    {"dotsAfterALinkOutOfTheCourse_outside",
     [](CheckToolTest& c, const fs::path& elsewhere) {
       fs::create_symlink(elsewhere / "folder", c.Path("data/out"));
     },
     "out/../secret.html",
     {
         "data/out:1: error: is a symbolic link out of the course folder: the search passes over it and the "
         "program takes it for a missing file",
         kIndexNote,
         "data/index.html:7: error: link 'out/../secret.html' leads outside the course folder: the program "
         "takes it for a missing file",
         "2 errors, 0 warnings, 1 note in 2 pages: data 1, search 1, link 1",
     },
     nullptr},
    {"dotsAfterALinkInsideTheCourse_fromWhereTheLinkLeads",
     [](CheckToolTest& c, const fs::path&) {
       fs::create_directories(c.Path("data/Lessons/sub"));
       fs::create_symlink(c.Path("data/Lessons/sub"), c.Path("data/inner"));
     },
     "inner/../One.html",
     {
         kIndexNote,
         "0 errors, 0 warnings, 1 note in 2 pages: search 1",
     },
     "back"},
};

TEST_P(CheckLookupCaseTest, findsTheNameWhereTheProgramDoes) {
  WriteCleanCourse();
  GetParam().add(*this, elsewhere_);
  if (HasFatalFailure()) return;
  std::ifstream in(Path("data/index.html"), std::ios::binary);
  const std::string index((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Write("data/index.html", index + "<a href=\"" + GetParam().link + "\">case</a>\r\n");
  const RunResult r = RunTool({"check", Path()});
  EXPECT_EQ(Lines(r.out), GetParam().expected) << r.out;
  EXPECT_EQ(r.err, "");

  // The program's own preparation of the name the link leads to.
  const RunResult shown = RunTool({"prepare", Path(), GetParam().link});
  if (GetParam().shown == nullptr) {
    EXPECT_EQ(shown.exit_code, 1) << shown.out << shown.err;
  } else {
    ASSERT_EQ(shown.exit_code, 0) << shown.err;
    std::ifstream page(Path("data/tmp.html"), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(GetParam().shown), std::string::npos) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Lookup, CheckLookupCaseTest, ::testing::ValuesIn(kLookupCases),
                         [](const ::testing::TestParamInfo<LookupCase>& param) {
                           return std::string(param.param.name);
                         });

// The same findings as the text, as JSON objects and nothing else.
TEST_F(CheckToolTest, jsonFormat_sameFindingsAsText_onlyTheArrayOnStdout) {
  WriteCleanCourse();
  fs::remove(Path("save.cfg"));
  Write("data/orphan.html", "<? template_top=; template_bot=;\r\ntitle=Orphan; ?>\r\n<p>\"quoted\\\"</p>\r\n");
  Write("data/index.html",
        "<? template_top=top.html; template_bot=bottom.html;\r\ntitle=Home; ?>\r\n"
        "<a href=\"Lessons/One.html\">one</a> <a href=\"missing.html\">missing</a>\r\n");
  const RunResult text = RunTool({"check", Path()});
  const RunResult json = RunTool({"check", "--format=json", Path()});
  EXPECT_EQ(json.exit_code, 1);
  EXPECT_EQ(json.err, "");
  EXPECT_EQ(
      Lines(json.out),
      (std::vector<std::string>{
          "[",
          "{\"file\":\"save.cfg\",\"line\":1,\"severity\":\"error\",\"kind\":\"learner files\",\"message\":"
          "\"missing: at every start the program reports \\\"Файл ...save.cfg не найден. Переустановте "
          "программу\\\" and uses text size and style 0\"},",
          "{\"file\":\"data/index.html\",\"line\":1,\"severity\":\"note\",\"kind\":\"search\",\"message\":\"the "
          "search never shows this page: its path holds 'index.html', one of the words that keep a page out of "
          "the results\"},",
          "{\"file\":\"data/index.html\",\"line\":3,\"severity\":\"error\",\"kind\":\"link\",\"message\":\"link "
          "'missing.html' leads to 'data\\\\missing.html', which does not exist\"},",
          "{\"file\":\"data/orphan.html\",\"line\":1,\"severity\":\"warning\",\"kind\":\"reach\",\"message\":"
          "\"no button, link, include or template leads to this page: the learner finds it through the search "
          "only\"}",
          "]",
      }))
      << json.out;
  EXPECT_EQ(Lines(text.out).size(), 5u) << text.out;
  EXPECT_EQ(text.exit_code, json.exit_code);

  WriteCleanCourse();
  fs::remove(Path("data/orphan.html"));
  Write("data/index.html",
        "<? template_top=top.html; template_bot=bottom.html;\r\ntitle=Home; ?>\r\n<a "
        "href=\"Lessons/One.html\">1</a>\r\n");
  Write("data/start.html",
        "<? template_top=top.html; template_bot=bottom.html;\r\ntitle=Home; ?>\r\n<a "
        "href=\"Lessons/One.html\">1</a>\r\n");
  WriteSettings(std::string("MAINFORM_width=1025\n") + kWindowLines +
                "BUTTON1=data,html,start.html,10,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,\n"
                "SKIN=Classic,classic.css,classic_big.css\n");
  fs::remove(Path("data/index.html"));
  Write("data/Lessons/One.html",
        "<? template_top=; template_bot=;\r\ntitle=One; ?>\r\n<a href=\"start.html\">back</a>\r\n");
  const RunResult clean = RunTool({"check", "--format=json", Path()});
  EXPECT_EQ(clean.out, "[]\n");
  EXPECT_EQ(clean.exit_code, 0);
  EXPECT_EQ(RunTool({"check", "--format=xml", Path()}).exit_code, 2);
}

// Where GStreamer finds no plugins, that is told once, not for each medium.
TEST_F(CheckToolTest, noGStreamerPlugins_toldOnceAndNoMediumFaulted) {
  WriteCleanCourse();
  WriteSettings(
      "MAINFORM_width=1025\n"
      "HEADER_bg=header.bmp\n"
      "BUTTON1=data,html,index.html,10,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,\n"
      "BUTTON2=data,avi,a.wav,40,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,\n"
      "BUTTON3=data,avi,b.avi,70,5,20,20,b_n.bmp,b_p.bmp,b_h.bmp,b_n.bmp,none,l,t,\n"
      "SKIN=Classic,classic.css,classic_big.css\n"
      "START_button=1\n" +
      std::string(kWindowLines));
  Write("data/a.wav", Wav(8000));
  Write("data/b.avi", Noise(1024));
  fs::create_directories(Path("no-plugins"));
  ::setenv("GST_PLUGIN_SYSTEM_PATH_1_0", Path("no-plugins").c_str(), 1);
  ::setenv("GST_PLUGIN_PATH_1_0", Path("no-plugins").c_str(), 1);
  ::setenv("GST_REGISTRY_1_0", Path("no-plugins/registry.bin").c_str(), 1);
  const RunResult r = RunTool({"check", Path()});
  for (const char* name : {"GST_PLUGIN_SYSTEM_PATH_1_0", "GST_PLUGIN_PATH_1_0", "GST_REGISTRY_1_0"})
    ::unsetenv(name);
  EXPECT_EQ(
      Lines(r.out),
      (std::vector<std::string>{
          "data/index.html:1: note: the search never shows this page: its path holds 'index.html', one of the "
          "words that keep a page out of the results",
          "settings.cfg:4: warning: media not checked: GStreamer's base plugins (gstreamer1.0-plugins-base) are "
          "not installed; the program plays them through the same library",
          "0 errors, 1 warning, 1 note in 2 pages: search 1, media 1",
      }))
      << r.out << r.err;
  EXPECT_EQ(r.exit_code, 0);
}

// CI annotations: one workflow command a finding, with its escapes.
TEST_F(CheckToolTest, githubFormat_oneAnnotationAFinding) {
  WriteCleanCourse();
  Write("data/index.html",
        "<? template_top=top.html; template_bot=bottom.html;\r\ntitle=Home; ?>\r\n"
        "<a href=\"Lessons/One.html\">one</a> <a href=\"100%.html\">missing</a>\r\n");
  const RunResult r = RunTool({"check", "--format=github", Path()});
  EXPECT_EQ(
      r.out,
      "::notice file=data/index.html,line=1,title=check%3A search::the search never shows this page: its path "
      "holds 'index.html', one of the words that keep a page out of the results\n"
      "::error file=data/index.html,line=3,title=check%3A link::link '100%25.html' leads to "
      "'data\\100%25.html', which does not exist\n"
      "::notice title=check::1 error, 0 warnings, 1 note in 2 pages: search 1, link 1\n");
  EXPECT_EQ(r.exit_code, 1);
}

TEST_F(CheckToolTest, courseWithoutSettings_isAnErrorAndTheRestStillChecked) {
  WriteCleanCourse();
  fs::remove(Path("settings.cfg"));
  fs::remove(Path("data/pic.png"));
  const RunResult r = RunTool({"check", Path()});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.out.find("settings.cfg:1: error: missing"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("data/index.html:5: error: link 'pic.png'"), std::string::npos) << r.out;
}

TEST_F(CheckToolTest, wrongArguments_usageAndCode2) {
  EXPECT_EQ(RunTool({"check"}).exit_code, 2);
  EXPECT_EQ(RunTool({"check", Path(), Path()}).exit_code, 2);
  const RunResult missing = RunTool({"check", Path("nothing")});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("is not a folder"), std::string::npos) << missing.err;
}

#ifdef DEMO_GAMES
TEST(CheckDemoCourse, passesClean) {
  const RunResult r = RunTool({"check", DEMO_COURSE_DIR});
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  // Only notes: the pages the search never shows, named by the word.
  EXPECT_NE(r.out.find("0 errors, 0 warnings, 3 notes in "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(": warning: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("data/print/noun.html:1: note: the search never shows this page: its path holds 'print'"),
            std::string::npos)
      << r.out;
}
#endif

}  // namespace
}  // namespace tavrel::e2e
