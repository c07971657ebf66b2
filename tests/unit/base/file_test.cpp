#include "base/file.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
      {"a\n\r", {"a", ""}},  // LF, then a lone CR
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

TEST_F(FileWrite, modes_newFileFollowsTheUmask_replacedFileKeepsItsOwn) {
  struct Case {
    mode_t umask;
    mode_t old_mode;  // 0: no file before
    mode_t expected;
  };
  const Case cases[] = {
      {022, 0, 0644},    {077, 0, 0600},    {0, 0, 0666},      {027, 0, 0640},
      {022, 0600, 0600}, {077, 0664, 0664}, {022, 0444, 0444}, {0, 0640, 0640},
  };
  for (const Case& c : cases) {
    const std::string name = "save.cfg";
    std::filesystem::remove(dir.Native(name));
    if (c.old_mode != 0) {
      dir.Write(name, "old");
      ASSERT_EQ(::chmod(dir.Native(name).c_str(), c.old_mode), 0);
    }
    const mode_t old_mask = ::umask(c.umask);
    WriteFileAtomic(dir.Course(name), "x");
    ::umask(old_mask);
    struct stat st;
    ASSERT_EQ(::stat(dir.Native(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.expected) << "umask " << std::oct << c.umask << ", old mode " << c.old_mode;
    EXPECT_EQ(ReadFile(dir.Course(name)), "x");
  }
}

TEST_F(FileWrite, missingFolder_throwsBlamingTheFolderAndCreatesNothing) {
  const std::string target = dir.Course("нет\\fav.dat");
  try {
    WriteFileAtomic(target, "x");
    FAIL() << "no error";
  } catch (const IoError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find(DisplayPath(target)), std::string::npos) << message;
    EXPECT_NE(message.find(W("папка не найдена")), std::string::npos) << ToUtf8(message);
    EXPECT_EQ(e.step(), IoStep::Write);
    EXPECT_TRUE(e.folder_missing());
    EXPECT_EQ(e.path(), target);
  }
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

// Runs the action in a child that meets file permissions as a learner
// does: root's overrides are dropped there, so the tests run as root too.
// The child's exit code: 0 when the action threw an IoError, 1 when it did
// not, 2 and up when the overrides could not be dropped.
template <typename F>
int ExitOfChildWithoutOverrides(F&& action) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, caps) != 0) ::_exit(2);
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
      caps[cap / 32].effective &= ~(1u << (cap % 32));
    }
    if (::syscall(SYS_capset, &header, caps) != 0) ::_exit(3);
    ::_exit(IoErrorOf(action).empty() ? 1 : 0);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(FileWrite, readOnlyFolder_keepsOldContent) {
  dir.MakeDir("ro");
  dir.Write("ro/fav.dat", "old");
  ASSERT_EQ(::chmod(dir.Native("ro").c_str(), 0555), 0);
  EXPECT_EQ(ExitOfChildWithoutOverrides([&] { WriteFileAtomic(dir.Course("ro\\fav.dat"), "new"); }), 0);
  ::chmod(dir.Native("ro").c_str(), 0755);
  EXPECT_EQ(ReadFile(dir.Course("ro\\fav.dat")), "old");
  EXPECT_EQ(ListDirectory(dir.Course("ro")).size(), 1u);
}

