#include <QtWebEngineCore/qtwebenginecoreglobal.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "base/error.h"
#include "platform/qt/event_loop_qt.h"
#include "platform/qt/image_decoder_qt.h"
#include "platform/qt/message_box_qt.h"
#include "platform/qt/process_qt.h"
#include "platform/qt/registry_qt.h"
#include "platform/qt/timer_qt.h"
#include "platform/qt/webengine_env.h"

namespace tavrel::platform::qt {
namespace {

// ---- message boxes --------------------------------------------------------

// Answers the next modal message box from inside its own event loop, as the
// user would, and remembers what the box showed.
class BoxAnswerer {
 public:
  explicit BoxAnswerer(std::function<void(QMessageBox&)> act) : act_(std::move(act)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
    poll_.start(20);
  }

  bool seen = false;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QStringList labels;  // of the buttons, in the box's order

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    poll_.stop();
    seen = true;
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttons = box->standardButtons();
    for (const QAbstractButton* button : box->buttons()) labels << button->text();
    labels.sort();
    act_(*box);
    // Should the answer not end the box, end it anyway: a wrong answer, not a hang.
    QPointer<QMessageBox> guard(box);
    QTimer::singleShot(3000, [guard] {
      if (guard && guard->isVisible()) guard->done(0);
    });
  }

  std::function<void(QMessageBox&)> act_;
  QTimer poll_;
};

void ClickOk(QMessageBox& box) { QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton); }
void ClickCancel(QMessageBox& box) { QTest::mouseClick(box.button(QMessageBox::Cancel), Qt::LeftButton); }
void ClickYes(QMessageBox& box) { QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton); }
void ClickNo(QMessageBox& box) { QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton); }
void CloseWindow(QMessageBox& box) { box.close(); }
void PressEscape(QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }

TEST(QtMessageBoxes, answerTellsButtonFromClosedWindow) {
  struct Case {
    const char* name;
    Buttons buttons;
    void (*act)(QMessageBox&);
    Answer expected;
  };
  const Case cases[] = {
      {"OK box, OK clicked", Buttons::Ok, ClickOk, Answer::Ok},
      {"OK box, window closed", Buttons::Ok, CloseWindow, Answer::Closed},
      // Qt clicks the only button on Escape; Windows answers OK there as well.
      {"OK box, Escape", Buttons::Ok, PressEscape, Answer::Ok},
      {"OK/Cancel box, OK clicked", Buttons::OkCancel, ClickOk, Answer::Ok},
      {"OK/Cancel box, Cancel clicked", Buttons::OkCancel, ClickCancel, Answer::Cancel},
      {"OK/Cancel box, window closed", Buttons::OkCancel, CloseWindow, Answer::Closed},
      {"OK/Cancel box, Escape", Buttons::OkCancel, PressEscape, Answer::Cancel},
      {"Yes/No box, Yes clicked", Buttons::YesNo, ClickYes, Answer::Yes},
      {"Yes/No box, No clicked", Buttons::YesNo, ClickNo, Answer::No},
      {"Yes/No box, window closed", Buttons::YesNo, CloseWindow, Answer::Closed},
      {"Yes/No box, Escape", Buttons::YesNo, PressEscape, Answer::No},
  };
  QtMessageBoxes boxes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoxAnswerer answerer(c.act);
    EXPECT_EQ(boxes.Show(Icon::Warning, c.buttons, "text"), c.expected);
    ASSERT_TRUE(answerer.seen);
    switch (c.buttons) {
      case Buttons::Ok:
        EXPECT_EQ(answerer.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        break;
      case Buttons::OkCancel:
        EXPECT_EQ(answerer.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        break;
      case Buttons::YesNo:
        EXPECT_EQ(answerer.buttons, QMessageBox::Yes | QMessageBox::No);
        // In Russian, where Qt without a translation says "&Yes".
        EXPECT_EQ(answerer.labels, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет")}));
        break;
    }
  }
}

TEST(QtMessageBoxes, showsTitleIconAndRussianTextWithLineBreaks) {
  const struct {
    Icon icon;
    QMessageBox::Icon expected;
  } cases[] = {
      {Icon::Error, QMessageBox::Critical},
      {Icon::Warning, QMessageBox::Warning},
      {Icon::Information, QMessageBox::Information},
  };
  QtMessageBoxes boxes;
  // Windows-1251 in, as the core holds it; the markup must stay text.
  const std::string text = base::W("Файл C:\\Курс\\save.cfg не найден.\nПереустановите <b>программу</b>");
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.icon));
    BoxAnswerer answerer(ClickOk);
    boxes.Show(c.icon, Buttons::Ok, text);
    ASSERT_TRUE(answerer.seen);
    EXPECT_EQ(answerer.title, QStringLiteral("Tavrel"));
    EXPECT_EQ(answerer.icon, c.expected);
    EXPECT_EQ(answerer.text,
              QString::fromUtf8("Файл C:\\Курс\\save.cfg не найден.\nПереустановите <b>программу</b>"));
  }
}

