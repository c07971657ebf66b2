#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <string_view>

#include "base/cp1251.h"

namespace tavrel::app {
namespace {

struct Parser {
  QCommandLineParser parser;
  QCommandLineOption help = parser.addHelpOption();
  QCommandLineOption version = parser.addVersionOption();
  QCommandLineOption author{QStringLiteral("author"),
                            QStringLiteral("For the course's author: the page shown is reloaded, at its place, "
                                           "when a file under data changes.")};

  Parser() {
    parser.setApplicationDescription(QStringLiteral(
        "Shows a training course. Without COURSE: the course in the folder of the program, else the "
        "course opened last, else a folder chooser (Ctrl+O opens another course later)."));
    parser.addPositionalArgument(QStringLiteral("COURSE"),
                                 QStringLiteral("The course folder, or the settings.cfg in it."),
                                 QStringLiteral("[COURSE]"));
    parser.addOption(author);
  }
};

QStringList Arguments(int argc, char** argv) {
  QStringList list;
  for (int i = 0; i < argc; ++i) list << QString::fromLocal8Bit(argv[i]);
  return list;
}

CommandLine Wrong(const std::string& text, std::string name = {}) {
  return {text, std::move(name), std::nullopt, false};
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
  if (!p.parser.parse(Arguments(argc, argv))) {
    const QStringList unknown = p.parser.unknownOptionNames();
    if (unknown.isEmpty()) return Wrong(base::W("Неверные параметры: ") + p.parser.errorText().toStdString());
    const QString name =
        (unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + unknown.first();
    return Wrong(base::W("Неизвестный параметр «") + name.toStdString() + base::W("»."), name.toStdString());
  }
  if (p.parser.positionalArguments().size() > 1)
    return Wrong(base::W("Программе можно указать только один курс."));
  CommandLine line;
  line.author = p.parser.isSet(p.author);
  if (p.parser.positionalArguments().isEmpty()) return line;

  // The course is taken from argv itself: its bytes name it, whatever the
  // locale makes of them. The parser took every argument before "--" that
  // starts with "-" as an option, and there is one other.
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!options_ended && arg == "--") {
      options_ended = true;
    } else if (options_ended || !arg.starts_with('-') || arg == "-") {
      line.course = std::string(arg);
      return line;
    }
  }
  return line;
}

}  // namespace tavrel::app
