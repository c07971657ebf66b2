#include "base/url.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "base/cp1251.h"
#include "temp_dir.h"

namespace tavrel::base {
namespace {

using testing::TempDir;

TEST(DecodeUrlComponent, utf8EscapesBecomeCodePageBytesAndTheRestKeepsItsEscapes) {
  struct Case {
    const char* encoded;
    const char* decoded;  // UTF-8 of the Windows-1251 result
  } cases[] = {
      {"/data/%D0%BF%D1%80%D0%B8.html", "/data/при.html"},
      {"%D0%81%D1%91", "Ёё"},
      {"a%20b%2Fc%5Cd", "a b/c\\d"},
      {"..%5c..%5cetc%5cpasswd", "..\\..\\etc\\passwd"},
      {"x%3Fy%23z%00", "x%3Fy%23z%00"},  // would read as a query, a fragment, an end
      {"%E4%B8%AD", "%E4%B8%AD"},        // no Windows-1251 form
      {"%C0%AF%FF%D0", "%C0%AF%FF%D0"},  // no UTF-8
      {"%D0%", "%D0%"},                  // cut short
      {"%D0%BF%D0", "п%D0"},
      {"%zz%4", "%zz%4"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUrlComponent(c.encoded), W(c.decoded)) << c.encoded;
}

TEST(FileUrlPath, decodesEveryEscapeToItsByteAndRefusesNul) {
  EXPECT_EQ(FileUrlPath("/c/data/%D0%BF.html"), std::optional<std::string>("/c/data/\xD0\xBF.html"));
  EXPECT_EQ(FileUrlPath("/c/..%2F..%2Fetc%2fpasswd"), std::optional<std::string>("/c/../../etc/passwd"));
  EXPECT_EQ(FileUrlPath("/a%3Fb%23c"), std::optional<std::string>("/a?b#c"));
  EXPECT_EQ(FileUrlPath("/a%00.html"), std::nullopt);
  EXPECT_EQ(FileUrlPath("relative.html"), std::nullopt);
  EXPECT_EQ(FileUrlPath(""), std::nullopt);
}

TEST(PageMayLoad, filesOfTheCourseAndDataOfThePageOnly) {
  TempDir dir;
  dir.MakeDir("course/data/Папка");
  dir.MakeDir("outside");
  dir.Write("course/data/Папка/текст.txt", "x");
  dir.Write("course/data/a.html", "x");
  dir.Write("outside/secret.txt", "x");
  std::filesystem::create_symlink(dir.Native("outside/secret.txt"), dir.Native("course/data/out.txt"));
  std::filesystem::create_symlink(dir.Native("outside"), dir.Native("course/data/outdir"));
  std::filesystem::create_symlink("a.html", dir.Native("course/data/in.html"));
  ASSERT_EQ(::mkfifo(dir.Native("course/data/fifo.html").c_str(), 0644), 0);
  const FolderBounds course(dir.Course("course") + "\\");
  const std::string root = dir.Native("course");
  const std::string away = dir.Native("outside");

  struct Case {
    std::string scheme, host, path;
    bool allowed;
  } cases[] = {
      {"file", "", root + "/data/a.html", true},
      {"FILE", "localhost", root + "/data/a.html", true},
      {"file", "", root + "/data/%D0%9F%D0%B0%D0%BF%D0%BA%D0%B0/%D1%82%D0%B5%D0%BA%D1%81%D1%82.txt", true},
      {"file", "", root + "/data/in.html", true},
      {"file", "", root + "/data/A.HTML", false},  // the engine opens names as they are spelt
      {"file", "", root + "/data/out.txt", false},
      {"file", "", root + "/data/outdir/secret.txt", false},
      {"file", "", root + "/data/..%2F..%2Foutside%2Fsecret.txt", false},
      {"file", "", root + "/data/%2E%2E/%2E%2E/outside/secret.txt", false},
      {"file", "", away + "/secret.txt", false},
      {"file", "", "/etc/passwd", false},
      {"file", "", root + "/data/a.html%00", false},
      {"file", "", root + "/data/missing.html", false},
      {"file", "", root + "/data/fifo.html", false},
      {"file", "", root + "/data", false},
      {"file", "server", root + "/data/a.html", false},
      {"data", "", "text/plain,hello", true},
      {"blob", "", "file:///x/4d3c", true},
      {"about", "", "blank", true},
      {"http", "127.0.0.1", "/", false},
      {"https", "example.org", "/", false},
      {"ws", "127.0.0.1", "/", false},
      {"wss", "localhost", "/", false},
      {"ftp", "127.0.0.1", "/", false},
      {"filesystem", "", "file:///temporary/x", false},
      {"chrome", "gpu", "/", false},
      {"", "", root + "/data/a.html", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PageMayLoad(course, c.scheme, c.host, c.path), c.allowed) << c.scheme << "://" << c.host << c.path;
  }
  // A course folder that is not there holds nothing.
  EXPECT_FALSE(PageMayLoad(FolderBounds(dir.Course("none") + "\\"), "file", "", root + "/data/a.html"));
}

}  // namespace
}  // namespace tavrel::base
