/*
 * Decides whether the process goes on to start the program or only prints a text and ends.
 * answer() turns argv into a list and builds a CommandLine, whose constructor strips Qt's options
 * with withoutQtOptions(), parses the rest and settles texts and exit code in one go. answer()
 * then prints them, or returns nothing so that the start goes on. The process's arguments are only
 * read here, so Qt still finds its options in them afterwards.
 */
#include "core/commandline.h"

#include "core/startup.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>

namespace {

// The options that QGuiApplication, QApplication and the X11 platform take out of the
// arguments themselves. Qt accepts them with one dash or two.
const QStringList &qtOptionsWithValue()
{
    // The names stand without dashes, because withoutQtOptions() strips those before it looks a
    // name up.
    static const QStringList names{QStringLiteral("platform"),
                                   QStringLiteral("platformpluginpath"),
                                   QStringLiteral("platformtheme"),
                                   QStringLiteral("plugin"),
                                   QStringLiteral("qwindowgeometry"),
                                   QStringLiteral("geometry"),
                                   QStringLiteral("qwindowtitle"),
                                   QStringLiteral("title"),
                                   QStringLiteral("qwindowicon"),
                                   QStringLiteral("icon"),
                                   QStringLiteral("session"),
                                   QStringLiteral("display"),
                                   QStringLiteral("name"),
                                   QStringLiteral("style"),
                                   QStringLiteral("stylesheet")};
    return names;
}

const QStringList &qtFlags()
{
    static const QStringList names{QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                   QStringLiteral("nograb"),  QStringLiteral("dograb"),
                                   QStringLiteral("sync"),    QStringLiteral("testability")};
    return names;
}

// The arguments without Qt's own options and their values, so that the parser judges only
// the program's options while Qt still gets all of them.
QStringList withoutQtOptions(const QStringList &arguments)
{
    // The program's path stays in front because the parser skips the first entry. With no
    // arguments mid() gives an empty list.
    QStringList rest = arguments.mid(0, 1);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // After "--" nothing counts as an option, so the rest is kept whole, even a later
        // "-style". The parser takes what follows as positional, which the constructor refuses.
        if (argument == QStringLiteral("--")) {
            rest += arguments.mid(i);
            break;
        }
        // An argument without a dash gives an empty name, which is in neither list, so it is kept.
        QString name = argument.startsWith(QStringLiteral("--")) ? argument.mid(2)
                       : argument.startsWith(QLatin1Char('-'))   ? argument.mid(1)
                                                                 : QString();
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        if (equals >= 0)
            name.truncate(equals);
        // Both spellings are dropped: "-style=fusion" is a single argument, while "-style"
        // followed by "fusion" skips the next one too. If the value is missing at the end, i
        // passes the size and the loop ends.
        if (qtOptionsWithValue().contains(name)) {
            if (equals < 0)
                ++i; // the value follows as its own argument
            continue;
        }
        // A flag takes no value, so "-sync=1" is kept and left for the parser to refuse.
        if (equals < 0 && qtFlags().contains(name))
            continue;
        rest << argument;
    }
    return rest;
}

QString usageText(const QCommandLineParser &parser, const QString &program)
{
    // Without an application object the parser cannot know the program's name, so its
    // usage line is written here.
    QString options = parser.helpText();
    // Drops the parser's own usage line with its line break. If there were no break, indexOf()
    // would give -1 and nothing would be removed.
    options.remove(0, options.indexOf(QLatin1Char('\n')) + 1);
    return QStringLiteral("Usage: %1 [options]\n").arg(program) + options +
           QStringLiteral("\nQt's standard options, such as -platform and -style, are passed"
                          " on to Qt.\n");
}

} // namespace

CommandLine::CommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("OvikClient, the desktop client of a web text-messaging service: sign"
                       " in, tick the recipients\nin your address book, write a text and send it"
                       " as SMS; read the replies."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Display this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Display the version and exit."));
    parser.addOption(help);
    parser.addOption(version);

    const QString program = arguments.isEmpty() ? QStringLiteral("ovikclient")
                                                : QFileInfo(arguments.first()).fileName();
    QString problem;
    if (!parser.parse(withoutQtOptions(arguments)))
        problem = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        problem = QStringLiteral("Unexpected argument '%1'.")
                      .arg(parser.positionalArguments().constFirst());

    // The order settles what wins: a mistake outranks --help, and --help outranks --version. So
    // "--help extra" gives the usage on standard error with exit code 2, while "--help --version"
    // gives the help with code 0.
    if (!problem.isEmpty()) {
        m_startsProgram = false;
        m_exitCode = usageError;
        m_error = program + QStringLiteral(": ") + problem + QStringLiteral("\n\n") +
                  usageText(parser, program);
    } else if (parser.isSet(help)) {
        m_startsProgram = false;
        m_output = usageText(parser, program);
    } else if (parser.isSet(version)) {
        m_startsProgram = false;
        m_output = QStringLiteral("OvikClient ") + BuildAppVersion() + QLatin1Char('\n');
    }
}

std::optional<int> CommandLine::answer(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine commandLine(arguments);
    if (commandLine.startsProgram())
        return std::nullopt;
    std::fputs(commandLine.standardOutput().toLocal8Bit().constData(), stdout);
    std::fputs(commandLine.standardError().toLocal8Bit().constData(), stderr);
    std::fflush(stdout);
    std::fflush(stderr);
    return commandLine.exitCode();
}
