// The freedesktop back end on a temporary home: the autostart entry written and
// removed, the shortcuts created once however often they are asked for, the desktop
// folder taken from the user's user-dirs.dirs, every entry valid for
// desktop-file-validate, and a write that cannot happen reported.

#include "core/buildconfig.h"
#include "desktop/desktopentry.h"
#include "desktop/freedesktopintegration.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// The same file name is expected in the autostart, desktop and menu folders.
const QString entryName = QString::fromLatin1(BuildConfig::desktopFileName);

// A file that cannot be opened reads as empty, so a missing entry fails the comparisons below and
// does not stop the helper.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A line of an entry ("Exec", "Path"), as written.
QByteArray entryLine(const QString &path, const QByteArray &key)
{
    // Takes the first line that starts with the key and "=", so "Path" does not match a longer
    // key. The value is returned with its escapes still in place; without such a line it is empty.
    for (const QByteArray &line : read(path).split('\n')) {
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    }
    return {};
}

QByteArray execLine(const QString &path)
{
    return entryLine(path, "Exec");
}

QStringList entriesIn(const QString &folder)
{
    // Hidden files are listed too, so a dot file left beside the entry would be noticed. A folder
    // that does not exist gives an empty list.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}
} // namespace

class TestFreedesktopIntegration : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void autorunOnThenOff();
    void autorunOffWithoutEntry();
    void shortcutsCreatedOnceEach();
    void desktopFolderFromUserDirs();
    void entriesPassValidator_data();
    void entriesPassValidator();
    void unwritableFolderIsReported();
    void unknownKindWritesNothing();

private:
    QString home() const { return m_home->path(); }
    void validate(const QString &path);

    std::unique_ptr<QTemporaryDir> m_home;
    QByteArray m_savedHome;
    QByteArray m_savedConfig;
    QByteArray m_savedData;
};

// Runs before each test and points HOME and both XDG folders into a fresh temporary folder, so no
// test touches the user's own entries or sees those of another test. The old values are saved
// before they are overwritten.
void TestFreedesktopIntegration::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    m_savedHome = qgetenv("HOME");
    m_savedConfig = qgetenv("XDG_CONFIG_HOME");
    m_savedData = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", QFile::encodeName(home()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home() + QStringLiteral("/data")));
}

// Runs after each test, also after a failed one. The environment is put back first, then the
// temporary folder is deleted with all that was written to it.
void TestFreedesktopIntegration::cleanup()
{
    qputenv("HOME", m_savedHome);
    qputenv("XDG_CONFIG_HOME", m_savedConfig);
    qputenv("XDG_DATA_HOME", m_savedData);
    m_home.reset();
}

// Needs desktop-file-validate to be installed: if it cannot be started, waitForFinished returns
// false and the test fails. A failed check here leaves only this helper, so the caller runs on,
// but the test still counts as failed.
void TestFreedesktopIntegration::validate(const QString &path)
{
    QProcess validator;
    validator.start(QStringLiteral("desktop-file-validate"), {path});
    QVERIFY2(validator.waitForFinished(30000), "desktop-file-validate did not finish");
    const QByteArray output = validator.readAllStandardOutput() + validator.readAllStandardError();
    // The exit code means something only after a normal exit, so that is checked first.
    QVERIFY2(validator.exitStatus() == QProcess::NormalExit && validator.exitCode() == 0,
             output.constData());
    // Hints are fine; warnings and errors are not.
    QVERIFY2(!output.contains("error") && !output.contains("warning"), output.constData());
}

void TestFreedesktopIntegration::autorunOnThenOff()
{
    // Nothing is created at this path: the entry is written without the program having to exist.
    const QString program = home() + QStringLiteral("/bin/ovikclient");
    FreedesktopIntegration desktop(program);
    const QString entry = home() + QStringLiteral("/config/autostart/") + entryName;
    QCOMPARE(desktop.autostartPath(), entry);
    QVERIFY(!desktop.AutorunValueExists());

    // Neither the config folder nor autostart in it exists yet, so switching on has to create
    // them.
    QVERIFY2(desktop.SetAutorun(true), qPrintable(desktop.errorString()));
    QVERIFY(desktop.AutorunValueExists());
    QCOMPARE(execLine(entry), (u'"' + program + u'"').toUtf8());
    validate(entry);

    // Switching off removes the file itself; it does not leave an entry that is merely disabled.
    QVERIFY2(desktop.SetAutorun(false), qPrintable(desktop.errorString()));
    QVERIFY(!QFile::exists(entry));
    QVERIFY(!desktop.AutorunValueExists());
}

void TestFreedesktopIntegration::autorunOffWithoutEntry()
{
    FreedesktopIntegration desktop(QStringLiteral("/usr/bin/ovikclient"));
    // Switching off what was never on is a success without an error text, so callers need not ask
    // first.
    QVERIFY(desktop.SetAutorun(false));
    QVERIFY(desktop.errorString().isEmpty());
}