TEST_F(FileWrite, folderPath_isRefused) {
  EXPECT_NE(IoErrorOf([&] { WriteFileAtomic(dir.Course(""), "x"); }), "");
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

// Passes everything to the system, but can fail one call: the write after
// `fail_after` bytes (a disk that fills half-way), a sync or the rename.
class FailingCalls final : public WriteCalls {
 public:
  enum class Fail { Nothing, WriteHalfWay, Sync, Rename, ExchangeUnsupported };
  explicit FailingCalls(Fail fail, std::size_t fail_after = 0, int err = ENOSPC)
      : fail_(fail), fail_after_(fail_after), err_(err) {}

  ssize_t Write(int fd, const char* data, std::size_t size) override {
    if (fail_ == Fail::WriteHalfWay) {
      if (written_ >= fail_after_) {
        errno = err_;
        return -1;
      }
      size = std::min(size, fail_after_ - written_);
    }
    const ssize_t n = WriteCalls::Write(fd, data, size);
    if (n > 0) written_ += static_cast<std::size_t>(n);
    return n;
  }
  int Sync(int fd) override {
    struct stat st;
    ::fstat(fd, &st);
    syncs.push_back(S_ISDIR(st.st_mode) ? "folder" : "file");
    if (fail_ == Fail::Sync) {
      errno = EIO;
      return -1;
    }
    return WriteCalls::Sync(fd);
  }
  int Rename(const char* from, const char* to) override {
    if (fail_ == Fail::Rename) {
      errno = EXDEV;
      return -1;
    }
    return WriteCalls::Rename(from, to);
  }
  int Exchange(const char* from, const char* to) override {
    ++exchanges;
    if (fail_ == Fail::Rename || fail_ == Fail::ExchangeUnsupported) {
      errno = fail_ == Fail::Rename ? EXDEV : EINVAL;
      return -1;
    }
    return WriteCalls::Exchange(from, to);
  }

  std::vector<std::string> syncs;
  int exchanges = 0;

 private:
  Fail fail_;
  std::size_t fail_after_;
  int err_;
  std::size_t written_ = 0;
};

TEST_F(FileWrite, failureAtAnyStep_keepsTheOldFileWholeAndLeavesNoTempFile) {
  using Fail = FailingCalls::Fail;
  struct Case {
    const char* name;
    Fail fail;
    std::size_t after;
    int err;
    Durability durability;
  };
  const Case cases[] = {
      {"disk full half-way", Fail::WriteHalfWay, 27008, ENOSPC, Durability::Learner},
      {"disk full at once", Fail::WriteHalfWay, 0, ENOSPC, Durability::Learner},
      {"quota half-way, scratch", Fail::WriteHalfWay, 1000, EDQUOT, Durability::Scratch},
      {"i/o error in the sync", Fail::Sync, 0, EIO, Durability::Learner},
      {"rename refused", Fail::Rename, 0, EXDEV, Durability::Learner},
      {"rename refused, scratch", Fail::Rename, 0, EXDEV, Durability::Scratch},
  };
  const std::string old_bytes(54016, '\x11');
  const std::string new_bytes(54016, '\x22');
  for (const Case& c : cases) {
    dir.Write("fav.dat", old_bytes);
    FailingCalls calls(c.fail, c.after, c.err);
    try {
      WriteFileAtomic(dir.Course("fav.dat"), new_bytes, c.durability, calls);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const IoError& e) {
      EXPECT_EQ(e.step(), IoStep::Write) << c.name;
      EXPECT_EQ(e.error_number(), c.err) << c.name;
      EXPECT_NE(std::string(e.what()).find(DisplayPath(dir.Course("fav.dat"))), std::string::npos) << c.name;
    }
    EXPECT_EQ(ReadFile(dir.Course("fav.dat")), old_bytes) << c.name;
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"fav.dat"})) << c.name;
  }
  EXPECT_NE(ToUtf8(IoError(IoStep::Write, "x", ENOSPC).what()).find("нет места на диске"), std::string::npos);
}

TEST_F(FileWrite, learnerFilesAreSyncedWithTheirFolder_scratchPagesAreNot) {
  FailingCalls learner(FailingCalls::Fail::Nothing);
  WriteFileAtomic(dir.Course("save.cfg"), "1\r\n0\r\n", Durability::Learner, learner);
  EXPECT_EQ(learner.syncs, (std::vector<std::string>{"file", "folder"}));

  FailingCalls scratch(FailingCalls::Fail::Nothing);
  WriteFileAtomic(dir.Course("tmp.html"), "<html>", Durability::Scratch, scratch);
  EXPECT_TRUE(scratch.syncs.empty());
  EXPECT_EQ(ReadFile(dir.Course("tmp.html")), "<html>");
}