TEST(QtMessageBoxes, applicationFolderIsShownAsTheSystemSpellsIt) {
  // The folder comes as the system's bytes (UTF-8), the rest of the text in
  // Windows-1251.
  const std::string folder = "/home/m\xC3\xBCller/\xD0\x9A\xD1\x83\xD1\x80\xD1\x81/";
  QtMessageBoxes boxes(folder);
  BoxAnswerer answerer(ClickOk);
  boxes.Show(Icon::Error, Buttons::Ok, base::W("Файл ") + folder + base::W("save.cfg не найден"));
  ASSERT_TRUE(answerer.seen);
  EXPECT_EQ(answerer.text, QString::fromUtf8("Файл /home/müller/Курс/save.cfg не найден"));
}

// ---- process --------------------------------------------------------------

int atexit_pipe = -1;

TEST(QtProcess, exitFlushesOutputAndEndsWithoutRunningExitHandlers) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
    atexit_pipe = fds[1];
    std::atexit([] { (void)!write(atexit_pipe, "atexit", 6); });
    static char buffer[4096];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    std::fputs("buffered", stdout);
    QtProcess().Exit(7);
  }
  close(fds[1]);
  std::string output;
  char chunk[256];
  for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;) output.append(chunk, n);
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_EQ(output, "buffered");
}

// ---- event loop -----------------------------------------------------------

void SpinEvents(int milliseconds) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (elapsed.elapsed() < milliseconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QTest::qSleep(1);
  }
}

TEST(QtEventLoop, postedTasksRunAfterTheCurrentHandlerInOrder) {
  QtEventLoop loop;
  std::vector<std::string> log;
  // Posted from inside a toolkit callback, as the browser's handlers do.
  QTimer::singleShot(0, [&] {
    loop.Post([&] {
      log.push_back("first");
      loop.Post([&] { log.push_back("posted by first"); });
    });
    loop.Post([&] { log.push_back("second"); });
    log.push_back("handler returns");
  });
  QTRY_COMPARE_WITH_TIMEOUT(log.size(), std::size_t{4}, 2000);
  EXPECT_EQ(log, (std::vector<std::string>{"handler returns", "first", "second", "posted by first"}));
}

TEST(QtEventLoop, failingTaskGoesToErrorSinkAndLaterTasksStillRun) {
  std::vector<std::string> errors;
  QtEventLoop loop([&](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      errors.emplace_back(e.what());
    }
  });
  bool later_ran = false;
  loop.Post([] { throw base::Error("broken page"); });
  loop.Post([&] { later_ran = true; });
  QTRY_VERIFY_WITH_TIMEOUT(later_ran, 2000);
  EXPECT_EQ(errors, std::vector<std::string>{"broken page"});
}

TEST(QtEventLoop, tasksOfADestroyedLoopAreDropped) {
  bool ran = false;
  {
    QtEventLoop loop;
    loop.Post([&] { ran = true; });
  }
  SpinEvents(50);
  EXPECT_FALSE(ran);
}

// The wait stands for the start-up window's pause: the program's own tasks
// wait for its end, while the toolkit (the web engine starting) goes on.
TEST(QtEventLoop, waitHoldsPostedTasksTillItEnds_whileTheToolkitGoesOn) {
  QtEventLoop loop;
  std::vector<std::string> log;
  loop.Post([&] { log.push_back("posted before"); });
  bool toolkit_ran = false;
  QTimer::singleShot(10, [&] {
    toolkit_ran = true;
    loop.Post([&] { log.push_back("posted during"); });
  });
  QElapsedTimer elapsed;
  elapsed.start();
  loop.Wait(120);
  EXPECT_GE(elapsed.elapsed(), 120);
  EXPECT_TRUE(toolkit_ran);
  EXPECT_TRUE(log.empty());
  loop.Wait(-5);  // no wait, no fault
  loop.Post([&] { log.push_back("posted after"); });
  loop.ProcessPendingMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"posted before", "posted during", "posted after"}));
}

