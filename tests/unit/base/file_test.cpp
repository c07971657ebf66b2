#include "base/file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/cp1251.h"
#include "base/error.h"
#include "base/path.h"
#include "temp_dir.h"

namespace tavrel::base {
namespace {

using testing::TempDir;

// The text of the IoError an action throws, or "" when it throws none.
template <typename F>
std::string IoErrorOf(F&& action) {
  try {
    action();
  } catch (const IoError& e) {
    return e.what();
  }
  return "";
}

std::vector<std::string> Entries(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.Native())) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class FileRead : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(FileRead, wholeFile_returnsExactBytesThroughLooseName) {
  const std::string bytes("\0\xFF\r\n\x98 \xC0\xE0", 8);
  dir.MakeDir("Данные");
  dir.Write("Данные/Курс.DAT", bytes);
  EXPECT_EQ(ReadFile(dir.Course("данные\\курс.dat")), bytes);
  dir.Write("empty", "");
  EXPECT_EQ(ReadFile(dir.Course("empty")), "");
}

TEST_F(FileRead, largeFile_isReadCompletely) {
  std::string bytes(300000, 'x');
  for (std::size_t i = 0; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(i);
  dir.Write("big.bin", bytes);
  EXPECT_EQ(ReadFile(dir.Course("big.bin")), bytes);
}

TEST_F(FileRead, missingFile_throwsNamingIt) {
  const std::string path = dir.Course("нет\\файла.txt");
  const std::string message = IoErrorOf([&] { ReadFile(path); });
  EXPECT_NE(message.find(DisplayPath(path)), std::string::npos) << message;
  EXPECT_NE(message.find(W("Не удалось открыть файл")), std::string::npos) << message;
  EXPECT_NE(IoErrorOf([&] { ReadLines(path); }), "");
  EXPECT_NE(IoErrorOf([&] { ReadFilePrefix(path, 0); }), "");
}

TEST_F(FileRead, folderOrPipeInsteadOfFile_throwsWithoutBlocking) {
  dir.MakeDir("folder");
  ASSERT_EQ(::mkfifo(dir.Native("pipe").c_str(), 0644), 0);
  EXPECT_NE(IoErrorOf([&] { ReadFile(dir.Course("folder")); }), "");
  EXPECT_NE(IoErrorOf([&] { ReadFile(dir.Course("pipe")); }), "");
}

TEST_F(FileRead, prefix_needsEnoughBytes) {
  dir.Write("skin.dat", "0123456789");
  EXPECT_EQ(ReadFilePrefix(dir.Course("skin.dat"), 4), "0123");
  EXPECT_EQ(ReadFilePrefix(dir.Course("skin.dat"), 10), "0123456789");
  EXPECT_EQ(ReadFilePrefix(dir.Course("skin.dat"), 0), "");
  const std::string message = IoErrorOf([&] { ReadFilePrefix(dir.Course("skin.dat"), 11); });
  EXPECT_NE(message.find("11"), std::string::npos) << message;
  EXPECT_NE(message.find(DisplayPath(dir.Course("skin.dat"))), std::string::npos) << message;
}

TEST_F(FileRead, lines_splitAtEveryKindOfLineEnd) {
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\n\r", {"a", ""}},       // LF, then a lone CR
      {"a\r\r\nb", {"a", "", "b"}},
      {std::string("x\0y\n", 4), {std::string("x\0y", 3)}},
  };
  for (const Case& c : cases) {
    dir.Write("lines.txt", c.content);
    EXPECT_EQ(ReadLines(dir.Course("lines.txt")), c.lines) << ::testing::PrintToString(c.content);
  }
}

class FileWrite : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(FileWrite, newAndExistingTargets_getExactBytesAndNoTempFileStays) {
  const std::string target = dir.Course("fav.dat");
  WriteFileAtomic(target, "first");
  EXPECT_EQ(ReadFile(target), "first");
  WriteFileAtomic(target, std::string("\0second\r\n", 9));
  EXPECT_EQ(ReadFile(target), std::string("\0second\r\n", 9));
  WriteFileAtomic(target, "");
  EXPECT_EQ(ReadFile(target), "");
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"fav.dat"}));
}

TEST_F(FileWrite, targetOfOtherCase_isReplacedNotDuplicated) {
  dir.MakeDir("Data");
  dir.Write("Data/Tmp.HTML", "old");
  WriteFileAtomic(dir.Course("data\\tmp.html"), "new");
  EXPECT_EQ(ReadFile(dir.Course("Data/Tmp.HTML")), "new");
  EXPECT_EQ(ListDirectory(dir.Course("Data")).size(), 1u);
}

TEST_F(FileWrite, finalFile_isWorldReadableWhateverTheUmask) {
  const mode_t old_mask = ::umask(077);
  WriteFileAtomic(dir.Course("save.cfg"), "x");
  ::umask(old_mask);
  struct stat st;
  ASSERT_EQ(::stat(dir.Native("save.cfg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(FileWrite, missingFolder_throwsAndCreatesNothing) {
  const std::string target = dir.Course("нет\\fav.dat");
  const std::string message = IoErrorOf([&] { WriteFileAtomic(target, "x"); });
  EXPECT_NE(message.find(DisplayPath(target)), std::string::npos) << message;
  EXPECT_TRUE(Entries(dir).empty());
}

TEST_F(FileWrite, failedRename_keepsOldStateAndRemovesTempFile) {
  // A folder under the target name makes the final rename fail, even for root.
  dir.MakeDir("style.css");
  dir.Write("style.css/keep", "kept");
  EXPECT_NE(IoErrorOf([&] { WriteFileAtomic(dir.Course("style.css"), "new"); }), "");
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"style.css"}));
  EXPECT_EQ(ReadFile(dir.Course("style.css\\keep")), "kept");
}

TEST_F(FileWrite, readOnlyFolder_keepsOldContent) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  dir.MakeDir("ro");
  dir.Write("ro/fav.dat", "old");
  ASSERT_EQ(::chmod(dir.Native("ro").c_str(), 0555), 0);
  EXPECT_NE(IoErrorOf([&] { WriteFileAtomic(dir.Course("ro\\fav.dat"), "new"); }), "");
  ::chmod(dir.Native("ro").c_str(), 0755);
  EXPECT_EQ(ReadFile(dir.Course("ro\\fav.dat")), "old");
  EXPECT_EQ(ListDirectory(dir.Course("ro")).size(), 1u);
}

TEST_F(FileWrite, folderPath_isRefused) {
  EXPECT_NE(IoErrorOf([&] { WriteFileAtomic(dir.Course("") , "x"); }), "");
  EXPECT_TRUE(Entries(dir).empty());
}

TEST_F(FileWrite, copy_replacesTargetOrLeavesItWhenSourceIsMissing) {
  const std::string bytes("\x01\x02\0\xFF", 4);
  dir.Write("Source.BIN", bytes);
  dir.Write("target.bin", "old");
  CopyFileAtomic(dir.Course("source.bin"), dir.Course("target.bin"));
  EXPECT_EQ(ReadFile(dir.Course("target.bin")), bytes);

  const std::string message =
      IoErrorOf([&] { CopyFileAtomic(dir.Course("absent.bin"), dir.Course("target.bin")); });
  EXPECT_NE(message.find(DisplayPath(dir.Course("absent.bin"))), std::string::npos) << message;
  EXPECT_EQ(ReadFile(dir.Course("target.bin")), bytes);
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"Source.BIN", "target.bin"}));
}

}  // namespace
}  // namespace tavrel::base
