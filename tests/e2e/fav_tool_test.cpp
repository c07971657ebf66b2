// tavrel-tool fav list on fav.dat files written byte by byte.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "tool_runner.h"

namespace tavrel::e2e {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kHeader = 183;
constexpr std::size_t kRecord = 533;
constexpr std::size_t kFile = 54016;

void PutString(std::string& file, std::size_t at, const std::string& text) {
  file[at] = static_cast<char>(text.size());
  file.replace(at + 1, text.size(), text);
}

class FavToolTest : public ::testing::Test {
 protected:
  FavToolTest() : dir_(fs::temp_directory_path() / ("fav_tool_" + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
  }
  ~FavToolTest() override { fs::remove_all(dir_); }

  std::string Write(const std::string& bytes) {
    const fs::path path = dir_ / "fav.dat";
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  void Record(std::string& file, std::size_t k, const std::string& path, const std::string& added,
              const std::string& title, char video) {
    const std::size_t r = kHeader + k * kRecord;
    PutString(file, r, path);
    PutString(file, r + 256, added);
    PutString(file, r + 276, title);
    file[r + 532] = video;
  }

  fs::path dir_;
};

TEST_F(FavToolTest, list_printsTheStyleThenEveryOccupiedRecordInUtf8) {
  std::string file(kFile, '\0');
  file[4] = 2;
  // "Урок" in Windows-1251, a title with a TAB in it, a hole at record 1.
  Record(file, 0, "\xd3\xf0\xee\xea\\a.html", "24.12.2026 14:05:33", "Present Simple", 0);
  Record(file, 2, "video\\clip.avi", "24.12.2026 14:06:00", "a\tb", 1);
  const RunResult r = RunTool({"fav", "list", Write(file)});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out,
            "style\t2\n"
            "0\tУрок\\a.html\t24.12.2026 14:05:33\tPresent Simple\t0\n"
            "2\tvideo\\clip.avi\t24.12.2026 14:06:00\ta\\x09b\t1\n");
}

TEST_F(FavToolTest, emptyStore_printsTheStyleAlone) {
  const RunResult r = RunTool({"fav", "list", Write(std::string(kFile, '\0'))});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "style\t0\n");
}

TEST_F(FavToolTest, shortOrMissingFile_isAClearErrorWithExitCode1) {
  for (const std::size_t size : {std::size_t{0}, kFile - 1}) {
    SCOPED_TRACE(size);
    const RunResult r = RunTool({"fav", "list", Write(std::string(size, '\0'))});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("is " + std::to_string(size) + " bytes long; a favourites file has at least 54016 bytes"),
              std::string::npos)
        << r.err;
  }
  const RunResult missing = RunTool({"fav", "list", (dir_ / "none.dat").string()});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("none.dat"), std::string::npos) << missing.err;
  EXPECT_EQ(RunTool({"fav", "list"}).exit_code, 2);
  EXPECT_EQ(RunTool({"fav", "show", "x"}).exit_code, 2);
}

// What the program loads: the first 54016 bytes of a longer file, from a
// folder whose name Windows-1251 cannot hold.
TEST_F(FavToolTest, longerFileInAnyFolder_listedAsTheProgramLoadsIt) {
  std::string file(60000, '\0');
  Record(file, 0, "a.html", "24.12.2026 14:05:33", "A", 0);
  file[kFile] = 7;  // past the block: ignored
  fs::create_directories(dir_ / "用户");
  const fs::path path = dir_ / "用户" / "fav.dat";
  std::ofstream(path, std::ios::binary) << file;
  const RunResult r = RunTool({"fav", "list", path.string()});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "style\t0\n0\ta.html\t24.12.2026 14:05:33\tA\t0\n");
}

}  // namespace
}  // namespace tavrel::e2e
