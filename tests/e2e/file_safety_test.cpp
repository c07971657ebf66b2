// What the author's tool does with files that are not what they should be,
// and with its own writes when it is killed or the disk is full: the old file
// or the new one, whole, and nothing left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tool_runner.h"

namespace tavrel::e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class FileSafetyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavrel-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& relative = "") const {
    return relative.empty() ? dir_.string() : (dir_ / relative).string();
  }
  void Write(const std::string& relative, const std::string& bytes) const {
    fs::create_directories((dir_ / relative).parent_path());
    std::ofstream(dir_ / relative, std::ios::binary) << bytes;
  }
  // In one read: the kill loop reads megabytes hundreds of times.
  std::string Read(const std::string& relative) const {
    std::ifstream in(dir_ / relative, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
  }

  fs::path dir_;
};

// The tool's temporary files: "." + name + ".tavrel-" + six letters or digits.
std::vector<std::string> OurTempFiles(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.size() > 15 && name[0] == '.' && name.compare(name.size() - 14, 8, ".tavrel-") == 0) {
      names.push_back(name);
    }
  }
  return names;
}

bool HasCyrillic(const std::string& utf8) {
  return utf8.find("\xD0") != std::string::npos || utf8.find("\xD1") != std::string::npos;
}

TEST_F(FileSafetyTest, inputThatIsNoFile_isNamedForWhatItIs_withoutBlocking) {
  fs::create_directory(dir_ / "save.cfg");
  ASSERT_EQ(::mkfifo(Path("settings.cfg").c_str(), 0644), 0);
  struct Case {
    std::vector<std::string> args;
    std::string said;
  };
  const Case cases[] = {
      {{"cfg", "decode", Path("save.cfg")}, Path("save.cfg") + ": is a directory, not a file"},
      {{"cfg", "decode", Path("settings.cfg")}, Path("settings.cfg") + ": is a FIFO (named pipe), not a file"},
      {{"text", "encode", Path("settings.cfg"), Path("out.txt")}, "is a FIFO"},
      {{"text", "encode", Path("absent.txt"), Path("out.txt")}, Path("absent.txt") + ": no such file"},
      {{"cfg", "decode", "/dev/null"}, "/dev/null: is a device, not a file"},
  };
  for (const Case& c : cases) {
    const RunResult r = RunTool(c.args);
    EXPECT_EQ(r.exit_code, 1) << c.said;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(dir_ / "out.txt"));
}

