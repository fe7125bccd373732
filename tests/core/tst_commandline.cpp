// The command line: what starts the program, what answers and ends, what is refused.

#include "core/commandline.h"
#include "core/startup.h"

#include <QTest>

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void decides_data();
    void decides();
    void helpNamesTheProgramAndItsOptions();
    void versionIsTheBuildVersion();
    void refusalNamesTheProblemAndShowsTheUsage_data();
    void refusalNamesTheProblemAndShowsTheUsage();
};

namespace {
enum class Answer { Start, Help, Version, Refusal };

// Folds a parsed line into one value, and the order of the tests matters. A start has exit code 0
// just as help and version do, so it is asked for first. Whatever ends with another code than
// usageError and does not begin with "Usage:" counts as Version; the exact version text is checked
// in versionIsTheBuildVersion().
Answer answerOf(const CommandLine &line)
{
    if (line.startsProgram())
        return Answer::Start;
    if (line.exitCode() == CommandLine::usageError)
        return Answer::Refusal;
    return line.standardOutput().startsWith(QStringLiteral("Usage:")) ? Answer::Help
                                                                      : Answer::Version;
}

// Puts a program path in front, as argv has it, so that the arguments under test begin at index 1.
// The path includes a directory, while the expected messages name only "ovikclient".
QStringList withProgram(const QStringList &arguments)
{
    return QStringList{QStringLiteral("/usr/bin/ovikclient")} + arguments;
}
} // namespace

void TestCommandLine::decides_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("answer");
    // The answer is stored as an int because the value streamed into a row must have the type its
    // column was declared with.
    const auto row = [](const char *name, const QStringList &arguments, Answer answer) {
        QTest::newRow(name) << arguments << int(answer);
    };
    row("nothing", {}, Answer::Start);
    row("--help", {QStringLiteral("--help")}, Answer::Help);
    row("-h", {QStringLiteral("-h")}, Answer::Help);
    row("--version", {QStringLiteral("--version")}, Answer::Version);
    row("-v", {QStringLiteral("-v")}, Answer::Version);
    // --version comes first here, so the outcome does not follow the order of the arguments.
    row("help wins over version", {QStringLiteral("--version"), QStringLiteral("--help")},
        Answer::Help);
    // Qt's own options are Qt's business, with one dash or two, value apart or after "=".
    row("-platform value", {QStringLiteral("-platform"), QStringLiteral("offscreen")},
        Answer::Start);
    row("--platform value", {QStringLiteral("--platform"), QStringLiteral("offscreen")},
        Answer::Start);
    row("-style=value", {QStringLiteral("-style=fusion")}, Answer::Start);
    row("-reverse", {QStringLiteral("-reverse")}, Answer::Start);
    row("-session value", {QStringLiteral("-session"), QStringLiteral("1234_5678")}, Answer::Start);
    // "fusion" is taken as the value of -style and not as a stray argument, and parsing then goes
    // on to --version.
    row("Qt option then --version",
        {QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("--version")},
        Answer::Version);
    // A value of a Qt option is not an option, whatever it looks like.
    row("value that looks like an option",
        {QStringLiteral("-qwindowtitle"), QStringLiteral("--version")}, Answer::Start);
    row("unknown long option", {QStringLiteral("--bogus")}, Answer::Refusal);
    row("unknown short option", {QStringLiteral("-x")}, Answer::Refusal);
    // An unknown option refuses the whole line, even after a valid request for help.
    row("unknown with --help", {QStringLiteral("--help"), QStringLiteral("--bogus")},
        Answer::Refusal);
    // The counterpart of "-reverse" above: the flag is accepted alone but takes no value.
    row("a Qt flag given a value", {QStringLiteral("-reverse=yes")}, Answer::Refusal);
    row("an argument", {QStringLiteral("contacts.csv")}, Answer::Refusal);
    // After "--" everything is a plain argument, so this "--help" is refused just as
    // "contacts.csv" is.
    row("an option after --", {QStringLiteral("--"), QStringLiteral("--help")}, Answer::Refusal);
}

void TestCommandLine::decides()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, answer);
    const CommandLine line(withProgram(arguments));
    QCOMPARE(int(answerOf(line)), answer);
    // Start, Help and Version all report 0; of these, a start is the one that leaves both streams
    // empty.
    QCOMPARE(line.exitCode(), answer == int(Answer::Refusal) ? CommandLine::usageError : 0);
    // Output goes to exactly one stream: answers to standard output, refusals to errors.
    QCOMPARE(line.standardOutput().isEmpty(),
             answer == int(Answer::Start) || answer == int(Answer::Refusal));
    QCOMPARE(line.standardError().isEmpty(), answer != int(Answer::Refusal));
}

void TestCommandLine::helpNamesTheProgramAndItsOptions()
{
    const QString help = CommandLine(withProgram({QStringLiteral("--help")})).standardOutput();
    // On failure the whole help text is printed, since a bare "false" would not show what differs.
    QVERIFY2(help.startsWith(QStringLiteral("Usage: ovikclient [options]\n")), qPrintable(help));
    QVERIFY(help.contains(QStringLiteral("-h, --help")));
    QVERIFY(help.contains(QStringLiteral("-v, --version")));
    QVERIFY(!help.contains(QStringLiteral("<executable_name>")));
    // The closing newline makes the shell prompt start on a line of its own.
    QVERIFY(help.endsWith(QLatin1Char('\n')));
}

void TestCommandLine::versionIsTheBuildVersion()
{
    // The whole output is compared, while the number comes from BuildAppVersion(), so a new
    // version needs no change here.
    QCOMPARE(CommandLine(withProgram({QStringLiteral("--version")})).standardOutput(),
             QStringLiteral("OvikClient ") + BuildAppVersion() + QLatin1Char('\n'));
}

void TestCommandLine::refusalNamesTheProblemAndShowsTheUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("problem");
    // The message names the option without its dashes: "--bogus" is reported as 'bogus'.
    QTest::newRow("option") << QStringList{QStringLiteral("--bogus")}
                            << QStringLiteral("ovikclient: Unknown option 'bogus'.\n");
    QTest::newRow("argument") << QStringList{QStringLiteral("contacts.csv")}
                              << QStringLiteral(
                                     "ovikclient: Unexpected argument 'contacts.csv'.\n");
}

void TestCommandLine::refusalNamesTheProblemAndShowsTheUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, problem);
    const QString error = CommandLine(withProgram(arguments)).standardError();
    // The problem already ends in a newline, so the added one makes a blank line before the usage.
    // Only the beginning is compared; the option list after it is left open.
    QVERIFY2(error.startsWith(problem + QStringLiteral("\nUsage: ovikclient [options]\n")),
             qPrintable(error));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
