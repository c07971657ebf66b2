// The media player on Qt Multimedia: the course's formats open and play, a
// file that is no medium fails to open at once, and the picture is drawn
// into the panel, moving, clipped by it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QMediaPlayer>
#include <QPalette>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/media_player_qt.h"
#include "qt_wait.h"

namespace tavrel::platform::qt {
namespace {

namespace fs = std::filesystem;

bool HaveGstLaunch() { return std::system("command -v gst-launch-1.0 >/dev/null 2>&1") == 0; }

bool HaveElement(const std::string& element) {
  return std::system(("gst-inspect-1.0 " + element + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a pipeline of GStreamer's test sources into file; false when it fails.
bool Make(const std::string& pipeline, const fs::path& file) {
  const std::string command =
      "gst-launch-1.0 -q -e " + pipeline + " filesink location='" + file.string() + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0 && fs::exists(file) && fs::file_size(file) > 0;
}

// Cinepak, the codec of many an old course, has an encoder here but no muxer
// that takes it into AVI: its frames are wrapped by hand, one key frame each.
bool MakeCinepakAvi(const fs::path& file) {
  const fs::path frames = file.parent_path() / "cinepak-frames";
  fs::create_directories(frames);
  constexpr int kWidth = 160, kHeight = 120, kFrames = 30, kRate = 15;
  const std::string command =
      "gst-launch-1.0 -q -e videotestsrc pattern=ball num-buffers=" + std::to_string(kFrames) +
      " ! video/x-raw,width=" + std::to_string(kWidth) + ",height=" + std::to_string(kHeight) +
      ",framerate=" + std::to_string(kRate) + "/1 ! videoconvert ! avenc_cinepak ! multifilesink location='" +
      (frames / "%d").string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return false;
  std::vector<std::string> chunks;
  for (int i = 0;; ++i) {
    std::ifstream in(frames / std::to_string(i), std::ios::binary);
    if (!in) break;
    chunks.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (chunks.empty()) return false;

  const auto u32 = [](std::uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  };
  const auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  const auto chunk = [&](const std::string& id, const std::string& data) {
    return id + u32(static_cast<std::uint32_t>(data.size())) + data +
           (data.size() % 2 ? std::string(1, '\0') : "");
  };
  const auto list = [&](const std::string& type, const std::string& data) { return chunk("LIST", type + data); };
  std::size_t largest = 0;
  for (const std::string& c : chunks) largest = std::max(largest, c.size());
  const auto n = static_cast<std::uint32_t>(chunks.size());
  const auto buffer = static_cast<std::uint32_t>(largest);
  const std::string avih = u32(1000000 / kRate) + u32(0) + u32(0) + u32(0x10) + u32(n) + u32(0) + u32(1) +
                           u32(buffer) + u32(kWidth) + u32(kHeight) + std::string(16, '\0');
  const std::string strh = "vidscvid" + u32(0) + u16(0) + u16(0) + u32(0) + u32(1) + u32(kRate) + u32(0) + u32(n) +
                           u32(buffer) + u32(0xFFFFFFFF) + u32(0) + u16(0) + u16(0) + u16(kWidth) + u16(kHeight);
  const std::string strf = u32(40) + u32(kWidth) + u32(kHeight) + u16(1) + u16(24) + "cvid" +
                           u32(kWidth * kHeight * 3) + u32(0) + u32(0) + u32(0) + u32(0);
  std::string movi, index;
  for (const std::string& c : chunks) {
    // Offsets count from the "movi" type.
    index += "00dc" + u32(0x10) + u32(static_cast<std::uint32_t>(4 + movi.size())) +
             u32(static_cast<std::uint32_t>(c.size()));
    movi += chunk("00dc", c);
  }
  const std::string body =
      "AVI " + list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf))) +
      list("movi", movi) + chunk("idx1", index);
  std::ofstream(file, std::ios::binary) << chunk("RIFF", body);
  fs::remove_all(frames);
  return fs::file_size(file) > 0;
}

const std::string kVideo =
    "videotestsrc pattern=ball num-buffers=30 ! video/x-raw,width=160,height=120,framerate=15/1 ! "
    "videoconvert ! ";
const std::string kTone =
    "audiotestsrc num-buffers=10 samplesperbuffer=2205 volume=0.1 ! "
    "audio/x-raw,rate=22050,channels=1,format=S16LE ! ";

// A window with a red background and a 640 x 480 panel inside it.
class PanelWindow {
 public:
  PanelWindow() {
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.setGeometry(100, 100, 900, 700);
    QPalette red = window.palette();
    red.setColor(QPalette::Window, Qt::red);
    window.setPalette(red);
    window.setAutoFillBackground(true);
    panel = new QWidget(&window);
    panel->setGeometry(130, 110, 640, 480);
    QPalette green = panel->palette();
    green.setColor(QPalette::Window, Qt::green);
    panel->setPalette(green);
    panel->setAutoFillBackground(true);
    window.show();
    qt_tests::WaitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, 5000);
  }
  // What the screen shows of the window, as the user would see it.
  QImage Screen() const {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0, window.x(), window.y(), window.width(), window.height()).toImage();
  }

