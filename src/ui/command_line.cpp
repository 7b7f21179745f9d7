/*
 * Turns the arguments into one of five actions without needing a display or an application object.
 * The program's four options are shown in the help, while the toolkit's options are registered
 * hidden so that they parse instead of failing as unknown. The checks run in a fixed order that
 * decides which case wins: a parse error, then a stray argument, then --help, then --version, and
 * last --home and --quit. When none of them applies, the result stays Run.
 */
#include "ui/command_line.h"

#include <QCommandLineParser>

#include "platform/system.h"
#include "settings/home_folder.h"

namespace kavo {
namespace {

// The toolkit's options that take a value, and those that do not.
constexpr const char* kToolkitValueOptions[] = {"platform",        "platformpluginpath",
                                                "platformtheme",   "plugin",
                                                "qwindowgeometry", "qwindowicon",
                                                "qwindowtitle",    "display",
                                                "geometry",        "style",
                                                "stylesheet",      "session",
                                                "qmljsdebugger"};
// These are registered without a value name, so an argument that follows one of them is never
// taken as its value.
constexpr const char* kToolkitFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// Passes ChooseHome an empty folder and the executable's folder, which is the choice made when
// --home is not given, and names the resulting folder at the end of the help.
QString WhereFilesLive() {
  const Home home = ChooseHome(u"", platform::FolderOf(platform::ExecutablePath()));
  return QStringLiteral(
             "\nFiles: Kavo.ini (the bar's place and look) and KavoKey.txt (its buttons) live in\n"
             "  - the folder given with --home;\n"
             "  - else, for a copy run from a folder of its own that it may write, that folder;\n"
             "  - else (an installed copy, or one on a read-only medium) in\n"
             "    $XDG_CONFIG_HOME/kavo/ (~/.config/kavo/ when that is not set).\n"
             "Without --home, this copy uses %1\n")
      .arg(QString::fromStdU16String(home.folder));
}

}  // namespace

// KAVO_VERSION must expand to a string literal, because QStringLiteral accepts nothing else.
QString ProgramVersion() {
  return QStringLiteral(KAVO_VERSION);
}

// Uses parse() rather than process(), so the parser neither prints nor exits; every outcome comes
// back to the caller as a CommandLine.
CommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "A floating bar of buttons that type keyboard shortcuts into the target window.\n"
      "The target is the first window of another program that you bring to the front after\n"
      "starting the bar or choosing ReAcquire, and it stays the target until you choose\n"
      "ReAcquire again. With Follow checked in the bar's menu, the target is always the window\n"
      "of another program that you brought to the front last."));
  // -platform and the like are single-dash words.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Print this help and exit."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Print the version and exit."));
  // Takes a value, shown in the help as <folder>.
  const QCommandLineOption home(
      QStringLiteral("home"),
      QStringLiteral("Keep Kavo.ini and KavoKey.txt in <folder> (created at the first save). "
                     "Bars with different folders run side by side."),
      QStringLiteral("folder"));
  // A plain flag; it counts only when no error, --help or --version came first.
  const QCommandLineOption quit(
      QStringLiteral("quit"),
      QStringLiteral("Close the bar running for the folder (its settings written, as its menu's "
                     "Close does) and wait until it has ended; exit 1 if it does not end."));
  parser.addOption(help);
  parser.addOption(version);
  parser.addOption(home);
  parser.addOption(quit);
  // Each hidden option takes a value, so "-platform xcb" consumes "xcb" and does not leave it
  // behind as a positional argument, which would be refused as unexpected.
  for (const char* name : kToolkitValueOptions) {
    QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const char* name : kToolkitFlags) {
    QCommandLineOption option(QString::fromLatin1(name), QString());
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }

  // Without an application object the parser cannot know the program's name.
  const QString usage =
      parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("kavo"));
  // Starts as Run with an empty home; only the branches below change it.
  CommandLine result;
  // Fails on an unknown option or a missing value: "--home" as the last argument is reported with
  // the parser's own error text, followed by the usage.
  if (!parser.parse(arguments)) {
    result.action = CommandLine::Action::Error;
    result.text = QStringLiteral("kavo: ") + parser.errorText() + QLatin1Char('\n') + usage;
  } else if (!parser.positionalArguments().isEmpty()) {
    result.action = CommandLine::Action::Error;
    result.text = QStringLiteral("kavo: unexpected argument '") +
                  parser.positionalArguments().constFirst() + QStringLiteral("'\n") + usage;
  } else if (parser.isSet(help)) {
    result.action = CommandLine::Action::Help;
    // The help alone adds the paragraph about where the files live.
    result.text = usage + WhereFilesLive();
  } else if (parser.isSet(version)) {
    result.action = CommandLine::Action::Version;
    result.text = QStringLiteral("kavo ") + ProgramVersion() + QLatin1Char('\n');
  } else {
    // The value is empty when --home is absent.
    result.home = parser.value(home);
    // "--home=" sets the option but gives it an empty value, which is refused here before --quit
    // is looked at.
    if (parser.isSet(home) && result.home.isEmpty()) {
      result.action = CommandLine::Action::Error;
      result.text = QStringLiteral("kavo: --home needs a folder\n") + usage;
    } else if (parser.isSet(quit)) {
      result.action = CommandLine::Action::Quit;
    }
  }
  return result;
}

}  // namespace kavo
