// The program entry: the Qt platform, the five windows, the event loop.
#include <unistd.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QShortcut>
#include <QWebEngineProfile>
#include <QWidget>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/early_messages.h"
#include "base/cp1251.h"
#include "base/file.h"
#include "base/path.h"
#include "platform/alsa/volume_mixer_alsa.h"
#include "platform/platform.h"
#include "platform/posix/instance_marker_posix.h"
#include "platform/posix/launcher_posix.h"
#include "platform/qt/clock_qt.h"
#include "platform/qt/course_confinement_qt.h"
#include "platform/qt/event_loop_qt.h"
#include "platform/qt/file_watch_qt.h"
#include "platform/qt/folder_chooser_qt.h"
#include "platform/qt/image_decoder_qt.h"
#include "platform/qt/instance_channel_qt.h"
#include "platform/qt/logging_qt.h"
#include "platform/qt/message_box_qt.h"
#include "platform/qt/modal_dialog_qt.h"
#include "platform/qt/process_qt.h"
#include "platform/qt/registry_qt.h"
#include "platform/qt/russian_qt.h"
#include "platform/qt/timer_qt.h"
#include "platform/qt/user_settings_qt.h"
#include "platform/qt/webengine_env.h"
#include "platform/qt/window_system_qt.h"
#include "shell/author_reload.h"
#include "shell/course_choice.h"
#include "shell/main.h"
#include "shell/skin_reload.h"

namespace {

using namespace tavrel;
using platform::qt::lcVolume;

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

std::string SystemName(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  return std::string(name.constData(), static_cast<std::size_t>(name.size()));
}

shell::CourseSources Sources(const app::CommandLine& line, std::optional<std::string> last_course) {
  return {line.course, SystemName(QDir::currentPath()), base::ExecutableFolder(), std::move(last_course),
          SystemName(QDir::homePath())};
}

// The course of this start, told as the program would tell it, for a
// terminal without a display; the rest is left to the toolkit, which then
// says it has no display.
int CheckArgumentsOnly(int argc, char** argv) {
  const app::EarlyMessages terminal(false);
  const app::CommandLine line = app::ParseCommandLine(argc, argv);
  if (line.error) {
    terminal.Tell(*line.error, line.error_name, true);
    return app::kExitUsage;
  }
  const shell::CourseChoice choice = shell::ChooseCourse(Sources(line, std::nullopt), base::KindOf);
  if (choice.kind != shell::CourseChoice::Kind::Refuse) return 0;
  terminal.Tell(shell::RefusalText(choice), shell::DisplayName(choice));
  return app::kExitUsage;
}

// The program on the course settled; `reopen` set when the learner asked for
// another course (Ctrl+O).
int RunOn(const std::string& app_dir, bool author, const shell::CourseAsking& asking,
          platform::qt::QtUserSettings& user_settings, platform::qt::InstanceChannel& channel,
          std::optional<std::string>& reopen) {
  shell::ErrorReport* report = nullptr;
  const platform::qt::ErrorSink sink = [&report](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      if (report) {
        report->Show(e);
      } else {
        std::fprintf(stderr, "tavrel: %s\n", base::ToUtf8(e.what()).c_str());
      }
    } catch (...) {
      // Nothing the program throws; leave a trace rather than nothing.
      std::fputs("tavrel: an unknown error ended an event handler\n", stderr);
    }
  };

  // Before any page: the pages read their own course and nothing else.
  platform::qt::ConfineToCourse(*QWebEngineProfile::defaultProfile(), app_dir);
  platform::qt::QtMessageBoxes boxes(app_dir);
  platform::qt::QtProcess process;
  platform::qt::QtEventLoop loop(sink);
  platform::qt::QtTimers timers(sink);
  platform::qt::QtRegistry registry;
  platform::PosixInstanceMarker started_dat;
  platform::qt::ForwardingInstanceMarker marker(started_dat, channel,
                                                [&] { shell::RememberCourse(user_settings, app_dir); });
  platform::qt::QtImageDecoder images;
  platform::qt::QtWindowSystem windows(sink);
  platform::PosixLauncher launcher;
  platform::qt::QtClock clock;
  platform::qt::QtModalDialogs dialogs(windows);
  platform::Platform platform{boxes,   process,  loop,  timers,  registry,      marker, images,
                              windows, launcher, clock, dialogs, user_settings, app_dir};

  platform::alsa::AlsaVolumeMixer volume(
      "default", [](const std::string& message) { qCInfo(lcVolume, "%s", message.c_str()); });
  shell::Application app(platform, shell::Application::Outside{volume}, BuiltInSplash());
  shell::TForm1& main_window = app.main_window();
  report = &app.error_report();
  // The loop and the windows outlive the application: an error of a handler
  // run while it goes is printed, not shown through a report that is gone.
  struct ForgetReport {
    shell::ErrorReport*& report;
    ~ForgetReport() { report = nullptr; }
  } forget_report{report};
  app.Start();

