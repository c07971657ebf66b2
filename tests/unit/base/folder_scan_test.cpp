#include "base/folder_scan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace tavrel::base {
namespace {

using testing::TempDir;

// Where the read stops for each kind of entry, and that a failure leaves no
// bytes of an earlier read behind.
TEST(ReadNativeFile, eachEntryKind_readWholeOrRefusedAtItsStep) {
  TempDir dir;
  dir.Write("page.html", "line one\r\nline two");
  dir.Write("empty.html", "");
  dir.MakeDir("folder.html");
  ASSERT_EQ(::symlink("page.html", dir.Native("link.html").c_str()), 0);
  ASSERT_EQ(::symlink("absent.html", dir.Native("dangling.html").c_str()), 0);
  ASSERT_EQ(::symlink("loop.html", dir.Native("loop.html").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/null", dir.Native("device.html").c_str()), 0);
  struct Case {
    const char* name;
    ReadStep step;
    int error;
    const char* bytes;
  };
  const Case cases[] = {
      {"page.html", ReadStep::Done, 0, "line one\r\nline two"},
      {"empty.html", ReadStep::Done, 0, ""},
      {"link.html", ReadStep::Done, 0, "line one\r\nline two"},
      {"absent.html", ReadStep::Open, ENOENT, ""},
      {"dangling.html", ReadStep::Open, ENOENT, ""},
      {"loop.html", ReadStep::Open, ELOOP, ""},
      {"folder.html", ReadStep::NotRegular, EISDIR, ""},
      {"device.html", ReadStep::NotRegular, EINVAL, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = "left from the page before";
    const ReadOutcome outcome = ReadNativeFileSteps(dir.Native(c.name), bytes);
    EXPECT_EQ(outcome.step, c.step);
    EXPECT_EQ(outcome.error, c.error) << std::strerror(outcome.error);
    EXPECT_EQ(bytes, c.bytes);
    std::string again = "left";
    EXPECT_EQ(ReadNativeFile(dir.Native(c.name), again), c.error);
  }
}

// Opened for reading without a writer, a FIFO would block the read for good.
TEST(ReadNativeFile, fifoWithoutWriter_refusedWithoutBlocking) {
  TempDir dir;
  const std::string fifo = dir.Native("page.html");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  auto read = std::async(std::launch::async, [&fifo] {
    std::string bytes;
    return ReadNativeFileSteps(fifo, bytes);
  });
  if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    // A writer lets the blocked open return, so that the test can end.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    read.wait();
    if (writer >= 0) ::close(writer);
    FAIL() << "the read blocked on the FIFO";
  }
  const ReadOutcome outcome = read.get();
  EXPECT_EQ(outcome.step, ReadStep::NotRegular);
  EXPECT_EQ(outcome.error, EINVAL);
}

// Files whose size the system does not tell beforehand: one that holds more
// than its size says is read to its end, and one whose read fails says so.
TEST(ReadNativeFile, sizeNotToldBeforehand_readToTheEnd_failingReadIsTheReadStep) {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(expected.empty());
  std::string bytes;
  EXPECT_EQ(ReadNativeFileSteps("/proc/self/mem", bytes).step, ReadStep::Read);
  EXPECT_EQ(bytes, "");
  const ReadOutcome outcome = ReadNativeFileSteps("/proc/self/cmdline", bytes);
  EXPECT_EQ(outcome.step, ReadStep::Done);
  EXPECT_EQ(bytes, expected);
}

// A link that leads nowhere, whether to an absent name or round in a loop,
// is Missing: the search fails on it as on any name it cannot read.
TEST(TargetKind, linksFollowedToWhatTheyLeadTo) {
  TempDir dir;
  dir.Write("file", "x");
  dir.MakeDir("folder");
  ASSERT_EQ(::mkfifo(dir.Native("pipe").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("file", dir.Native("to_file").c_str()), 0);
  ASSERT_EQ(::symlink("folder", dir.Native("to_folder").c_str()), 0);
  ASSERT_EQ(::symlink("pipe", dir.Native("to_pipe").c_str()), 0);
  ASSERT_EQ(::symlink("absent", dir.Native("dangling").c_str()), 0);
  ASSERT_EQ(::symlink("loop", dir.Native("loop").c_str()), 0);
  struct Case {
    const char* name;
    EntryKind kind;
  };
  const Case cases[] = {
      {"file", EntryKind::File},        {"to_file", EntryKind::File},     {"folder", EntryKind::Folder},
      {"to_folder", EntryKind::Folder}, {"pipe", EntryKind::Other},       {"to_pipe", EntryKind::Other},
      {"absent", EntryKind::Missing},   {"dangling", EntryKind::Missing}, {"loop", EntryKind::Missing},
  };
  for (const Case& c : cases) EXPECT_EQ(TargetKind(dir.Native(c.name)), c.kind) << c.name;
}

}  // namespace
}  // namespace tavrel::base