// Swapped into place, or renamed where the file system cannot swap: either
// way a reader that has the old page open keeps reading it whole, and only
// the target is left.
TEST_F(FileWrite, scratchPageOverAnOldOne_replacesItWhole) {
  for (const auto fail : {FailingCalls::Fail::Nothing, FailingCalls::Fail::ExchangeUnsupported}) {
    dir.Write("tmp.html", "OLD PAGE");
    const std::string native = NativePath(dir.Course("tmp.html"));
    ASSERT_EQ(::chmod(native.c_str(), 0640), 0);
    const int reader = ::open(native.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    FailingCalls calls(fail);
    WriteFileAtomic(dir.Course("tmp.html"), "<html>new", Durability::Scratch, calls);
    EXPECT_EQ(calls.exchanges, 1);
    EXPECT_EQ(ReadFile(dir.Course("tmp.html")), "<html>new");
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"tmp.html"}));
    struct stat st;
    ASSERT_EQ(::stat(native.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    char old[16] = {};
    EXPECT_EQ(::read(reader, old, sizeof old), 8);
    EXPECT_STREQ(old, "OLD PAGE");
    ::close(reader);
  }
}

TEST(FileTempNames, onlyOurOwnPatternIsRecognised) {
  struct Case {
    const char* name;
    bool ours;
  };
  const Case cases[] = {
      {".tmp.html.tavrel-a1B2c3", true},
      {".fav.dat.tavrel-ZZZZZZ", true},
      {".x.tavrel-000000", true},
      {".tmp.html.Ab12Cd", false},        // the older naming, or anyone's mkstemp
      {"tmp.html.tavrel-a1B2c3", false},  // not hidden
      {".tmp.html.tavrel-a1B2c", false},  // five letters
      {".tmp.html.tavrel-a1B2c34", false},
      {".tmp.html.tavrel-a1B2c_", false},
      {".tmp.html-tavrel-a1B2c3", false},
      {".tavrel-a1B2c3", false},  // no target name
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOurTempName(c.name), c.ours) << c.name;
}

class FileLeftovers : public ::testing::Test {
 protected:
  void SetUp() override { dir.MakeDir("data"); }
  TempDir dir;
};

TEST_F(FileLeftovers, staleTempFilesOfOurNaming_areRemoved_everythingElseKept) {
  dir.Write(".fav.dat.tavrel-Ab12Cd", "stale");
  dir.Write("data/.tmp.html.tavrel-Xy34Zw", std::string(100000, 'p'));
  dir.Write("data/.style.css.tavrel-000000", "");
  // Foreign or look-alike names, and our naming on something not a file.
  const std::vector<std::string> kept = {"data/.tmp.html.Ab12Cd",       "data/tmp.html.tavrel-Ab12Cd",
                                         "data/.tmp.html.tavrel-Ab12C", "data/page.html",
                                         ".save.cfg.tavrel_Ab12Cd",     "fav.dat"};
  for (const std::string& name : kept) dir.Write(name, "keep");
  dir.MakeDir("data/.dir.tavrel-Ab12Cd");
  ASSERT_EQ(::mkfifo(dir.Native("data/.pipe.tavrel-Ab12Cd").c_str(), 0644), 0);

  EXPECT_EQ(RemoveLeftoverTempFiles(dir.Course("")), 3u);
  for (const std::string& name : kept) {
    EXPECT_TRUE(std::filesystem::exists(dir.Native(name))) << name;
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir.Native("data/.dir.tavrel-Ab12Cd")));
  EXPECT_TRUE(std::filesystem::exists(dir.Native("data/.pipe.tavrel-Ab12Cd")));
  EXPECT_FALSE(std::filesystem::exists(dir.Native(".fav.dat.tavrel-Ab12Cd")));
  EXPECT_FALSE(std::filesystem::exists(dir.Native("data/.tmp.html.tavrel-Xy34Zw")));
  EXPECT_EQ(RemoveLeftoverTempFiles(dir.Course("")), 0u);
  EXPECT_EQ(RemoveLeftoverTempFilesIn(dir.Course("absent")), 0u);
}