void TestFreedesktopIntegration::shortcutsCreatedOnceEach()
{
    FreedesktopIntegration desktop(QStringLiteral("/usr/bin/ovikclient"));
    const QString desktopFolder = home() + QStringLiteral("/Desktop");
    const QString menuFolder = home() + QStringLiteral("/data/applications");
    // Three kinds in two rounds make six calls, yet each of the two folders must end up with
    // exactly one entry: asking again neither fails nor adds a second file.
    for (int round = 0; round < 2; ++round) {
        for (const int kind : {DesktopIntegration::Desktop, DesktopIntegration::StartMenu,
                               DesktopIntegration::ProgramsMenu}) {
            QVERIFY2(desktop.CreateShortcut(kind), qPrintable(desktop.errorString()));
        }
    }
    // With no user-dirs.dirs in the temporary home, the desktop folder is "Desktop" under HOME.
    QCOMPARE(entriesIn(desktopFolder), QStringList{entryName});
    QCOMPARE(entriesIn(menuFolder), QStringList{entryName});
    validate(desktopFolder + u'/' + entryName);
    validate(menuFolder + u'/' + entryName);
    // A file manager starts a launcher on the desktop only when it may be executed.
    QVERIFY(QFileInfo(desktopFolder + u'/' + entryName).isExecutable());
    QCOMPARE(execLine(menuFolder + u'/' + entryName), QByteArray("\"/usr/bin/ovikclient\""));
    // The program starts in its own folder, from either place.
    QCOMPARE(entryLine(menuFolder + u'/' + entryName, "Path"), QByteArray("/usr/bin"));
    QCOMPARE(entryLine(desktopFolder + u'/' + entryName, "Path"), QByteArray("/usr/bin"));
}

void TestFreedesktopIntegration::desktopFolderFromUserDirs()
{
    QVERIFY(QDir().mkpath(home() + QStringLiteral("/config")));
    QFile dirs(home() + QStringLiteral("/config/user-dirs.dirs"));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    // The reader has to pass over the comment and the documents line, take the desktop line, and
    // replace $HOME with the temporary home.
    dirs.write("# written by xdg-user-dirs-update\n"
               "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
               "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    // Closing writes out the buffered text, which must be in the file before the shortcut is asked
    // for.
    dirs.close();

    FreedesktopIntegration desktop(QStringLiteral("/usr/bin/ovikclient"));
    QVERIFY(desktop.CreateShortcut(DesktopIntegration::Desktop));
    QCOMPARE(entriesIn(home() + QStringLiteral("/Schreibtisch")), QStringList{entryName});
    // The default folder must not be created beside the configured one.
    QVERIFY(!QFile::exists(home() + QStringLiteral("/Desktop")));
}

// The expected texts are those in the file, escapes included. Exec is quoted and then
// string-escaped, Path is only string-escaped. In the "reserved" row the one backslash before "e"
// therefore becomes two and then four in Exec, but two in Path, where the quote, backtick, dollar
// and percent signs stay as they are.
void TestFreedesktopIntegration::entriesPassValidator_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << QStringLiteral("/opt/ovik/ovikclient")
                           << QStringLiteral("\"/opt/ovik/ovikclient\"")
                           << QStringLiteral("/opt/ovik");
    QTest::newRow("space") << QStringLiteral("/opt/Ovik Client/ovikclient")
                           << QStringLiteral("\"/opt/Ovik Client/ovikclient\"")
                           << QStringLiteral("/opt/Ovik Client");
    // Inside the quotes ", `, $ and \ take a backslash, whose string escaping doubles
    // it again; "%" is doubled.
    QTest::newRow("reserved") << QStringLiteral("/home/a\"b`c$d\\e%f/ovikclient")
                              << QStringLiteral(
                                     "\"/home/a\\\\\"b\\\\`c\\\\$d\\\\\\\\e%%f/ovikclient\"")
                              << QStringLiteral("/home/a\"b`c$d\\\\e%f");
    // Letters beyond ASCII are not escaped; the file is compared as UTF-8.
    QTest::newRow("non-ASCII") << QStringLiteral("/home/zoë/bin/ovikclient")
                               << QStringLiteral("\"/home/zoë/bin/ovikclient\"")
                               << QStringLiteral("/home/zoë/bin");
}

void TestFreedesktopIntegration::entriesPassValidator()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);
    // Checks the escaping by itself first, then the line in the written file, so a failure shows
    // which of the two went wrong.
    QCOMPARE(DesktopEntry::execValue(program), exec);
    FreedesktopIntegration desktop(program);
    QVERIFY(desktop.SetAutorun(true));
    QCOMPARE(execLine(desktop.autostartPath()), exec.toUtf8());
    QFETCH(QString, folder);
    QCOMPARE(entryLine(desktop.autostartPath(), "Path"), folder.toUtf8());
    validate(desktop.autostartPath());
    // The menu entry is written by a different call than the autostart entry, so it is validated
    // separately.
    QVERIFY(desktop.CreateShortcut(DesktopIntegration::StartMenu));
    validate(desktop.shortcutPath(DesktopIntegration::StartMenu));
}

void TestFreedesktopIntegration::unwritableFolderIsReported()
{
    // A plain file where the autostart folder belongs.
    QVERIFY(QDir().mkpath(home() + QStringLiteral("/config")));
    // With a file of that name in the way, the folder cannot be created, and this holds for the
    // superuser too, whom permissions would not stop.
    QFile blocker(home() + QStringLiteral("/config/autostart"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    FreedesktopIntegration desktop(QStringLiteral("/usr/bin/ovikclient"));
    QVERIFY(!desktop.SetAutorun(true));
    // The text must name the place that failed, not just say that something did.
    QVERIFY(desktop.errorString().contains(QStringLiteral("autostart")));
    // Something named "autostart" does exist, but it must not be taken for an entry.
    QVERIFY(!desktop.AutorunValueExists());
}

void TestFreedesktopIntegration::unknownKindWritesNothing()
{
    FreedesktopIntegration desktop(QStringLiteral("/usr/bin/ovikclient"));
    // A kind that stands for no place is passed over and still returns true, so callers do not see
    // it as a failed write.
    QVERIFY(desktop.CreateShortcut(4));
    QVERIFY(entriesIn(home() + QStringLiteral("/Desktop")).isEmpty());
    QVERIFY(entriesIn(home() + QStringLiteral("/data/applications")).isEmpty());
}

QTEST_GUILESS_MAIN(TestFreedesktopIntegration)
#include "tst_freedesktopintegration.moc"
