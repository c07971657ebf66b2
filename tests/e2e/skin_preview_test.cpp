// tavrel-tool skin preview against the program itself: the demo course's
// window on a real X server, screenshot as it opens and resized, and the
// preview of the same course at the same size agree in every pixel outside
// the browser area.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "desktop.h"
#include "tool_runner.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tavrel::e2e;

namespace {

struct Raw {
  int width = 0, height = 0;
  std::string rgb;  // three bytes a pixel
};

// The picture (or a part of it) as raw RGB, read by ImageMagick.
Raw ReadRgb(const std::string& file, int width, int height, int x = 0, int y = 0) {
  char name[] = "/tmp/tavrel-rgb-XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd >= 0) ::close(fd);
  const std::string crop =
      std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" + std::to_string(y);
  Capture({"convert", file, "-crop", crop, "+repage", "-depth", "8", std::string("rgb:") + name});
  Raw raw{width, height, ReadAll(name)};
  ::unlink(name);
  return raw;
}

struct Area {
  int left = 0, top = 0, width = 0, height = 0;
};

// "window 1100 x 800, browser area at 20,81, 1060 x 689"
std::optional<Area> BrowserAreaOf(const std::string& line) {
  Area a;
  if (std::sscanf(line.c_str(), "window %*d x %*d, browser area at %d,%d, %d x %d", &a.left, &a.top, &a.width,
                  &a.height) != 4) {
    return std::nullopt;
  }
  return a;
}

// Pixels outside the area whose colours differ at all: the preview scales
// stretched pieces as the toolkit does.
struct Difference {
  std::size_t compared = 0;
  std::size_t differing = 0;
  int first_x = -1, first_y = -1;
};
Difference Compare(const Raw& a, const Raw& b, const Area& skip) {
  Difference d;
  // Nothing compared when either is not the size it should be.
  const std::size_t size = static_cast<std::size_t>(a.width) * a.height * 3;
  if (a.width != b.width || a.height != b.height || a.rgb.size() != size || b.rgb.size() != size) return d;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (x >= skip.left && x < skip.left + skip.width && y >= skip.top && y < skip.top + skip.height) continue;
      const std::size_t at = (static_cast<std::size_t>(y) * a.width + x) * 3;
      ++d.compared;
      for (int c = 0; c < 3; ++c) {
        if (std::abs(static_cast<unsigned char>(a.rgb[at + c]) - static_cast<unsigned char>(b.rgb[at + c])) != 0) {
          if (d.differing++ == 0) {
            d.first_x = x;
            d.first_y = y;
          }
          break;
        }
      }
    }
  }
  return d;
}

class SkinPreviewTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (const std::string why = MissingDesktop(); !why.empty()) GTEST_SKIP() << why;
    if (GetParam()) {
      wm_ = StartOpenbox();
      if (!wm_) GTEST_SKIP() << "needs openbox";
    }
    root_ = CopyCourse(TAVREL_DEMO_COURSE, "preview");
  }
  void TearDown() override {
    program_.reset();
    wm_.reset();
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }

  std::unique_ptr<Child> wm_;
  std::unique_ptr<Child> program_;
  fs::path root_;
};

TEST_P(SkinPreviewTest, previewOfTheDemoCourse_matchesTheProgramsWindowPixelForPixel_asItOpensAndResized) {
  const std::string preview = (root_ / "preview.png").string();
  const RunResult tool = RunTool({"skin", "preview", root_.string(), preview});
  ASSERT_EQ(tool.exit_code, 0) << tool.err;
  const std::optional<Area> area = BrowserAreaOf(tool.out);
  ASSERT_TRUE(area) << tool.out;

  program_ = std::make_unique<Child>(std::vector<std::string>{(root_ / "tavrel").string()});
  std::optional<Geometry> main;
  ASSERT_TRUE(WaitUntil([&] { return (main = MainWindow()).has_value(); }, 60s)) << "no main window";
  ASSERT_TRUE(WaitUntil([] { return VisibleWindows("Tavrel").size() == 1; }, 30s)) << "the start-up window stays";
  const Raw drawn = ReadRgb(preview, main->width, main->height);
  ASSERT_EQ(drawn.rgb.size(), static_cast<std::size_t>(main->width) * main->height * 3)
      << "the preview is not the window's size " << main->width << " x " << main->height;

  // Until the window is drawn; a difference that stays is the finding.
  const std::string shot = (root_ / "screen.png").string();
  Difference d;
  const bool same = WaitUntil(
      [&] {
        main = MainWindow();
        if (!main) return false;
        Screenshot(shot);
        d = Compare(ReadRgb(shot, main->width, main->height, main->x, main->y), drawn, *area);
        return d.compared > 0 && d.differing == 0;
      },
      30s);
  if (!same) {
    fs::create_directories(TAVREL_SCREENSHOTS);
    fs::copy_file(shot, fs::path(TAVREL_SCREENSHOTS) / "preview-screen.png", fs::copy_options::overwrite_existing);
    fs::copy_file(preview, fs::path(TAVREL_SCREENSHOTS) / "preview.png", fs::copy_options::overwrite_existing);
  }
  EXPECT_TRUE(same) << d.differing << " of " << d.compared << " pixels differ, the first at " << d.first_x << ","
                    << d.first_y << " of the window";

  // Resized, the pieces follow their anchors in both alike.
  const std::vector<std::pair<std::string, Geometry>> windows = VisibleWindows("Tavrel");
  ASSERT_EQ(windows.size(), 1u);
  Capture({"xdotool", "windowsize", windows.front().first, "1300", "900"});
  ASSERT_TRUE(WaitUntil([&] { return (main = MainWindow()) && main->width == 1300 && main->height == 900; }, 20s))
      << "the window was not resized";
  const std::string larger = (root_ / "larger.png").string();
  const RunResult resized = RunTool({"skin", "preview", root_.string(), larger, "--size", "1300x900"});
  ASSERT_EQ(resized.exit_code, 0) << resized.err;
  const std::optional<Area> larger_area = BrowserAreaOf(resized.out);
  ASSERT_TRUE(larger_area) << resized.out;
  const Raw larger_drawn = ReadRgb(larger, 1300, 900);
  Difference r;
  EXPECT_TRUE(WaitUntil(
      [&] {
        Screenshot(shot);
        r = Compare(ReadRgb(shot, 1300, 900, main->x, main->y), larger_drawn, *larger_area);
        return r.compared > 0 && r.differing == 0;
      },
      30s))
      << r.differing << " of " << r.compared << " pixels differ at 1300 x 900, the first at " << r.first_x << ","
      << r.first_y;

  // The buttons under the pointer are not what the window shows at rest.
  const std::string hover = (root_ / "hover.png").string();
  ASSERT_EQ(
      RunTool({"skin", "preview", root_.string(), hover, "--size", "1300x900", "--state", "hover"}).exit_code, 0);
  const Difference h =
      Compare(ReadRgb(shot, 1300, 900, main->x, main->y), ReadRgb(hover, 1300, 900), *larger_area);
  EXPECT_GT(h.differing * 100, h.compared) << h.differing << " of " << h.compared;
}

INSTANTIATE_TEST_SUITE_P(Window, SkinPreviewTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return std::string(param.param ? "openbox" : "no_window_manager");
                         });

}  // namespace