  QWidget* const main_widget = windows.WindowFor(main_window.form());
  channel.SetComeForward([main_widget] {
    if (main_widget) platform::qt::BringToFront(*main_widget);
  });
  shell::CourseSwitch course_switch({asking, app_dir, [&](const std::string& course) {
                                       reopen = course;
                                       main_window.form().Close();
                                     }});
  QShortcut open_course(QKeySequence(Qt::CTRL | Qt::Key_O), main_widget);
  QObject::connect(&open_course, &QShortcut::activated, main_widget, [&] { course_switch.OpenCourse(); });

  std::optional<shell::AuthorReload> reload;
  std::optional<shell::SkinReload> skin_reload;
  std::optional<platform::qt::InotifyCourseWatch> watch;
  if (author) {
    const auto show_again = [&main_window](bool new_skin) { main_window.ShowAgain(new_skin); };
    skin_reload.emplace(shell::SkinReload::Deps{
        main_window.form(), main_window.skin, windows, images, platform.app_dir, main_window.WindowNormal,
        main_window.RestoreBounds, [&app](platform::Control& button) { app.AttachSkinButton(button); },
        [](const std::string& line) { std::fprintf(stderr, "tavrel: %s\n", line.c_str()); },
        [&main_window] { main_window.BrowserAreaMoved(); }});
    reload.emplace(shell::AuthorReload::Deps{
        timers, show_again, [&skin_reload] { return skin_reload->Reload(); },
        [&main_window, &app] { return main_window.form().visible() && !app.InModal(); }});
    watch.emplace(app_dir, [&reload](const std::string& relative) { reload->FileChanged(relative); });
  }
  return QApplication::exec();
}

int Run(int argc, char** argv, std::optional<std::string>& reopen, bool& author) {
  const app::CommandLine line = app::ParseCommandLine(argc, argv);
  author = line.author;
  const QString qpa = QGuiApplication::platformName();
  const bool on_screen = qpa != QStringLiteral("offscreen") && qpa != QStringLiteral("minimal");
  const app::EarlyMessages messages(on_screen);
  if (line.error) {
    messages.Tell(*line.error, line.error_name, true);
    return app::kExitUsage;
  }
  platform::qt::ChooseWebViewRendering();
  // Closing the main window ends the program, whatever else is on screen.
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/tavrel.png")));
  QGuiApplication::setDesktopFileName(QStringLiteral("tavrel"));

  platform::qt::QtUserSettings user_settings;
  const shell::CourseChoice choice =
      shell::ChooseCourse(Sources(line, shell::LastCourse(user_settings)), base::KindOf);
  if (choice.kind == shell::CourseChoice::Kind::Refuse) {
    messages.Tell(shell::RefusalText(choice), shell::DisplayName(choice));
    return app::kExitUsage;
  }
  // One copy for each user and display: a later start, for whichever course,
  // brings the running one forward and ends as a second copy does.
  platform::qt::InstanceChannel channel;
  if (platform::qt::InstanceChannel::AskToComeForward(channel.name())) return 1;

  platform::qt::QtFolderChooser chooser;
  const shell::CourseAsking asking{
      chooser, base::KindOf,
      [&messages](const std::string& text, const std::string& name) { messages.Tell(text, name); }};
  std::string app_dir = choice.folder;
  if (choice.kind == shell::CourseChoice::Kind::Ask) {
    if (!on_screen) {
      messages.Tell(base::W("Курс не указан. Укажите папку курса в командной строке."), {}, true);
      return app::kExitUsage;
    }
    const std::optional<std::string> picked = shell::AskForCourse(asking, choice.folder);
    if (!picked) return 0;
    app_dir = *picked;
  }
  return RunOn(app_dir, line.author, asking, user_settings, channel, reopen);
}

// The program again, in place of this process, on the course the learner
// asked for; the same executable, even if it was replaced meanwhile. The
// author's reload goes on in the next course too.
int Reopen(char* argv0, const std::string& course, bool author) {
  std::string author_option = "--author";
  std::vector<char*> args = {argv0};
  if (author) args.push_back(author_option.data());
  args.push_back(const_cast<char*>(course.c_str()));
  args.push_back(nullptr);
  ::execv("/proc/self/exe", args.data());
  std::perror("tavrel");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tavrel;
  QCoreApplication::setApplicationName(QStringLiteral("Tavrel"));
  QCoreApplication::setApplicationVersion(QStringLiteral(TAVREL_VERSION));
  if (const auto done = app::HandleInfoOptions(argc, argv)) return *done;
  if (!app::DisplayThere(argc, argv)) {
    if (const int code = CheckArgumentsOnly(argc, argv); code != 0) return code;
  }
  platform::qt::PrepareWebEngineEnvironment();
  std::optional<std::string> reopen;
  bool author = false;
  int code = 0;
  {
    QApplication qapp(argc, argv);
    platform::qt::SpeakRussian();
    code = Run(argc, argv, reopen, author);
  }
  // Everything of this run is gone, the marker and the socket too.
  return reopen ? Reopen(argv[0], *reopen, author) : code;
}
