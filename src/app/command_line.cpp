#include "app/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <string_view>

namespace tavrel::app {
namespace {

constexpr int kExitUsage = 2;

struct Parser {
  QCommandLineParser parser;
  QCommandLineOption help = parser.addHelpOption();
  QCommandLineOption version = parser.addVersionOption();

  Parser() {
    parser.setApplicationDescription(QStringLiteral(
        "Shows a training course. Without COURSE, the course is the folder of the program."));
    parser.addPositionalArgument(QStringLiteral("COURSE"),
                                 QStringLiteral("The course folder (holding settings.cfg)."),
                                 QStringLiteral("[COURSE]"));
  }
};

QStringList Arguments(int argc, char** argv) {
  QStringList list;
  for (int i = 0; i < argc; ++i) list << QString::fromLocal8Bit(argv[i]);
  return list;
}

int UsageError(const std::string& text) {
  std::fprintf(stderr, "tavrel: %s\nTry 'tavrel --help' for more information.\n", text.c_str());
  return kExitUsage;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A relative folder is taken from the working folder, which the program
// does not keep.
std::string Absolute(std::string folder) {
  if (!folder.starts_with('/')) {
    std::string cwd(4096, '\0');
    while (::getcwd(cwd.data(), cwd.size()) == nullptr) cwd.resize(cwd.size() * 2);
    cwd.resize(std::string_view(cwd.c_str()).size());
    folder = cwd + "/" + folder;
  }
  if (!folder.ends_with('/')) folder += '/';
  return folder;
}

}  // namespace

std::optional<int> HandleInfoOptions(int argc, char** argv) {
  Parser p;
  // Errors are left to ParseCommandLine, which sees argv without the
  // toolkit's own options.
  p.parser.parse(Arguments(argc, argv));
  if (!p.parser.isSet(p.help) && !p.parser.isSet(QStringLiteral("help-all")) && !p.parser.isSet(p.version)) {
    return std::nullopt;
  }
  // Prints and ends the process.
  QCoreApplication app(argc, argv);
  p.parser.process(app);
  return 0;
}

CommandLine ParseCommandLine(int argc, char** argv) {
  Parser p;
  if (!p.parser.parse(Arguments(argc, argv))) return {UsageError(p.parser.errorText().toStdString()), {}};
  if (p.parser.positionalArguments().size() > 1) return {UsageError("more than one course folder given"), {}};
  if (p.parser.positionalArguments().isEmpty()) return {};

  // The folder is taken from argv itself: its bytes name it, whatever the
  // locale makes of them. The parser took every argument before "--" that
  // starts with "-" as an option, and there is one other.
  std::string folder;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!options_ended && arg == "--") {
      options_ended = true;
    } else if (options_ended || !arg.starts_with('-') || arg == "-") {
      folder = arg;
      break;
    }
  }
  if (folder.empty()) return {UsageError("the course folder name is empty"), {}};
  if (!IsDirectory(folder)) return {UsageError("'" + folder + "' is not a folder"), {}};
  folder = Absolute(folder);
  if (!IsFile(folder + "settings.cfg")) {
    return {UsageError("'" + folder + "' is not a course: it holds no settings.cfg"), {}};
  }
  return {std::nullopt, folder};
}

}  // namespace tavrel::app