  QWidget window;
  QWidget* panel = nullptr;
};

class MediaPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveGstLaunch()) GTEST_SKIP() << "gst-launch-1.0 is not installed (gstreamer1.0-tools): no media to play";
    ASSERT_TRUE(dir_.isValid());
    root_ = dir_.path().toStdString();
  }

  QTemporaryDir dir_;
  fs::path root_;
};

TEST_F(MediaPlayerTest, courseFormats_openAndPlay) {
  struct Case {
    const char* name;
    std::vector<std::string> elements;
    std::string pipeline;                     // up to the file sink
    bool (*make)(const fs::path&) = nullptr;  // in place of a pipeline
  };
  const Case cases[] = {
      {"mpeg4_pcm.avi",
       {"avenc_mpeg4", "avimux"},
       kVideo + "avenc_mpeg4 ! queue ! m. " + kTone + "queue ! m. avimux name=m ! "},
      {"msmpeg4_mp3.avi",
       {"avenc_msmpeg4", "lamemp3enc", "avimux"},
       kVideo + "avenc_msmpeg4 ! queue ! m. " + kTone + "lamemp3enc ! queue ! m. avimux name=m ! "},
      {"msmpeg4v2.avi", {"avenc_msmpeg4v2", "avimux"}, kVideo + "avenc_msmpeg4v2 ! avimux ! "},
      {"cinepak.avi", {"avenc_cinepak"}, "", MakeCinepakAvi},
      {"mjpeg_pcm.avi",
       {"jpegenc", "avimux"},
       kVideo + "jpegenc ! queue ! m. " + kTone + "queue ! m. avimux name=m ! "},
      {"pcm.wav", {"wavenc"}, kTone + "wavenc ! "},
      {"tone.mp3", {"lamemp3enc"}, kTone + "lamemp3enc ! "},
      // MPEG-1 knows no 15 frames a second; the libav encoder of Debian 12
      // refuses every rate, mpeg2enc makes MPEG-1 (format 0).
      {"mpeg1.mpg",
       {"mpeg2enc", "mpegpsmux"},
       "videotestsrc pattern=ball num-buffers=25 ! video/x-raw,width=320,height=240,framerate=25/1 ! "
       "videoconvert ! mpeg2enc format=0 ! mpegvideoparse ! mpegpsmux ! "},
  };
  PanelWindow w;
  QtMediaPlayer player(*w.panel);
  for (const Case& c : cases) {
    bool have = true;
    for (const std::string& element : c.elements) have = have && HaveElement(element);
    if (!have) {
      ADD_FAILURE() << c.name << ": an encoder is missing; scripts/install-deps.sh installs them";
      continue;
    }
    const fs::path file = root_ / c.name;
    ASSERT_TRUE(c.make ? c.make(file) : Make(c.pipeline, file)) << c.name;
    ASSERT_TRUE(player.Open(file.string())) << c.name;
    player.Play();
    // Without a sound device (as here) the clock of a sound-only file may
    // stand still at times; that it is decoded and playing is what counts.
    const bool video = player.player()->hasVideo();
    EXPECT_TRUE(qt_tests::WaitUntil(
        [&] {
          QMediaPlayer* p = player.player();
          return p->position() > 0 ||
                 (!video && p->playbackState() == QMediaPlayer::PlayingState && p->hasAudio());
        },
        10000))
        << c.name << " does not play";
    player.Close();
    EXPECT_EQ(player.player(), nullptr) << c.name;
  }
  // The codecs of older courses that no encoder here makes are decoded.
  for (const char* decoder : {"avdec_indeo2", "avdec_indeo3", "avdec_indeo4", "avdec_indeo5", "avdec_msmpeg4v1",
                              "avdec_msmpeg4", "avdec_mpeg4", "avdec_mpegvideo", "mpg123audiodec"}) {
    EXPECT_TRUE(HaveElement(decoder)) << decoder << " is missing; scripts/install-deps.sh installs it";
  }
}