TEST_F(FileLeftovers, tempFileAWriterHolds_isKept) {
  dir.Write("data/.fav.tmp.tavrel-Held01", "in use");
  const int fd = ::open(dir.Native("data/.fav.tmp.tavrel-Held01").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  EXPECT_EQ(RemoveLeftoverTempFiles(dir.Course("")), 0u);
  EXPECT_TRUE(std::filesystem::exists(dir.Native("data/.fav.tmp.tavrel-Held01")));
  ::close(fd);
  EXPECT_EQ(RemoveLeftoverTempFiles(dir.Course("")), 1u);
}

// A writer in a child process that stops half-way through a large write and
// tells the parent so through a pipe; it then waits for a byte on another
// pipe before it goes on.
class PausingCalls final : public WriteCalls {
 public:
  PausingCalls(std::size_t pause_at, int tell_fd, int wait_fd)
      : pause_at_(pause_at), tell_fd_(tell_fd), wait_fd_(wait_fd) {}
  ssize_t Write(int fd, const char* data, std::size_t size) override {
    size = std::min<std::size_t>(size, 65536);
    if (!paused_ && written_ >= pause_at_) {
      paused_ = true;
      char byte = 'w';
      if (::write(tell_fd_, &byte, 1) != 1) ::_exit(3);
      if (::read(wait_fd_, &byte, 1) != 1) ::_exit(4);
    }
    const ssize_t n = WriteCalls::Write(fd, data, size);
    if (n > 0) written_ += static_cast<std::size_t>(n);
    return n;
  }

 private:
  std::size_t pause_at_;
  int tell_fd_;
  int wait_fd_;
  std::size_t written_ = 0;
  bool paused_ = false;
};

// Forks a writer of `bytes` to `target` that pauses half-way; returns its pid
// once it has paused, and the fd that lets it go on.
pid_t StartPausedWriter(const std::string& target, const std::string& bytes, int& go_fd) {
  int tell[2];
  int go[2];
  if (::pipe(tell) != 0 || ::pipe(go) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(tell[0]);
    ::close(go[1]);
    PausingCalls calls(bytes.size() / 2, tell[1], go[0]);
    try {
      WriteFileAtomic(target, bytes, Durability::Learner, calls);
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }
  ::close(tell[1]);
  ::close(go[0]);
  char byte = 0;
  const bool paused = ::read(tell[0], &byte, 1) == 1;
  ::close(tell[0]);
  go_fd = go[1];
  return paused ? pid : -1;
}

std::vector<std::string> TempFilesIn(const std::string& native_folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(native_folder)) {
    if (IsOurTempName(e.path().filename().string())) names.push_back(e.path().filename().string());
  }
  return names;
}

TEST_F(FileLeftovers, writerKilledMidWrite_leavesTheOldFile_andItsTempFileIsRemovedAtTheNextStart) {
  const std::string old_bytes = "old favourites";
  const std::string new_bytes(32 << 20, 'n');
  dir.Write("fav.dat", old_bytes);
  dir.Write(".fav.dat.Ab12Cd", "foreign");
  int go = -1;
  const pid_t writer = StartPausedWriter(dir.Course("fav.dat"), new_bytes, go);
  ASSERT_GT(writer, 0);
  ASSERT_EQ(::kill(writer, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  ::close(go);
  EXPECT_TRUE(WIFSIGNALED(status));

  EXPECT_EQ(ReadFile(dir.Course("fav.dat")), old_bytes);
  ASSERT_EQ(TempFilesIn(dir.Native()).size(), 1u) << "the kill should leave the temporary file";
  EXPECT_EQ(RemoveLeftoverTempFiles(dir.Course("")), 1u);
  EXPECT_TRUE(TempFilesIn(dir.Native()).empty());
  EXPECT_EQ(ReadFile(dir.Course(".fav.dat.Ab12Cd")), "foreign");
  EXPECT_EQ(ReadFile(dir.Course("fav.dat")), old_bytes);
}

TEST_F(FileLeftovers, cleanupDuringALiveWrite_leavesTheWriterAlone) {
  const std::string new_bytes(8 << 20, 'n');
  dir.Write("data/tmp.html", "old page");
  int go = -1;
  const pid_t writer = StartPausedWriter(dir.Course("data\\tmp.html"), new_bytes, go);
  ASSERT_GT(writer, 0);
  EXPECT_EQ(RemoveLeftoverTempFiles(dir.Course("")), 0u);
  EXPECT_EQ(TempFilesIn(dir.Native("data")).size(), 1u);
  const char byte = 'g';
  ASSERT_EQ(::write(go, &byte, 1), 1);
  ::close(go);
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(dir.Course("data\\tmp.html")), new_bytes);
  EXPECT_TRUE(TempFilesIn(dir.Native("data")).empty());
}

TEST(FileKinds, whatStandsUnderANameIsToldWithoutOpeningIt) {
  TempDir dir;
  dir.Write("file", "x");
  dir.MakeDir("folder");
  ASSERT_EQ(::mkfifo(dir.Native("pipe").c_str(), 0644), 0);
  ASSERT_EQ(::symlink(dir.Native("file").c_str(), dir.Native("link").c_str()), 0);
  ASSERT_EQ(::symlink(dir.Native("absent").c_str(), dir.Native("dangling").c_str()), 0);
  EXPECT_EQ(KindOf(dir.Course("file")), FileKind::Regular);
  EXPECT_EQ(KindOf(dir.Course("FILE")), FileKind::Regular);
  EXPECT_EQ(KindOf(dir.Course("link")), FileKind::Regular);
  EXPECT_EQ(KindOf(dir.Course("folder")), FileKind::Directory);
  EXPECT_EQ(KindOf(dir.Course("pipe")), FileKind::Fifo);
  EXPECT_EQ(KindOf(dir.Course("absent")), FileKind::Missing);
  EXPECT_EQ(KindOf(dir.Course("dangling")), FileKind::Missing);
  EXPECT_EQ(KindOf("/dev/null"), FileKind::Device);
}

TEST(FileErrors, russianTextFromTheData_withLongPathsCut) {
  struct Case {
    IoStep step;
    int err;
    std::size_t size;
    const char* text;  // UTF-8
  };
  const Case cases[] = {
      {IoStep::Open, ENOENT, 0, "Не удалось открыть файл /c/fav.dat: файл не найден"},
      {IoStep::Read, EIO, 0, "Не удалось прочитать файл /c/fav.dat: ошибка ввода-вывода"},
      {IoStep::TooShort, 0, 54016, "Файл /c/fav.dat короче 54016 байт"},
      {IoStep::Write, ENOENT, 0, "Не удалось записать файл /c/fav.dat: папка не найдена"},
      {IoStep::Write, EROFS, 0, "Не удалось записать файл /c/fav.dat: диск только для чтения"},
      {IoStep::NotAFile, EISDIR, 0, "Не удалось открыть файл /c/fav.dat: это папка"},
      {IoStep::NotAFile, 0, 0, "Не удалось открыть файл /c/fav.dat: это не файл"},
      {IoStep::Write, EOWNERDEAD, 0, "Не удалось записать файл /c/fav.dat: системная ошибка 130"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToUtf8(IoError(c.step, "\\c\\fav.dat", c.err, c.size).what()), c.text);
  }

  const std::string long_path = "/" + std::string(5000, 'd') + "/fav.dat";
  const std::string message = IoErrorOf([&] { ReadFile(long_path); });
  EXPECT_LT(message.size(), 300u);
  EXPECT_NE(message.find("/fav.dat"), std::string::npos) << message;
}

}  // namespace
}  // namespace tavrel::base
