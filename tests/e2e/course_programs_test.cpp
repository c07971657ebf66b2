// The programs a course starts, through the built program on a copy of the
// demo course under a real X server and a real bubblewrap: a script of the
// course on a soft button runs contained (it writes into the course, sees no
// file of the learner's home, reaches no listener of this machine), system
// programs named on buttons are refused with a message, and the demo's games
// still open their windows and end with the program.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "course_layout.h"
#include "desktop.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tavrel::e2e;

namespace {

void WriteAll(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A listener on the loopback address of this machine, for the length of a
// test: whatever reaches it is seen there, whatever the prober says.
class Listener final {
 public:
  explicit Listener(int type) : fd_(::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0) return;
    if (type == SOCK_STREAM && ::listen(fd_, 4) != 0) return;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0) port_ = ntohs(address.sin_port);
  }
  ~Listener() { ::close(fd_); }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  int port() const { return port_; }
  // A connection waiting to be accepted, or a datagram that arrived.
  bool Reached() const {
    if (const int connection = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC); connection >= 0) {
      ::close(connection);
      return true;
    }
    char byte;
    return ::recv(fd_, &byte, 1, MSG_DONTWAIT) >= 0;
  }

 private:
  int fd_;
  int port_ = 0;
};

class CourseProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = MissingDesktop(); !why.empty()) GTEST_SKIP() << why;
    if (!fs::exists("/usr/bin/bwrap")) GTEST_SKIP() << "needs bubblewrap (scripts/install-deps.sh)";
    ASSERT_GT(tcp_.port(), 0);
    ASSERT_GT(udp_.port(), 0);
    root_ = CopyCourse(TAVREL_DEMO_COURSE, "programs");
    std::string home = (fs::temp_directory_path() / "tavrel-programs-home-XXXXXX").string();
    ASSERT_NE(::mkdtemp(home.data()), nullptr);
    home_ = home;
    WriteAll(home_ / "marker.txt", "the learner's own");

    // Reports where it ran and what it reached; the file goes into place
    // whole, so the test never reads half of it.
    const fs::path probe = root_ / "probe.sh";
    WriteAll(probe,
             "#!/bin/bash\n"
             "{\n"
             "  echo \"folder: $(pwd)\"\n"
             "  [ -e '" +
                 (home_ / "marker.txt").string() +
                 "' ] && echo 'home: seen' || echo 'home: hidden'\n"
                 "  if (exec 3<>/dev/tcp/127.0.0.1/" +
                 std::to_string(tcp_.port()) +
                 ") 2>/dev/null; then\n"
                 "    echo 'tcp: connected'; else echo 'tcp: refused'; fi\n"
                 "  (echo probe > /dev/udp/127.0.0.1/" +
                 std::to_string(udp_.port()) +
                 ") 2>/dev/null && echo 'udp: sent'\n"
                 "  echo written > written.txt && echo 'course: written'\n"
                 "} > report.tmp 2>&1\n"
                 "mv report.tmp report.txt\n");
    fs::permissions(probe, fs::perms::owner_all);

    // Buttons in the free left part of the row under the pages; the
    // pictures are the video button's.
    const fs::path plain = root_ / "settings.txt";
    std::string lines = Capture({TAVREL_TOOL, "cfg", "decode", (root_ / "settings.cfg").string()});
    ASSERT_TRUE(Contains(lines, "BUTTON1=")) << lines;
    const std::string pictures = "btn_video_n.bmp,btn_video_p.bmp,btn_video_h.bmp,btn_video_n.bmp,none,l,b,";
    const auto button = [&](const std::string& action, const std::string& parameter, int slot) {
      return "BUTTON=data," + action + "," + parameter + "," + std::to_string(20 + 90 * slot) + ",733,80,22," +
             pictures + "\n";
    };
    lines += button("soft", "probe.sh", 0);
    lines += button("soft", "/usr/bin/touch " + (home_ / "owned2").string(), 1);
    lines += button("soft", "sh -c \"touch " + (home_ / "owned").string() + "\"", 2);
    lines += button("html", "game_memory.html", 3);
    WriteAll(plain, lines);
    Capture({TAVREL_TOOL, "cfg", "encode", plain.string(), (root_ / "settings.cfg").string()});
    fs::remove(plain);
  }

  void TearDown() override {
    program_.reset();
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
    if (!home_.empty()) fs::remove_all(home_, ignored);
  }

  // The program with the test's own home folder; `before` runs it (a
  // namespace that changes what the machine offers).
  void Start(std::vector<std::string> before = {}) {
    before.push_back((root_ / "tavrel").string());
    program_ = std::make_unique<Child>(before, std::vector<std::string>{"HOME=" + home_.string()});
    ASSERT_TRUE(WaitUntil([&] { return (main_ = MainWindow()).has_value(); }, 60s)) << "no main window";
    ASSERT_TRUE(WaitUntil([&] { return Contains(ReadAll(root_ / "data" / "tmp.html"), "index"); }, 30s))
        << "no start page";
    ASSERT_TRUE(WaitUntil([] { return VisibleWindows("Tavrel").size() == 1; }, 30s))
        << "the start-up window stays";
  }

  // The slot's button: the four of the slots are the course's last.
  void ClickButton(int slot) {
    // xdotool's synchronous move waits (for long) for a movement that never
    // comes where the pointer stands already.
    MoveTo(main_->x + 500, main_->y + 300);
    const ScreenPoint at = ButtonCentre(root_, CourseLayout(root_).buttons() - 3 + slot, *main_);
    Click(at.x, at.y);
  }

  // A box of the program over its main window, answered with `key`.
  bool AnswerBox(const std::string& key) {
    if (!WaitUntil([] { return VisibleWindows("Tavrel").size() == 2; }, 20s)) return false;
    for (const auto& [id, g] : VisibleWindows("Tavrel")) {
      if (g.height >= 300) continue;
      // The box takes the keyboard once it is on screen.
      const std::string box = id;
      WaitUntil([&] { return FocusedWindow() == box; }, 10s);
      Key(key);
    }
    return WaitUntil([] { return VisibleWindows("Tavrel").size() == 1; }, 20s);
  }

  std::string Report() const { return ReadAll(root_ / "report.txt"); }

  Listener tcp_{SOCK_STREAM};
  Listener udp_{SOCK_DGRAM};
  fs::path root_;
  fs::path home_;
  std::unique_ptr<Child> program_;
  std::optional<Geometry> main_;
};