TEST_F(MediaPlayerTest, missingOrUndecodableFile_failsToOpenWithoutHanging) {
  PanelWindow w;
  QtMediaPlayer player(*w.panel);
  EXPECT_FALSE(player.Open((root_ / "missing.avi").string()));
  { std::ofstream(root_ / "text.avi") << "this is no video at all\n"; }
  EXPECT_FALSE(player.Open((root_ / "text.avi").string()));
  { std::ofstream(root_ / "cut.avi") << "RIFF\x10\0\0\0AVI LIST"; }
  EXPECT_FALSE(player.Open((root_ / "cut.avi").string()));
  fs::create_directories(root_ / "folder.avi");
  EXPECT_FALSE(player.Open((root_ / "folder.avi").string()));
  // Closing what never opened does nothing.
  player.Close();
  player.Close();
}

TEST_F(MediaPlayerTest, picture_movesInsideThePanelAndIsClippedByIt) {
  const fs::path file = root_ / "ball.avi";
  ASSERT_TRUE(
      Make("videotestsrc pattern=ball num-buffers=150 ! "
           "video/x-raw,width=320,height=240,framerate=15/1 ! videoconvert ! jpegenc ! avimux ! ",
           file));
  PanelWindow w;
  QtMediaPlayer player(*w.panel);
  ASSERT_TRUE(player.Open(file.string()));
  player.SetDisplayRect({-172, -97, 985, 675});
  player.Play();
  ASSERT_TRUE(qt_tests::WaitUntil([&] { return player.surface()->HasPicture(); }, 10000));

  // The panel shows the centre of the picture; the window around it stays
  // red, so nothing of the picture is drawn beyond the panel.
  const QRect panel = w.panel->geometry();
  const auto panel_shows_video = [&](const QImage& shot) {
    int green = 0;
    for (int y = panel.top(); y <= panel.bottom(); y += 8) {
      for (int x = panel.left(); x <= panel.right(); x += 8) {
        if (QColor(shot.pixel(x, y)) == QColor(Qt::green)) ++green;
      }
    }
    return green == 0;
  };
  const auto outside_is_red = [&](const QImage& shot) {
    for (const QPoint p :
         {QPoint(panel.left() - 1, panel.top() + 100), QPoint(panel.right() + 1, panel.top() + 100),
          QPoint(panel.left() + 100, panel.top() - 1), QPoint(panel.left() + 100, panel.bottom() + 1),
          QPoint(5, 5), QPoint(895, 695)}) {
      if (QColor(shot.pixel(p)) != QColor(Qt::red)) return false;
    }
    return true;
  };
  QImage first;
  ASSERT_TRUE(qt_tests::WaitUntil(
      [&] {
        first = w.Screen();
        return panel_shows_video(first);
      },
      10000))
      << "the panel does not show the picture";
  EXPECT_TRUE(outside_is_red(first));
  QImage later;
  EXPECT_TRUE(qt_tests::WaitUntil(
      [&] {
        later = w.Screen();
        return later.copy(panel) != first.copy(panel);
      },
      10000))
      << "the picture does not move";
  EXPECT_TRUE(outside_is_red(later));

  // The window moves: the picture moves with it.
  w.window.move(200, 150);
  ASSERT_TRUE(qt_tests::WaitUntil([&] { return w.window.pos() == QPoint(200, 150); }, 5000));
  ASSERT_TRUE(qt_tests::WaitUntil(
      [&] {
        const QImage moved = w.Screen();
        return panel_shows_video(moved) && outside_is_red(moved);
      },
      5000));

  // Closing takes the picture away: the panel's own colour shows again.
  player.Close();
  EXPECT_FALSE(player.surface()->HasPicture());
  EXPECT_TRUE(
      qt_tests::WaitUntil([&] { return QColor(w.Screen().pixel(panel.center())) == QColor(Qt::green); }, 5000));
}

