// The program entry: the Qt platform, the five windows, the event loop.
#include <QApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QWebEngineProfile>

#include <cstdio>
#include <exception>
#include <memory>

#include "base/path.h"
#include "platform/alsa/volume_mixer_alsa.h"
#include "platform/platform.h"
#include "platform/posix/instance_marker_posix.h"
#include "platform/posix/launcher_posix.h"
#include "platform/qt/clock_qt.h"
#include "platform/qt/course_confinement_qt.h"
#include "platform/qt/event_loop_qt.h"
#include "platform/qt/image_decoder_qt.h"
#include "platform/qt/message_box_qt.h"
#include "platform/qt/modal_dialog_qt.h"
#include "platform/qt/process_qt.h"
#include "platform/qt/registry_qt.h"
#include "platform/qt/timer_qt.h"
#include "platform/qt/user_settings_qt.h"
#include "platform/qt/webengine_env.h"
#include "platform/qt/window_system_qt.h"
#include "app/command_line.h"
#include "app/pending_services.h"
#include "shell/main.h"
#include "shell/media.h"

// Volume failures the program ignores on purpose: shown with
// QT_LOGGING_RULES="tavrel.volume.info=true".
Q_LOGGING_CATEGORY(lcVolume, "tavrel.volume", QtWarningMsg)

namespace {

// The window design's own start-up picture.
tavrel::platform::PictureRef BuiltInSplash() {
  const QImage image = QImage(QStringLiteral(":/splash.png")).convertToFormat(QImage::Format_ARGB32);
  auto picture = std::make_shared<tavrel::platform::Picture>();
  picture->width = image.width();
  picture->height = image.height();
  picture->pixels.resize(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    std::copy(row, row + image.width(), picture->pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width());
  }
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tavrel;
  QCoreApplication::setApplicationName(QStringLiteral("Tavrel"));
  QCoreApplication::setApplicationVersion(QStringLiteral(TAVREL_VERSION));
  if (const auto done = app::HandleInfoOptions(argc, argv)) return *done;
  platform::qt::PrepareWebEngineEnvironment();
  QApplication qapp(argc, argv);
  const app::CommandLine line = app::ParseCommandLine(argc, argv);
  if (line.exit_code) return *line.exit_code;
  platform::qt::ChooseWebViewRendering();
  // Closing the main window ends the program, whatever else is on screen.
  QApplication::setQuitOnLastWindowClosed(false);

  shell::ErrorReport* report = nullptr;
  const platform::qt::ErrorSink sink = [&report](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      if (report) {
        report->Show(e);
      } else {
        std::fprintf(stderr, "tavrel: %s\n", e.what());
      }
    } catch (...) {
      // Nothing the program throws; leave a trace rather than nothing.
      std::fputs("tavrel: an unknown error ended an event handler\n", stderr);
    }
  };

  const std::string app_dir = line.course.empty() ? base::ExecutableFolder() : line.course;
  // Before any page: the pages read their own course and nothing else.
  platform::qt::ConfineToCourse(*QWebEngineProfile::defaultProfile(), app_dir);
  platform::qt::QtMessageBoxes boxes(app_dir);
  platform::qt::QtProcess process;
  platform::qt::QtEventLoop loop(sink);
  platform::qt::QtTimers timers(sink);
  platform::qt::QtRegistry registry;
  platform::PosixInstanceMarker marker;
  platform::qt::QtImageDecoder images;
  platform::qt::QtWindowSystem windows(sink);
  platform::PosixLauncher launcher;
  platform::qt::QtClock clock;
  platform::qt::QtModalDialogs dialogs(windows);
  platform::qt::QtUserSettings user_settings;
  platform::Platform platform{boxes,  process, loop,     timers, registry, marker,
                              images, windows, launcher, clock,  dialogs,  user_settings, app_dir};

  platform::alsa::AlsaVolumeMixer volume(
      "default", [](const std::string& message) { qCInfo(lcVolume, "%s", message.c_str()); });
  shell::Media media({windows, volume, platform.app_dir});
  shell::Application app(platform, shell::Application::Outside{media}, BuiltInSplash());
  shell::TForm1& main_window = app.main_window();
  media.SetWindow({main_window.form(), main_window.CurDoc, main_window.SavedVolume});
  report = &app.error_report();
  app.Start();
  return QApplication::exec();
}
