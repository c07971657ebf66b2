// The built program on copies of the demo course whose skin claims far more
// memory than it holds: run-length bitmaps of a kilobyte that decode to
// 16384 pixels a row. The peak resident size of the program and every
// process it starts, each process's own peak (VmHWM) summed, stays under
// 700 MB from the start until the main window shows the start page: a
// skin past the picture budget is refused before its pictures are decoded,
// and pictures within it are held once, however many copies drawing and
// scaling them would want. Each test has an X server of its own.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop.h"
#include "tool_runner.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tavrel::e2e;

namespace {

constexpr std::uint64_t kMostBytes = 700'000'000;

std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream in(task.path() / "children");
    pid_t child;
    while (in >> child) children.push_back(child);
  }
  return children;
}

// The process of this test that runs the given executable.
std::optional<pid_t> ChildRunning(const fs::path& executable) {
  for (const pid_t child : ChildrenOf(::getpid())) {
    std::error_code error;
    if (fs::read_symlink("/proc/" + std::to_string(child) + "/exe", error) == fs::weakly_canonical(executable))
      return child;
  }
  return std::nullopt;
}

std::string StatusField(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field + ":", 0) == 0) return line.substr(field.size() + 1);
  }
  return "";
}

// The highest resident size each process of a tree has had, summed: every
// process is seen while it lives, as its own peak (VmHWM) is gone with it.
class PeakMemory final {
 public:
  explicit PeakMemory(pid_t root)
      : root_(root), thread_([this] {
          while (!stop_) {
            Sample();
            std::this_thread::sleep_for(20ms);
          }
        }) {}
  ~PeakMemory() { Stop(); }
  PeakMemory(const PeakMemory&) = delete;
  PeakMemory& operator=(const PeakMemory&) = delete;

  // Bytes.
  std::uint64_t Stop() {
    if (thread_.joinable()) {
      stop_ = true;
      thread_.join();
      Sample();
    }
    std::lock_guard lock(mutex_);
    std::uint64_t sum = 0;
    for (const auto& [pid, seen] : peaks_) sum += seen.kb * 1024;
    return sum;
  }
  // One line a process: its id, name and peak.
  std::string Report() {
    std::lock_guard lock(mutex_);
    std::ostringstream out;
    for (const auto& [pid, seen] : peaks_) out << pid << " " << seen.name << " " << seen.kb << " kB\n";
    return out.str();
  }

 private:
  struct Seen {
    std::string name;
    std::uint64_t kb = 0;
  };
  void Sample() {
    std::vector<pid_t> tree{root_};
    for (std::size_t k = 0; k < tree.size(); ++k) {
      for (const pid_t child : ChildrenOf(tree[k])) tree.push_back(child);
    }
    std::lock_guard lock(mutex_);
    for (const pid_t pid : tree) {
      const std::string hwm = StatusField(pid, "VmHWM");
      if (hwm.empty()) continue;
      Seen& seen = peaks_[pid];
      seen.kb = std::max<std::uint64_t>(seen.kb, std::strtoull(hwm.c_str(), nullptr, 10));
      if (seen.name.empty()) {
        seen.name = StatusField(pid, "Name");
        if (const auto tab = seen.name.find_first_not_of(" \t"); tab != std::string::npos) {
          seen.name = seen.name.substr(tab);
        }
      }
    }
  }

  const pid_t root_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::map<pid_t, Seen> peaks_;
  std::thread thread_;  // last: it starts once the rest is there
};

// The colour every pixel of the skin's large pictures has: their run-length
// data ends at once, so all of them are palette index 0.
constexpr std::uint32_t kPictureColour = 0xC02060;

// A run-length 8-bit bitmap of width x height whose data ends at once.
std::string EmptyRle8(std::int32_t width, std::int32_t height) {
  std::string b = "BM";
  const auto put = [&b](std::uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) b += static_cast<char>((v >> (8 * k)) & 0xFF);
  };
  const std::uint32_t offset = 14 + 40 + 256 * 4;
  put(offset + 2, 4);
  put(0, 4);
  put(offset, 4);
  put(40, 4);
  put(static_cast<std::uint32_t>(width), 4);
  put(static_cast<std::uint32_t>(height), 4);
  put(1, 2);
  put(8, 2);
  put(1, 4);  // RLE8
  put(2, 4);  // the data's size
  put(2835, 4);
  put(2835, 4);
  put(256, 4);
  put(0, 4);
  put(kPictureColour, 4);  // blue, green, red, 0 as stored
  for (std::uint32_t i = 1; i < 256; ++i) put(i * 0x010101u, 4);
  b += std::string("\0\1", 2);  // end of the picture
  return b;
}

// The width of a bitmap file, from its info header.
int BitmapWidth(const fs::path& file) {
  const std::string b = ReadAll(file);
  if (b.size() < 22) return 0;
  return static_cast<unsigned char>(b[18]) | static_cast<unsigned char>(b[19]) << 8;
}

class SkinMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingDesktop(); !missing.empty()) GTEST_SKIP() << missing;
    root_ = CopyCourse(TAVREL_DEMO_COURSE, "skin-memory");
    fs::create_directories(root_ / "home");
    skin_ = root_ / "skin";
    fs::create_directories(skin_);
    const RunResult unpacked = RunTool({"skin", "unpack", (root_ / "skin.dll").string(), skin_.string()});
    ASSERT_EQ(unpacked.exit_code, 0) << unpacked.err;
  }
  void TearDown() override {
    memory_.reset();
    program_.reset();
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }

  // The frame's top and bottom bands and the header: the pictures the
  // window stretches over its whole width.
  void ReplaceShownPictures(std::int32_t width, std::int32_t height) {
    const std::string bitmap = EmptyRle8(width, height);
    ASSERT_LT(bitmap.size(), 1100u);
    for (const char* name : {"frame_t.bmp", "frame_b.bmp", "header_bg.bmp"}) {
      std::ofstream(skin_ / name, std::ios::binary | std::ios::trunc) << bitmap;
    }
    const fs::path skin_dll = root_ / "skin.dll";
    fs::remove(skin_dll);
    const RunResult packed = RunTool({"skin", "pack", skin_.string(), skin_dll.string()});
    ASSERT_EQ(packed.exit_code, 0) << packed.err;
  }

  // What `skin list` says of the archive: 0 within the budget, 1 past it.
  int ListExitCode() { return RunTool({"skin", "list", (root_ / "skin.dll").string()}).exit_code; }

  void Start() {
    const fs::path program = root_ / "tavrel";
    program_ = std::make_unique<Child>(std::vector<std::string>{program.string()},
                                       std::vector<std::string>{"HOME=" + (root_ / "home").string()});
    std::optional<pid_t> pid;
    ASSERT_TRUE(WaitUntil([&] { return (pid = ChildRunning(program)).has_value(); }, 10s))
        << "the program did not start";
    memory_ = std::make_unique<PeakMemory>(*pid);
  }

  // The main window on screen with the start page, the start-up window gone.
  void WaitForTheStartPage() {
    ASSERT_TRUE(WaitUntil([&] { return MainWindow().has_value(); }, 60s)) << "no main window";
    ASSERT_TRUE(
        WaitUntil([&] { return ReadAll(root_ / "data" / "tmp.html").find("index") != std::string::npos; }, 30s))
        << "no start page";
    ASSERT_TRUE(WaitUntil([] { return VisibleWindows("Tavrel").size() == 1; }, 30s))
        << "the start-up window stays";
  }

  void ExpectPeakUnderTheLimit() {
    ASSERT_TRUE(program_->Running()) << "the program ended";
    const std::uint64_t peak = memory_->Stop();
    EXPECT_LT(peak, kMostBytes) << "peak resident bytes of the program's processes:\n" << memory_->Report();
    std::cout << "peak resident size of the program and its processes: " << peak / 1'000'000 << " MB\n";
  }

  fs::path root_;
  fs::path skin_;
  std::unique_ptr<Child> program_;
  std::unique_ptr<PeakMemory> memory_;
};

// Three pictures claiming 128 MiB each: past the budget with the first of
// them, which is never decoded; the program tells of a damaged skin and runs
// on with the pictures read before it.
TEST_F(SkinMemoryTest, skinPastTheBudget_isRefusedUndecoded_andTheProgramStaysSmall) {
  ReplaceShownPictures(16384, 2048);
  ASSERT_EQ(ListExitCode(), 1) << "the skin should be past the budget";
  Start();
  // The skin's message comes before any window of the program.
  std::vector<std::pair<std::string, Geometry>> windows;
  ASSERT_TRUE(WaitUntil([&] { return !(windows = VisibleWindows("Tavrel")).empty(); }, 30s)) << "no message box";
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_LT(windows[0].second.height, 300) << "a box, not a window of the program";
  Key("Return");
  WaitForTheStartPage();
  ExpectPeakUnderTheLimit();
}

// Pictures that fill the budget, stretched over the window by three
// controls: shown from the one copy the skin holds, and drawn whole.
TEST_F(SkinMemoryTest, picturesFillingTheBudget_areShownFromOneCopy) {
  ReplaceShownPictures(16384, 640);
  ASSERT_EQ(ListExitCode(), 0) << "the skin should be within the budget";
  Start();
  WaitForTheStartPage();

  // The header strip between the title and the window's icons, where only
  // the header's picture shows: every pixel of it the picture's colour.
  const Geometry main = *MainWindow();
  const int left = BitmapWidth(skin_ / "logo.bmp") + BitmapWidth(skin_ / "title.bmp");
  const int right = main.width - BitmapWidth(skin_ / "ico_min.bmp") - BitmapWidth(skin_ / "ico_max.bmp") -
                    BitmapWidth(skin_ / "ico_close.bmp");
  ASSERT_LT(left, right);
  const int width = right - left, height = 41;  // the demo's HEADER_height
  const std::string shot = (root_ / "shot.png").string();
  std::string pixels;
  const auto header_drawn = [&] {
    Screenshot(shot);
    pixels = Capture({"convert", shot, "-crop",
                      std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(main.x + left) +
                          "+" + std::to_string(main.y),
                      "+repage", "-depth", "8", "rgb:-"});
    if (pixels.size() != static_cast<std::size_t>(width) * height * 3) return false;
    for (std::size_t k = 0; k < pixels.size(); k += 3) {
      const std::uint32_t colour = static_cast<std::uint32_t>(static_cast<unsigned char>(pixels[k])) << 16 |
                                   static_cast<std::uint32_t>(static_cast<unsigned char>(pixels[k + 1])) << 8 |
                                   static_cast<unsigned char>(pixels[k + 2]);
      if (colour != kPictureColour) return false;
    }
    return true;
  };
  EXPECT_TRUE(WaitUntil(header_drawn, 20s)) << "the header's picture is not drawn whole in its colour";
  ExpectPeakUnderTheLimit();
}

}  // namespace
