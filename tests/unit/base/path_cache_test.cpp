#include "base/path_cache.h"

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/cp1251.h"
#include "base/path.h"
#include "temp_dir.h"

namespace tavrel::base {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

// A tree where a whole-path look-up and the look-up folder by folder part
// ways: folders of the same name in two letter cases, a name that matches in
// one of them only, a file in a folder's place, links inside and out of it.
class PathCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"data/Lessons/sub", "data/lessons", "data/A", "data/a", "data/Уроки", "outside"}) {
      dir.MakeDir(folder);
    }
    for (const char* file :
         {"data/Lessons/One.html", "data/lessons/two.html", "data/A/x.html", "data/a/X.html",
          "data/Уроки/Урок.HTML", "data/pic.png", "outside/secret.html", "data/a.txt", "data/A.TXT"}) {
      dir.Write(file, "x");
    }
    fs::create_symlink(dir.Native("outside"), dir.Native("data/out"));
    fs::create_symlink(dir.Native("data/Lessons/sub"), dir.Native("data/Inner"));
    fs::create_symlink(dir.Native("data/nothing"), dir.Native("data/broken.html"));
  }
  TempDir dir;
};

TEST_F(PathCacheTest, everyNameResolvesAsNativePathDoes_freshOrFromAWarmCache) {
  const std::string asked[] = {
      "data\\LESSONS\\two.html",  // the first folder in name order has no two.html
      "data\\lessons\\TWO.html",
      "data\\a\\x.html",  // the exact folder, then the file in any case
      "data\\A\\X.html",
      "data\\уроки\\урок.html",
      "data\\gone\\..\\pic.png",   // ".." below a missing folder
      "data\\pic.png\\..\\a.txt",  // ".." below a file
      "data\\out\\..\\data\\pic.png",
      "data\\OUT\\SECRET.HTML",
      "data\\inner\\..\\One.html",
      "data\\Inner\\..\\..\\pic.png",
      "data\\broken.html",
      "data\\BROKEN.HTML",
      "data\\a.Txt",
      "data\\\\.\\A.txt",
      "data\\lessons\\",
      "data\\pic.png\\",
      "DATA/Lessons/one.html",
      "data\\\xD3\xF0\xEE\xEA\xE8",  // Windows-1251 "Уроки"
      "data\\\xD0\xA3",              // UTF-8 bytes, no entry of either form
      std::string("data\\a\0b.txt", 12),
      "..\\data\\a.txt",
      "data\\..\\..",
      "",
  };
  PathCache warm;
  for (int round = 0; round < 2; ++round) {
    for (const std::string& name : asked) {
      const std::string path = dir.Course() + name;
      PathCache fresh;
      EXPECT_EQ(fresh.NativePath(path), NativePath(path)) << name;
      EXPECT_EQ(warm.NativePath(path), NativePath(path)) << name << " round " << round;
    }
  }
}

TEST_F(PathCacheTest, kindBelow_answersOnlyWhatTheListingsShow) {
  struct Case {
    const char* native;  // below the course
    std::optional<EntryKind> kind;
  };
  const Case cases[] = {
      {"data/Lessons/One.html", EntryKind::File},
      {"data/Lessons", EntryKind::Folder},
      {"data/Lessons/none.html", EntryKind::Missing},
      {"data/pic.png/x", EntryKind::Missing},  // a file where a folder should be
      {"data/out/secret.html", std::nullopt},  // through a link
      {"data/broken.html", std::nullopt},
      {"data/Lessons/../pic.png", std::nullopt},
      {"data/Lessons/", std::nullopt},
      {"", std::nullopt},
  };
  PathCache cache;
  for (const Case& c : cases) {
    EXPECT_EQ(cache.KindBelow(dir.Native(), dir.Native(c.native)), c.kind) << c.native;
  }
  EXPECT_EQ(cache.KindBelow(dir.Native("data"), dir.Native("outside/secret.html")), std::nullopt);
}

// Random trees of names that differ in letter case only, with links and
// files in folders' places, asked random names with "." and "..".
TEST(PathCacheRandom, randomTreesAndNames_sameAsNativePath) {
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  // Windows-1251: "б" and "Б" beside ASCII.
  const char* const names[] = {"a", "A", "b", "\xE1", "\xC1", "a.htm", "A.HTM"};
  const char* const parts[] = {"a", "A", "b", "\xE1", "\xC1", "a.htm", "A.HTM", "B", ".", ".."};
  for (int tree = 0; tree < 20; ++tree) {
    TempDir dir;
    std::vector<std::string> folders = {""};
    for (int i = 0; i < 30; ++i) {
      const std::string& parent = folders[random() % folders.size()];
      const std::string name = ToUtf8(names[random() % std::size(names)]);
      const std::string path = parent.empty() ? name : parent + "/" + name;
      if (fs::exists(dir.Native(path)) || fs::is_symlink(dir.Native(path))) continue;
      switch (random() % 4) {
        case 0:
          dir.Write(path, "x");
          break;
        case 1:
          fs::create_symlink(dir.Native(folders[random() % folders.size()]), dir.Native(path));
          break;
        default:
          dir.MakeDir(path);
          folders.push_back(path);
      }
    }
    PathCache cache;
    for (int i = 0; i < 200; ++i) {
      std::string asked = dir.Course();
      const int length = 1 + static_cast<int>(random() % 5);
      for (int k = 0; k < length; ++k) asked += std::string(k ? "\\" : "") + parts[random() % std::size(parts)];
      ASSERT_EQ(cache.NativePath(asked), NativePath(asked)) << asked << " (seed " << seed << ")";
    }
  }
}

TEST_F(PathCacheTest, sharedBetweenThreads_sameAnswers) {
  PathCache cache;
  const std::string asked = dir.Course() + "data\\lessons\\TWO.html";
  const std::string expected = NativePath(asked);
  std::vector<std::thread> threads;
  std::vector<std::string> got(8);
  for (std::size_t t = 0; t < got.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 100; ++i) got[t] = cache.NativePath(asked);
    });
  }
  for (std::thread& t : threads) t.join();
  for (const std::string& g : got) EXPECT_EQ(g, expected);
}

}  // namespace
}  // namespace tavrel::base
