#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "desktop.h"

// A copy of the demo course in a folder of its own, with a config folder of
// its own, the built program started on it; for tests that edit the course
// or the learner's settings. TAVREL_DEMO_COURSE names the built demo.
namespace tavrel::e2e {

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Far below the first screen: a block in `colour` as the page's last thing,
// which tells on screen that the page stands at its end.
inline std::string LongEnd(const std::string& colour) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "<p>line " + std::to_string(i) + "</p>\r\n";
  return text + "<div id=\"end\" style=\"background:" + colour + ";height:120px\"></div>\r\n";
}

// As an editor saves: the whole file written anew in place.
inline void Replace(const std::filesystem::path& file, const std::string& from, const std::string& to) {
  std::string text = ReadAll(file);
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

inline constexpr char kGreen[] = "#00C853";
inline constexpr char kMagenta[] = "#D500F9";
// The block is 120 CSS pixels high and about 1000 wide.
inline constexpr int kBlockPixels = 60000;

class DemoCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = MissingDesktop(); !why.empty()) GTEST_SKIP() << why;
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-demo-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    top_ = pattern;
    root_ = top_ / "course";
    config_ = top_ / "config";
    std::filesystem::create_directories(config_);
    std::filesystem::copy(TAVREL_DEMO_COURSE, root_, std::filesystem::copy_options::recursive);
  }
  void TearDown() override {
    program_.reset();
    std::error_code ignored;
    if (!top_.empty()) std::filesystem::remove_all(top_, ignored);
  }

  // `argv` with the copy's config folder, until the main window shows the
  // start page and the splash is gone.
  void StartProgram(const std::vector<std::string>& argv) {
    using namespace std::chrono_literals;
    program_ = std::make_unique<Child>(argv, std::vector<std::string>{"XDG_CONFIG_HOME=" + config_.string()});
    ASSERT_TRUE(WaitUntil([&] { return FindMain(); }, 60s)) << "no main window";
    ASSERT_TRUE(WaitUntil([&] { return Contains(Page(), "index"); }, 30s)) << "no start page";
    ASSERT_TRUE(WaitUntil([&] { return VisibleWindows("Tavrel").size() == 1; }, 30s)) << "the splash stays";
  }
  bool FindMain() {
    const std::optional<Geometry> main = MainWindow();
    if (main) main_ = *main;
    return main.has_value();
  }
  std::string Page() { return ReadAll(root_ / "data" / "tmp.html"); }
  // The keyboard to the page (a click away from its links), then its end.
  void ScrollToTheEnd() {
    Click(main_.x + 985, main_.y + 700);
    Key("End");
  }
  // Pixels of the browser area (the demo's 1060 x 689 at 20, 81) in a colour "#RRGGBB".
  int PagePixelsOf(const std::string& colour, Geometry area = {20, 81, 1060, 689}) {
    return ScreenPixelsOf(colour, main_.x + area.x, main_.y + area.y, area.width, area.height,
                          (top_ / "shot.png").string());
  }

  std::filesystem::path top_, root_, config_;
  Geometry main_;
  std::unique_ptr<Child> program_;
};

}  // namespace tavrel::e2e