TEST_F(FileSafetyTest, writeFailures_areEnglishAndSayWhatIsMissing) {
  Write("in.txt", "a=1\n");
  Write("file", "x");
  fs::create_directory(dir_ / "folder");
  struct Case {
    std::string out;
    std::string said;
  };
  const Case cases[] = {
      {Path("no/such/dir/out.txt"),
       "cannot write " + Path("no/such/dir/out.txt") + ": the folder " + Path("no") + " does not exist"},
      {Path("folder/absent/out.txt"), "the folder " + Path("folder/absent") + " does not exist"},
      {Path("file/out.txt"), Path("file") + " is not a folder"},
      {Path("folder"), Path("folder") + ": is a directory, not a file; nothing written"},
  };
  for (const Case& c : cases) {
    const RunResult r = RunTool({"text", "encode", Path("in.txt"), c.out});
    EXPECT_EQ(r.exit_code, 1) << c.out;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_FALSE(HasCyrillic(r.err)) << r.err;
  }
  if (::geteuid() != 0) {
    fs::create_directory(dir_ / "ro");
    fs::permissions(dir_ / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    const RunResult r = RunTool({"text", "encode", Path("in.txt"), Path("ro/out.txt")});
    EXPECT_NE(r.err.find("cannot write " + Path("ro/out.txt") + ": permission denied"), std::string::npos)
        << r.err;
    fs::permissions(dir_ / "ro", fs::perms::owner_all);
  }
}

TEST_F(FileSafetyTest, prepareOfACourseFolderWithDots_printsTheNormalisedPath) {
  Write("data/page.html", "<? template_top=; template_bot=; title=x; ?>text\r\n");
  for (const std::string& course : {Path() + "/.", Path() + "/data/..", Path() + "/./data/../"}) {
    const RunResult r = RunTool({"prepare", course, "page.html"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, Path("data/tmp.html") + "\n") << course;
  }
}

TEST_F(FileSafetyTest, longInputInMessages_isCut) {
  const std::string command(100000, 'z');
  const RunResult r = RunTool({command});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_LT(r.err.find('\n'), 200u) << r.err.substr(0, 300);
  const RunResult missing = RunTool({"text", "encode", Path(std::string(3000, 'm')), Path("out")});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_LT(missing.err.size(), 300u) << missing.err.substr(0, 400);
}

TEST_F(FileSafetyTest, beforeItWrites_theToolRemovesOnlyItsOwnLeftovers) {
  Write("in.txt", "a=1\n");
  Write("out/.out.txt.tavrel-Ab12Cd", std::string(1 << 20, 'x'));  // a killed run's
  Write("out/.settings.cfg.tavrel-Zz99Yy", "another target's, same folder");
  const std::vector<std::string> foreign = {"out/.out.txt.Ab12Cd", "out/out.txt.tavrel-Ab12Cd",
                                            "out/.out.txt.tavrel-Ab12C", "out/notes.txt"};
  for (const std::string& name : foreign) Write(name, "keep");
  const RunResult r = RunTool({"text", "encode", Path("in.txt"), Path("out/out.txt")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(OurTempFiles(dir_ / "out").empty());
  for (const std::string& name : foreign) EXPECT_EQ(Read(name), "keep") << name;
  EXPECT_EQ(Read("out/out.txt"), "a=1\n");
}

// The text of n lines of one letter, different lengths so that a mix or a
// cut shows.
std::string Lines(char letter, std::size_t lines, std::size_t width) {
  std::string line(width, letter);
  line += '\n';
  std::string out;
  out.reserve(lines * line.size());
  for (std::size_t i = 0; i < lines; ++i) out += line;
  return out;
}

// Bytes that differ from one position to the next, so a mix or a cut shows.
std::string Noise(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(random());
  return out;
}

TEST_F(FileSafetyTest, writerKilledAtRandomMoments_alwaysLeavesTheOldOrTheNewFileWhole) {
  // skin pack: little work besides writing a few megabytes, so most kills
  // fall into the write.
  Write("a/blob.dat", Noise(6 << 20, 1));
  Write("b/blob.dat", Noise(4 << 20, 2));
  Write("out/.skin.dll.Qq11Ww", "foreign");
  const std::string target = Path("out/skin.dll");
  auto pack = [&](int which) { return std::vector<std::string>{"skin", "pack", Path(which ? "b" : "a"), target}; };
  std::string versions[2];
  for (int which : {1, 0}) {
    ASSERT_EQ(RunTool(pack(which)).exit_code, 0);
    versions[which] = Read("out/skin.dll");
  }

  // How long an undisturbed run takes, so the kills fall before, during and
  // after the write.
  std::vector<double> runs;
  for (int i = 0; i < 5; ++i) {
    const auto start = Clock::now();
    ASSERT_EQ(RunTool(pack(i % 2)).exit_code, 0);
    runs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::sort(runs.begin(), runs.end());
  const double median_us = runs[2];

  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> moment(0.0, median_us);
  constexpr int kKills = 300;
  int killed = 0;
  int left_temp = 0;
  for (int i = 0; i < kKills; ++i) {
    const int pid = StartTool(pack(i % 2));
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(moment(random))));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFSIGNALED(status)) ++killed;

    const std::string now = Read("out/skin.dll");
    ASSERT_TRUE(now == versions[0] || now == versions[1])
        << "kill " << i << " (seed " << seed << ") left " << now.size() << " bytes";
    const std::size_t temps = OurTempFiles(dir_ / "out").size();
    if (temps > 0) ++left_temp;
    // Each run clears what the runs before left; one killed before its
    // clean-up lets them stand a little longer, but they never pile up.
    ASSERT_LE(temps, 3u) << "leftovers pile up (seed " << seed << ")";
  }
  ASSERT_EQ(RunTool(pack(0)).exit_code, 0);
  EXPECT_EQ(Read("out/skin.dll"), versions[0]);
  EXPECT_TRUE(OurTempFiles(dir_ / "out").empty());
  EXPECT_EQ(Read("out/.skin.dll.Qq11Ww"), "foreign");
  std::cout << "kills " << kKills << ", ended by the kill " << killed << ", a temporary file seen after "
            << left_temp << "; undisturbed run " << median_us / 1000 << " ms; seed " << seed << "\n";
  EXPECT_GT(killed, kKills / 4) << "the kills came too late to test anything";
  EXPECT_GT(left_temp, 0) << "no kill fell inside a write";
}

// A small tmpfs that the test fills. Needs the right to mount (root here);
// otherwise the test is skipped with the reason.
class FullDiskTest : public FileSafetyTest {
 protected:
  void SetUp() override {
    FileSafetyTest::SetUp();
    fs::create_directory(dir_ / "disk");
    if (::mount("tavrel-test", Path("disk").c_str(), "tmpfs", 0, "size=1m,mode=0755") != 0) {
      GTEST_SKIP() << "cannot mount a 1 MB tmpfs (" << std::strerror(errno)
                   << "); a full disk needs a file system of our own, which needs root";
    }
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) ::umount2(Path("disk").c_str(), MNT_DETACH);
    FileSafetyTest::TearDown();
  }
  bool mounted_ = false;
};

TEST_F(FullDiskTest, learnerFileOnAFullDisk_reportsTheErrorAndKeepsTheOldFile) {
  const std::string old_text = Lines('o', 4000, 60);  // 244 KB
  Write("disk/out.txt", old_text);
  Write("big.txt", Lines('n', 16000, 60));  // 976 KB: no room beside the old one
  const RunResult r = RunTool({"text", "encode", Path("big.txt"), Path("disk/out.txt")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("cannot write " + Path("disk/out.txt") + ": no space left on device"), std::string::npos)
      << r.err;
  EXPECT_EQ(Read("disk/out.txt"), old_text);
  EXPECT_TRUE(OurTempFiles(dir_ / "disk").empty());

  // Room again: the same write goes through.
  Write("big.txt", Lines('n', 1000, 60));
  EXPECT_EQ(RunTool({"text", "encode", Path("big.txt"), Path("disk/out.txt")}).exit_code, 0);
  EXPECT_EQ(Read("disk/out.txt"), Lines('n', 1000, 60));
}

TEST_F(FullDiskTest, scratchPageOnAFullDisk_reportsTheErrorAndKeepsTheOldPage) {
  Write("disk/data/page.html", "<? template_top=; template_bot=; title=x; ?>" + Lines('p', 9000, 60));
  Write("disk/data/tmp.html", "the page shown before");
  const RunResult r = RunTool({"prepare", Path("disk"), "page.html"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("cannot write " + Path("disk/data/tmp.html") + ": no space left on device"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(HasCyrillic(r.err)) << r.err;
  EXPECT_EQ(Read("disk/data/tmp.html"), "the page shown before");
  EXPECT_TRUE(OurTempFiles(dir_ / "disk/data").empty());
}

}  // namespace
}  // namespace tavrel::e2e