TEST_F(CourseProgramsTest, courseScript_runsContained_writesTheCourse_seesNoHome_reachesNoListener) {
  Start();
  ClickButton(0);
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(root_ / "report.txt"); }, 30s)) << "the script never reported";
  const std::string report = Report();
  EXPECT_TRUE(Contains(report, "folder: " + root_.string() + "\n")) << report;
  EXPECT_TRUE(Contains(report, "home: hidden\n")) << report;
  EXPECT_TRUE(Contains(report, "tcp: refused\n")) << report;
  EXPECT_TRUE(Contains(report, "udp: sent\n")) << report;
  EXPECT_TRUE(Contains(report, "course: written\n")) << report;
  EXPECT_EQ(ReadAll(root_ / "written.txt"), "written\n");
  // A datagram over the loopback is queued before its send returns, and the
  // report was written after the send.
  EXPECT_FALSE(tcp_.Reached()) << "a connection reached the machine's listener";
  EXPECT_FALSE(udp_.Reached()) << "a datagram reached the machine's listener";
  EXPECT_EQ(VisibleWindows("Tavrel").size(), 1u) << "a message came up";
  EXPECT_TRUE(program_->Running());
}

TEST_F(CourseProgramsTest, systemPrograms_areRefusedWithAMessage_andNothingRuns) {
  Start();
  for (const int slot : {1, 2}) {
    SCOPED_TRACE(slot);
    ClickButton(slot);
    EXPECT_TRUE(AnswerBox("Return")) << "no message, or it stays";
  }
  EXPECT_FALSE(fs::exists(home_ / "owned2"));
  EXPECT_FALSE(fs::exists(home_ / "owned"));
  EXPECT_TRUE(program_->Running());
}

TEST_F(CourseProgramsTest, demoGame_opensItsWindow_andEndsWithTheProgram) {
  Start();
  ClickButton(3);
  ASSERT_TRUE(WaitUntil([] { return !VisibleWindows("Игра «memory»").empty(); }, 30s))
      << "the game's window never came up";
  EXPECT_EQ(VisibleWindows("Tavrel").size(), 1u) << "a message came up";
  program_->Kill();
  EXPECT_TRUE(WaitUntil([] { return VisibleWindows("Игра «memory»").empty(); }, 20s))
      << "the game outlived the program";
}

// Where the sandbox cannot start (here: a bwrap that always fails, as on a
// kernel that refuses its namespaces), the learner is asked; "Да" runs the
// course's programs unprotected, and the answer is kept for the course.
TEST_F(CourseProgramsTest, withoutTheSandbox_askedOnce_yesRunsUnprotected) {
  if (::geteuid() != 0 || std::system("unshare --mount --propagation private true 2>/dev/null") != 0) {
    GTEST_SKIP() << "needs root and a mount namespace to take bwrap away";
  }
  Start({"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
         "mount --bind /bin/false /usr/bin/bwrap && exec \"$0\""});
  ClickButton(0);
  ASSERT_TRUE(AnswerBox("Return")) << "no question, or it stays";
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(root_ / "report.txt"); }, 30s)) << "the script never reported";
  EXPECT_TRUE(Contains(Report(), "home: seen\n")) << Report();
  EXPECT_TRUE(Contains(Report(), "tcp: connected\n")) << Report();
  EXPECT_TRUE(tcp_.Reached());
  const std::string settings = ReadAll(home_ / ".config" / "Tavrel" / "tavrel.ini");
  EXPECT_TRUE(Contains(settings, "[unprotected_programs]")) << settings;
  EXPECT_TRUE(Contains(settings, "=yes")) << settings;

  fs::remove(root_ / "report.txt");
  ClickButton(0);
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(root_ / "report.txt"); }, 30s)) << "not run again";
  EXPECT_EQ(VisibleWindows("Tavrel").size(), 1u) << "asked again";
}

}  // namespace
