#include "base/path.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/cp1251.h"
#include "temp_dir.h"

namespace tavrel::base {
namespace {

using testing::TempDir;

TEST(PathIsAbsolute, drivesAndRootCountAsAbsolute) {
  struct Case {
    const char* path;
    bool absolute;
  };
  const Case cases[] = {
      {"c:\\course\\data\\a.html", true},
      {"D:/x", true},
      {"/usr/share", true},
      {"\\data\\a.html", true},
      {"data\\a.html", false},
      {"a.html", false},
      {"", false},
      {"c:", false},
      {"a:b", false},
      {"x\\c:\\y", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAbsolute(c.path), c.absolute) << c.path;
}

TEST(PathDisplay, turnsBackslashesOnlyAndKeepsCodePage) {
  EXPECT_EQ(DisplayPath(W("c:\\Курс\\data/урок.html")), W("c:/Курс/data/урок.html"));
}

class PathResolve : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(PathResolve, lowerCasedCourseName_findsFileOfAnyCase) {
  struct Case {
    const char* on_disk;  // UTF-8
    const char* asked;    // UTF-8, converted to Windows-1251 by the test
  };
  const Case cases[] = {
      {"Уроки/Урок1.HTML", "уроки\\урок1.html"},
      {"Уроки/ЁЛКА.Txt", "уроки\\ёлка.txt"},
      {"Data/Їжак/Ґанок.htm", "data\\їжак\\ґанок.HTM"},
      {"Data/ЂЃЉЊЌЋЏЎЈЄІЅ.css", "DATA/ђѓљњќћџўјєіѕ.CSS"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path on_disk(c.on_disk);
    dir.MakeDir(on_disk.parent_path().string());
    dir.Write(c.on_disk, "x");
    EXPECT_EQ(NativePath(dir.Course(c.asked)), dir.Native(c.on_disk)) << c.asked;
    EXPECT_TRUE(FileExists(dir.Course(c.asked))) << c.asked;
  }
}

TEST_F(PathResolve, exactNameWins_elseFirstInNameOrder) {
  dir.Write("a.txt", "lower");
  dir.Write("A.txt", "upper");
  dir.Write("A.TXT", "both");
  EXPECT_EQ(NativePath(dir.Course("a.txt")), dir.Native("a.txt"));
  EXPECT_EQ(NativePath(dir.Course("A.TXT")), dir.Native("A.TXT"));
  EXPECT_EQ(NativePath(dir.Course("a.Txt")), dir.Native("A.TXT"));  // "A.TXT" < "A.txt" < "a.txt"
}

TEST_F(PathResolve, missingComponent_isKeptAsGivenWithTheRest) {
  dir.MakeDir("Уроки");
  EXPECT_EQ(NativePath(dir.Course("уроки\\Нет\\Файл.TXT")), dir.Native("Уроки/Нет/Файл.TXT"));
  EXPECT_EQ(NativePath(dir.Course("уроки\\новый.html")), dir.Native("Уроки/новый.html"));
  EXPECT_FALSE(FileExists(dir.Course("уроки\\новый.html")));
}

TEST_F(PathResolve, mixedRepeatedAndDotComponents_stillResolve) {
  dir.MakeDir("Уроки/Глава");
  dir.Write("Уроки/Глава/Стр.html", "x");
  const std::string base = dir.Course("");
  for (const std::string& tail :
       {W("уроки//глава\\\\стр.html"), W("уроки\\.\\глава\\стр.html"), W("уроки\\глава\\..\\глава\\стр.html")}) {
    EXPECT_TRUE(FileExists(base + tail)) << DisplayPath(tail);
  }
  EXPECT_EQ(NativePath(base + W("уроки\\..\\уроки\\глава\\")), dir.Native("Уроки/../Уроки/Глава/"));
}

TEST_F(PathResolve, relativePath_resolvesFromCurrentFolder) {
  dir.MakeDir("Data");
  dir.Write("Data/Start.HTML", "x");
  const std::string saved = std::filesystem::current_path();
  ASSERT_EQ(::chdir(dir.Native().c_str()), 0);
  const std::string native = NativePath("data\\start.html");
  const bool exists = FileExists("data\\start.html");
  ASSERT_EQ(::chdir(saved.c_str()), 0);
  EXPECT_EQ(native, "Data/Start.HTML");
  EXPECT_TRUE(exists);
  EXPECT_EQ(NativePath(""), "");
}

TEST_F(PathResolve, namesWithoutCodePageForm_neverMatchLooselyButStillOpenExactly) {
  // Read as Windows-1251 bytes this name would be "badя.txt".
  dir.Write("bad\xFF.txt", "x");
  EXPECT_EQ(NativePath(dir.Course("BADЯ.txt")), dir.Native("BADЯ.txt"));
  // The unassigned byte goes to U+FFFD, and a file of that name opens.
  dir.Write("\xEF\xBF\xBD.txt", "x");
  EXPECT_TRUE(FileExists(dir.Course("") + "\x98.txt"));
}

TEST_F(PathResolve, systemFolderOutsideTheCodePage_isKeptAsGivenAndTheCourseNamesConverted) {
  // An application folder as the system spells it ("müller", "用户"), then
  // course names in Windows-1251 with letter case of their own.
  for (const std::string folder : {"m\xC3\xBCller", "\xE7\x94\xA8\xE6\x88\xB7", "Иван"}) {
    dir.MakeDir(folder + "/Data");
    dir.Write(folder + "/Data/Словарь.html", "x");
    const std::string app_dir = dir.Native(folder) + "/";
    EXPECT_EQ(NativePath(app_dir + "data\\" + W("словарь.html")), dir.Native(folder + "/Data/Словарь.html"))
        << folder;
    EXPECT_TRUE(FileExists(app_dir + "data\\" + W("СЛОВАРЬ.HTML"))) << folder;
    // A file to be made keeps the folder's bytes and converts the new name.
    EXPECT_EQ(NativePath(app_dir + W("Новый.txt")), dir.Native(folder + "/Новый.txt")) << folder;
  }
}

TEST_F(PathResolve, existenceChecks_distinguishFilesFoldersAndLinks) {
  dir.MakeDir("Папка");
  dir.Write("Файл.txt", "x");
  std::filesystem::create_symlink(dir.Native("Файл.txt"), dir.Native("link"));
  std::filesystem::create_symlink(dir.Native("Папка"), dir.Native("dirlink"));
  std::filesystem::create_symlink(dir.Native("gone"), dir.Native("dangling"));

  EXPECT_TRUE(FileExists(dir.Course("файл.TXT")));
  EXPECT_TRUE(FileExists(dir.Course("link")));
  EXPECT_FALSE(FileExists(dir.Course("папка")));
  EXPECT_FALSE(FileExists(dir.Course("dangling")));
  EXPECT_FALSE(FileExists(dir.Course("нет.txt")));
  EXPECT_TRUE(DirectoryExists(dir.Course("ПАПКА")));
  EXPECT_TRUE(DirectoryExists(dir.Course("dirlink")));
  EXPECT_FALSE(DirectoryExists(dir.Course("файл.txt")));
}

TEST_F(PathResolve, liesInside_followsDotsAndLinksToWhereTheyLead) {
  // course/ with data inside; a folder and a file beside it that the course
  // must not reach, and links of both kinds.
  dir.MakeDir("Курс/data/Урок");
  dir.MakeDir("outside");
  dir.Write("Курс/data/Урок/Стр.html", "x");
  dir.Write("outside/secret.txt", "x");
  dir.Write("Курс/data/a.html", "x");
  std::filesystem::create_symlink(dir.Native("outside/secret.txt"), dir.Native("Курс/data/out.html"));
  std::filesystem::create_symlink(dir.Native("outside"), dir.Native("Курс/data/outdir"));
  std::filesystem::create_symlink("Урок/Стр.html", dir.Native("Курс/data/in.html"));
  std::filesystem::create_symlink("Урок", dir.Native("Курс/data/indir"));
  std::filesystem::create_symlink(dir.Native("Курс"), dir.Native("курс-ссылка"));

  const std::string course = dir.Course("Курс") + "\\";
  struct Case {
    std::string path;
    bool inside;
  };
  const Case cases[] = {
      {course + "data\\a.html", true},
      {course + W("DATA\\урок\\стр.HTML"), true},  // letter case as the program resolves it
      {course + W("data/Урок/../a.html"), true},
      {course + "data\\in.html", true},
      {course + W("data\\indir\\Стр.html"), true},
      {course + "data\\..\\..\\outside\\secret.txt", false},
      {course + "data\\out.html", false},
      {course + "data\\outdir\\secret.txt", false},
      {course + "data\\outdir\\..\\a.html", false},  // ".." of the link's target, as the system reads it
      {dir.Course("outside\\secret.txt"), false},
      {"/etc/passwd", false},
      {course + "data\\missing.html", false},
      {course, false},
      {course + W("..\\Курс\\data\\a.html"), true},
  };
  for (const Case& c : cases) EXPECT_EQ(LiesInside(course, c.path), c.inside) << ToUtf8(c.path);
  // A course opened through a link to its folder is the same course.
  const std::string linked = dir.Course("курс-ссылка") + "\\";
  EXPECT_TRUE(LiesInside(linked, linked + "data\\a.html"));
  EXPECT_TRUE(LiesInside(linked, course + "data\\a.html"));
  EXPECT_FALSE(LiesInside(linked, linked + "data\\out.html"));
  EXPECT_FALSE(LiesInside(course + "missing\\", course + "data\\a.html"));
}

TEST_F(PathResolve, listing_givesCodePageNamesInOrderWithFolderFlags) {
  dir.MakeDir("Папка");
  dir.Write("Файл.txt", "x");
  dir.Write("b.txt", "x");
  dir.Write("A.txt", "x");
  dir.Write("caf\xC3\xA9.txt", "x");  // e acute: no code
  dir.Write("bad\xFF.txt", "x");      // not UTF-8
  std::filesystem::create_symlink(dir.Native("Папка"), dir.Native("ссылка"));

  const std::vector<DirEntry> entries = ListDirectory(dir.Course(""));
  std::vector<std::string> names;
  std::vector<bool> folders;
  for (const DirEntry& e : entries) {
    names.push_back(e.name);
    folders.push_back(e.is_directory);
  }
  // Windows-1251 byte order: Latin before Cyrillic, capitals first.
  EXPECT_EQ(names, (std::vector<std::string>{"A.txt", "b.txt", W("Папка"), W("Файл.txt"), W("ссылка")}));
  EXPECT_EQ(folders, (std::vector<bool>{false, false, true, false, true}));

  EXPECT_TRUE(ListDirectory(dir.Course("нет")).empty());
  EXPECT_TRUE(ListDirectory(dir.Course("Файл.txt")).empty());
}

TEST(PathExecutableFolder, namesTheFolderOfThisTestWithTrailingSlash) {
  const std::string folder = ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  const auto exe = std::filesystem::read_symlink("/proc/self/exe");
  // The system's own bytes, whatever characters they hold.
  EXPECT_EQ(folder, exe.parent_path().string() + "/");
  EXPECT_TRUE(FileExists(folder + *FromUtf8(exe.filename().string())));
}

}  // namespace
}  // namespace tavrel::base