TEST_F(MediaPlayerTest, endOfMedium_leavesTheLastPicture) {
  const fs::path file = root_ / "short.avi";
  ASSERT_TRUE(
      Make("videotestsrc pattern=smpte num-buffers=8 ! "
           "video/x-raw,width=160,height=120,framerate=15/1 ! videoconvert ! jpegenc ! avimux ! ",
           file));
  PanelWindow w;
  QtMediaPlayer player(*w.panel);
  ASSERT_TRUE(player.Open(file.string()));
  player.SetDisplayRect({0, 0, 640, 480});
  player.Play();
  ASSERT_TRUE(
      qt_tests::WaitUntil([&] { return player.player()->mediaStatus() == QMediaPlayer::EndOfMedia; }, 10000));
  qt_tests::WaitUntil([] { return false; }, 300);
  EXPECT_TRUE(player.surface()->HasPicture());
  EXPECT_NE(QColor(w.Screen().pixel(w.panel->geometry().center())), QColor(Qt::green));
}

// The line is drawn on the screen in the colours given, its played part
// growing with the medium; pausing holds the place, seeking moves it, also
// while paused, and an ended medium plays on from where it is sent.
TEST_F(MediaPlayerTest, positionLine_followsTheMedium_pauseHolds_seekMoves) {
  const fs::path video = root_ / "ball.avi";
  const fs::path sound = root_ / "tone.wav";
  ASSERT_TRUE(
      Make("videotestsrc pattern=ball num-buffers=60 ! "
           "video/x-raw,width=160,height=120,framerate=15/1 ! videoconvert ! jpegenc ! avimux ! ",
           video));
  ASSERT_TRUE(Make(kTone + "wavenc ! ", sound));
  PanelWindow w;
  QtMediaPlayer player(*w.panel);
  ASSERT_TRUE(player.Open(sound.string()));
  EXPECT_FALSE(player.HasPicture());
  ASSERT_TRUE(player.Open(video.string()));
  EXPECT_TRUE(player.HasPicture());
  player.SetDisplayRect({0, 0, 640, 480});
  player.Play();
  // Blue played, yellow still to play (0x00BBGGRR).
  player.ShowLine({{0, 476, 640, 4}, 0x00FFFF, 0xFF0000, "", "line"});
  ASSERT_TRUE(qt_tests::WaitUntil([&] { return player.Duration() > 3000; }, 10000)) << player.Duration();
  const QPoint origin = w.panel->geometry().topLeft();
  const auto played = [&] {
    const QImage shot = w.Screen();
    int blue = 0;
    while (blue < 640 && QColor(shot.pixel(origin + QPoint(blue, 478))) == QColor(Qt::blue)) ++blue;
    return blue;
  };
  ASSERT_TRUE(qt_tests::WaitUntil([&] { return played() > 64; }, 10000)) << "the line does not grow";
  EXPECT_EQ(QColor(w.Screen().pixel(origin + QPoint(639, 478))), QColor(Qt::yellow));
  EXPECT_NE(QColor(w.Screen().pixel(origin + QPoint(639, 470))), QColor(Qt::yellow)) << "the line is 4 high";

  player.SetPaused(true);
  qt_tests::WaitUntil([] { return false; }, 200);
  const std::int64_t held = player.Position();
  qt_tests::WaitUntil([] { return false; }, 500);
  EXPECT_EQ(player.Position(), held) << "the medium goes on while paused";

  player.Seek(3000);
  EXPECT_TRUE(qt_tests::WaitUntil([&] { return std::abs(player.Position() - 3000) < 100; }, 5000))
      << player.Position();
  EXPECT_TRUE(qt_tests::WaitUntil([&] { return std::abs(played() - 480) <= 8; }, 5000)) << played();
  player.SetPaused(false);
  ASSERT_TRUE(
      qt_tests::WaitUntil([&] { return player.player()->mediaStatus() == QMediaPlayer::EndOfMedia; }, 10000));
  EXPECT_TRUE(qt_tests::WaitUntil([&] { return played() == 640; }, 5000)) << played();

  player.Seek(1000);
  EXPECT_TRUE(qt_tests::WaitUntil([&] { return player.Position() > 1300; }, 5000))
      << "an ended medium does not play on: " << player.Position();

  player.Close();
  EXPECT_FALSE(player.line()->isVisible());
}

}  // namespace
}  // namespace tavrel::platform::qt