TEST(QtEventLoop, waitInsideAPostedTask_holdsTheOthersTillItEnds) {
  QtEventLoop loop;
  std::vector<std::string> log;
  loop.Post([&] {
    loop.Wait(40);
    log.push_back("waiter");
  });
  loop.Post([&] { log.push_back("next"); });
  QTRY_COMPARE_WITH_TIMEOUT(log.size(), std::size_t{2}, 2000);
  EXPECT_EQ(log, (std::vector<std::string>{"waiter", "next"}));
}

class PaintCounter final : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    ++paints;
    QPainter(this).fillRect(rect(), Qt::darkGreen);
  }
};

TEST(QtEventLoop, processPendingMessagesPaintsAWindowShownJustBefore) {
  // The start-up window is shown, messages processed once, then the thread sleeps.
  QtEventLoop loop;
  PaintCounter window;
  window.setGeometry(50, 50, 120, 80);
  window.show();
  loop.ProcessPendingMessages();
  EXPECT_TRUE(window.windowHandle()->isExposed());
  EXPECT_GT(window.paints, 0);
}

class CloseCounter final : public QWidget {
 protected:
  void closeEvent(QCloseEvent*) override { std::_Exit(3); }
};

TEST(QtEventLoop, quitEndsTheLoopWithCodeZeroAfterTheHandlerWithoutClosingWindows) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        QtEventLoop loop;
        CloseCounter window;
        window.show();
        bool handler_finished = false;
        loop.Post([&] {
          loop.Quit();
          handler_finished = true;
        });
        const int code = QApplication::exec();
        std::_Exit(handler_finished ? code : 4);
      },
      testing::ExitedWithCode(0), "");
}

// ---- timers ---------------------------------------------------------------

TEST(QtTimers, tickWhileActiveAndStopWhenStopped) {
  QtTimers timers;
  int ticks = 0;
  auto timer = timers.Create(10, [&] { ++ticks; });
  EXPECT_FALSE(timer->IsActive());
  SpinEvents(40);
  EXPECT_EQ(ticks, 0);
  timer->Start();
  EXPECT_TRUE(timer->IsActive());
  QTRY_VERIFY_WITH_TIMEOUT(ticks >= 3, 2000);
  timer->Stop();
  EXPECT_FALSE(timer->IsActive());
  const int stopped_at = ticks;
  SpinEvents(60);
  EXPECT_EQ(ticks, stopped_at);
}

TEST(QtTimers, handlerMayStopItsOwnTimer) {
  QtTimers timers;
  int ticks = 0;
  std::unique_ptr<Timer> timer;
  timer = timers.Create(5, [&] {
    ++ticks;
    timer->Stop();
  });
  timer->Start();
  SpinEvents(80);
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(timer->IsActive());
}

TEST(QtTimers, zeroIntervalIsActiveButNeverTicks) {
  QtTimers timers;
  int ticks = 0;
  auto timer = timers.Create(0, [&] { ++ticks; });
  timer->Start();
  EXPECT_TRUE(timer->IsActive());
  SpinEvents(40);
  EXPECT_EQ(ticks, 0);
}

TEST(QtTimers, failingTickGoesToErrorSinkAndTimerGoesOn) {
  int errors = 0;
  QtTimers timers([&](std::exception_ptr) { ++errors; });
  int ticks = 0;
  auto timer = timers.Create(5, [&] {
    ++ticks;
    throw std::runtime_error("tick");
  });
  timer->Start();
  QTRY_VERIFY_WITH_TIMEOUT(ticks >= 2, 2000);
  timer->Stop();
  EXPECT_EQ(errors, ticks);
}

// ---- registry -------------------------------------------------------------

TEST(QtRegistry, browserVersionIsTheWebEnginesChromium) {
  const std::string version = qWebEngineChromiumVersion();
  const struct {
    const char* key;
    const char* value;
    std::optional<std::string> expected;
  } cases[] = {
      {"\\SOFTWARE\\Microsoft\\Internet Explorer\\Version Vector", "IE", version},
      {"\\software\\microsoft\\INTERNET EXPLORER\\version vector", "ie", version},
      {"SOFTWARE\\Microsoft\\Internet Explorer\\Version Vector", "IE", version},
      {"\\SOFTWARE\\Microsoft\\Internet Explorer\\Version Vector", "Build", std::string()},
      {"\\SOFTWARE\\Microsoft\\Internet Explorer\\Version Vector", "", std::string()},
      {"\\SOFTWARE\\Microsoft\\Internet Explorer", "IE", std::nullopt},
      {"\\SOFTWARE\\Microsoft\\Internet Explorer\\Version Vector\\IE", "IE", std::nullopt},
      {"", "IE", std::nullopt},
  };
  QtRegistry registry;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " / " + c.value);
    EXPECT_EQ(registry.ReadLocalMachineString(c.key, c.value), c.expected);
  }
}

TEST(QtRegistry, browserVersionHasAMajorNumberOfAtLeastSix) {
  const auto version =
      QtRegistry().ReadLocalMachineString("\\SOFTWARE\\Microsoft\\Internet Explorer\\Version Vector", "IE");
  ASSERT_TRUE(version.has_value());
  ASSERT_FALSE(version->empty());
  const std::size_t dot = version->find('.');
  ASSERT_NE(dot, std::string::npos) << *version;
  EXPECT_GE(std::stoi(version->substr(0, dot)), 6) << *version;
}

// ---- image decoder --------------------------------------------------------

std::string SaveBmp(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, "BMP"));
  return bytes.toStdString();
}

// Width 3 makes every row padded; rows are stored bottom-up.
QImage ThreeByTwo(QImage::Format format) {
  QImage image(3, 2, QImage::Format_RGB888);
  const QRgb colours[2][3] = {{0xFF102030, 0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFFFF, 0xFF000000}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) image.setPixel(x, y, colours[y][x]);
  }
  return image.convertToFormat(format);
}

const std::vector<std::uint32_t> kThreeByTwoPixels = {0xFF102030, 0xFFFF0000, 0xFF00FF00,
                                                      0xFF0000FF, 0xFFFFFFFF, 0xFF000000};

TEST(QtImageDecoder, decodesA24BitBitmapRowsFromTheTop) {
  const std::string bmp = SaveBmp(ThreeByTwo(QImage::Format_RGB888));
  ASSERT_EQ(static_cast<unsigned char>(bmp[28]), 24) << "the fixture is a 24-bit bitmap";
  const PictureRef picture = QtImageDecoder().DecodeBmp(bmp);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width, 3);
  EXPECT_EQ(picture->height, 2);
  EXPECT_EQ(picture->pixels, kThreeByTwoPixels);
}

TEST(QtImageDecoder, decodesAPaletteBitmap) {
  const std::string bmp = SaveBmp(ThreeByTwo(QImage::Format_Indexed8));
  ASSERT_LE(static_cast<unsigned char>(bmp[28]), 8) << "the fixture is a palette bitmap";
  const PictureRef picture = QtImageDecoder().DecodeBmp(bmp);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->pixels, kThreeByTwoPixels);
}

void PutU32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// The size a picture would take is known from its headers before decoding,
// so a skin archive can refuse it without the memory.
TEST(QtImageDecoder, decodedBytes_comeFromTheHeadersAndMatchThePicture) {
  const std::string bmp = SaveBmp(ThreeByTwo(QImage::Format_RGB888));
  QtImageDecoder decoder;
  EXPECT_EQ(decoder.DecodedBytes(bmp), std::optional<std::uint64_t>(3 * 2 * 4));
  const PictureRef picture = decoder.DecodeBmp(bmp);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(*decoder.DecodedBytes(bmp), picture->pixels.size() * 4);
  EXPECT_EQ(decoder.DecodedBytes("not a bitmap"), std::nullopt);
}

TEST(QtImageDecoder, refusesDataItCannotRead) {
  const std::string bmp = SaveBmp(ThreeByTwo(QImage::Format_RGB888));
  std::string giant = bmp;
  PutU32(giant, 18, 0x7FFFFFFF);
  PutU32(giant, 22, 0x7FFFFFFF);
  std::string negative_width = bmp;
  PutU32(negative_width, 18, static_cast<std::uint32_t>(-3));
  std::string offset_past_end = bmp;
  PutU32(offset_past_end, 10, 0xFFFFFFF0);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ThreeByTwo(QImage::Format_RGB888).save(&buffer, "PNG");

  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"magic alone", "BM"},
      {"magic and zeros", std::string("BM") + std::string(100, '\0')},
      {"file header alone", bmp.substr(0, 14)},
      {"headers without pixels", bmp.substr(0, 54)},
      {"last row cut short", bmp.substr(0, bmp.size() - 1)},
      {"half the pixels", bmp.substr(0, 54 + 12)},
      {"wrong magic", "XM" + bmp.substr(2)},
      {"a PNG", png.toStdString()},
      {"giant size", giant},
      {"negative width", negative_width},
      {"pixel offset past the end", offset_past_end},
  };
  QtImageDecoder decoder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decoder.DecodeBmp(c.bytes), nullptr);
  }
}

TEST(QtImageDecoder, garbageNeverCrashesAndAnyPictureIsWhole) {
  const std::string bmp = SaveBmp(ThreeByTwo(QImage::Format_Indexed8));
  std::mt19937 random(1251);
  QtImageDecoder decoder;
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    if (round % 2 == 0) {
      bytes = "BM" + std::string(random() % 200, '\0');
      for (std::size_t i = 2; i < bytes.size(); ++i) bytes[i] = static_cast<char>(random());
    } else {
      bytes = bmp;
      for (int flips = 0; flips < 4; ++flips)
        bytes[2 + random() % (bytes.size() - 2)] = static_cast<char>(random());
      bytes.resize(2 + random() % (bytes.size() - 1));
    }
    const PictureRef picture = decoder.DecodeBmp(bytes);
    if (picture) {
      ASSERT_GT(picture->width, 0);
      ASSERT_EQ(picture->pixels.size(), static_cast<std::size_t>(picture->width) * picture->height);
    }
  }
}

// ---- web engine environment -----------------------------------------------

class EnvironmentRestorer {
 public:
  explicit EnvironmentRestorer(std::vector<const char*> names) : names_(std::move(names)) {
    for (const char* name : names_) saved_.push_back({qEnvironmentVariableIsSet(name), qgetenv(name)});
  }
  ~EnvironmentRestorer() {
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (saved_[i].first) {
        qputenv(names_[i], saved_[i].second);
      } else {
        qunsetenv(names_[i]);
      }
    }
  }

 private:
  std::vector<const char*> names_;
  std::vector<std::pair<bool, QByteArray>> saved_;
};

TEST(PrepareWebEngineEnvironment, addsMissingFlagsAndKeepsTheUsersSettings) {
  EnvironmentRestorer restore({"QTWEBENGINE_CHROMIUM_FLAGS", "QTWEBENGINE_DISABLE_SANDBOX"});
  // Appended last, so that they win over a user's own proxy or features.
  const std::string net =
      " --disable-blink-features=WebTransport --force-webrtc-ip-handling-policy=disable_non_proxied_udp"
      " --proxy-server=socks5://255.255.255.255:9 --proxy-bypass-list=<-loopback>";
  const struct {
    const char* before;  // nullptr: not set
    std::string after;
  } cases[] = {
      {nullptr, "--disable-background-networking --disable-component-update --lang=ru" + net},
      {"", "--disable-background-networking --disable-component-update --lang=ru" + net},
      {"--lang=de", "--lang=de --disable-background-networking --disable-component-update" + net},
      {"--disable-component-update", "--disable-component-update --disable-background-networking --lang=ru" + net},
      {"--disable-background-networking --disable-component-update",
       "--disable-background-networking --disable-component-update --lang=ru" + net},
      {"--proxy-server=http://proxy:3128",
       "--proxy-server=http://proxy:3128 --disable-background-networking --disable-component-update --lang=ru" +
           net},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before ? c.before : "(unset)");
    if (c.before) {
      qputenv("QTWEBENGINE_CHROMIUM_FLAGS", c.before);
    } else {
      qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    }
    PrepareWebEngineEnvironment();
    EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), QByteArray::fromStdString(c.after));
  }
}

TEST(PrepareWebEngineEnvironment, sandboxIsSwitchedOffForRootOnlyAndNeverOverridden) {
  EnvironmentRestorer restore({"QTWEBENGINE_CHROMIUM_FLAGS", "QTWEBENGINE_DISABLE_SANDBOX"});
  qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
  PrepareWebEngineEnvironment();
  if (geteuid() == 0) {
    EXPECT_EQ(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), QByteArray("1"));
  } else {
    EXPECT_FALSE(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"));
  }
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "0");
  PrepareWebEngineEnvironment();
  EXPECT_EQ(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), QByteArray("0"));
}

TEST(IsSoftwareRenderer, mesasProcessorDriversAndNoneAtAll_butNotAGraphicsCard) {
  const struct {
    const char* renderer;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa X11 swrast", true},
      {"", true},
      {"  ", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"SVGA3D; build: RELEASE;  LLVM;", false},
      {"virgl (Intel(R) UHD Graphics)", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsSoftwareRenderer(c.renderer), c.software) << '"' << c.renderer << '"';
  }
}

}  // namespace
}  // namespace tavrel::platform::qt
