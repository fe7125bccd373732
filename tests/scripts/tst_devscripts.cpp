// scripts/hooks, scripts/format --staged and the base of scripts/tidy, each run in a
// git repository of its own made for the test, with the project's scripts copied in.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <initializer_list>

namespace {

// The outcome of one program. The -1 stays when the program did not start, ran out of time or
// crashed, so a test for exit code 0 cannot pass by accident.
struct Run {
    int exitCode = -1;
    QString output; // standard output and error together
};

// A git repository in a temporary directory, with the environment in which git and the scripts
// run. make() has to succeed before anything else is called, because run() uses the repository as
// its working directory. Both temporary directories vanish with the object.
class Repository
{
public:
    Repository()
    {
        m_environment = QProcessEnvironment::systemEnvironment();
        // Nothing of the machine's or the user's git configuration, and not in CI.
        m_environment.insert(QStringLiteral("HOME"), m_home.path());
        // The empty HOME hides the user's configuration, this variable the one of the system.
        m_environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
        // With no configuration git knows no name or address for a commit and would refuse to make
        // one, so author and committer come from the environment.
        m_environment.insert(QStringLiteral("GIT_AUTHOR_NAME"), QStringLiteral("Test"));
        m_environment.insert(QStringLiteral("GIT_AUTHOR_EMAIL"), QStringLiteral("test@invalid"));
        m_environment.insert(QStringLiteral("GIT_COMMITTER_NAME"), QStringLiteral("Test"));
        m_environment.insert(QStringLiteral("GIT_COMMITTER_EMAIL"), QStringLiteral("test@invalid"));
        // The hooks script installs nothing when CI is set. Were the variable inherited, the test
        // of the installed hook would fail on a build server.
        m_environment.remove(QStringLiteral("CI"));
    }

    QString path() const { return m_dir.path() + QStringLiteral("/repo"); }

    // A repository with the scripts and the format rules committed.
    bool make()
    {
        // write() makes no directories, so src and .ci have to exist before tests put files there.
        // Git does not record empty directories, so these two leave no trace in the first commit.
        if (!QDir().mkpath(path() + QStringLiteral("/scripts")) ||
            !QDir().mkpath(path() + QStringLiteral("/src")) ||
            !QDir().mkpath(path() + QStringLiteral("/.ci")))
            return false;
        const QString source = QStringLiteral(OVIK_SOURCE_DIR);
        for (const char *name :
             {"scripts/hooks", "scripts/format", "scripts/tidy", ".clang-format"}) {
            const QString to = path() + QLatin1Char('/') + QLatin1String(name);
            // QFile::copy() takes the permissions along, so the copied scripts stay executable;
            // script() starts them directly and not through a shell.
            if (!QFile::copy(source + QLatin1Char('/') + QLatin1String(name), to))
                return false;
        }
        // The chain stops at the first step that fails. The branch name is given so that it does
        // not depend on the default of the installed git. Afterwards there is exactly one commit,
        // which the count in the hook test relies on.
        return git({"init", "-q", "-b", "main"}).exitCode == 0 &&
               git({"add", "-A"}).exitCode == 0 && commit(QStringLiteral("scripts")).exitCode == 0;
    }

    // Runs a program in the repository and waits for it. The variables in extra are laid over the
    // prepared environment for this one run and win over those of the same name.
    Run run(const QString &program, const QStringList &arguments,
            const QProcessEnvironment &extra = {}) const
    {
        QProcess process;
        process.setWorkingDirectory(path());
        QProcessEnvironment environment = m_environment;
        for (const QString &key : extra.keys())
            environment.insert(key, extra.value(key));
        process.setProcessEnvironment(environment);
        // Git and the scripts may write to either channel; merged, a test can look for a message
        // without knowing which one was used.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        // The limit is one minute. The call also returns false when the program could not be
        // started; both cases give the Run with exit code -1 and no output.
        if (!process.waitForFinished(60000))
            return {};
        // The exit code means something only after a normal exit, so a crash is reported as -1.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAll())};
    }
    Run git(const QStringList &arguments) const { return run(QStringLiteral("git"), arguments); }
    // Lets tests write the arguments as plain literals, as in git({"add", "-A"}); arguments that
    // are QStrings already go to the overload above.
    Run git(std::initializer_list<const char *> arguments) const
    {
        QStringList list;
        for (const char *argument : arguments)
            list << QString::fromLatin1(argument);
        return git(list);
    }
    // The name is taken relative to the scripts directory, so a name such as
    // ../linked/scripts/hooks reaches the copy in a linked worktree. The working directory is the
    // main repository even then.
    Run script(const QString &name, const QStringList &arguments,
               const QProcessEnvironment &extra = {}) const
    {
        return run(path() + QStringLiteral("/scripts/") + name, arguments, extra);
    }
    // An ordinary commit, so an installed pre-commit hook runs and can refuse it; the caller sees
    // that as an exit code other than 0.
    Run commit(const QString &message) const
    {
        return git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), message});
    }
    QString head() const { return git({"rev-parse", "HEAD"}).output.trimmed(); }

    // Replaces the file in the working tree and leaves the index alone; addFile() stages it as
    // well. The hook test needs this difference.
    bool write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path() + QLatin1Char('/') + name);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    bool addFile(const QString &name, const QByteArray &bytes) const
    {
        return write(name, bytes) && git({QStringLiteral("add"), name}).exitCode == 0;
    }
    QString hook() const { return path() + QStringLiteral("/.git/hooks/pre-commit"); }

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
};

const QByteArray badlyFormatted = "int  probe( ){return 0;}\n";
const QByteArray formatted = "int probe()\n{\n    return 0;\n}\n";

} // namespace

class TestDevScripts : public QObject
{
    Q_OBJECT
private slots:
    void hookRefusesABadlyFormattedCommit();
    void hookIsLeftOut_data();
    void hookIsLeftOut();
    void tidyBase_data();
    void tidyBase();
};

void TestDevScripts::hookRefusesABadlyFormattedCommit()
{
    Repository repo;
    QVERIFY(repo.make());
    const Run installed = repo.script(QStringLiteral("hooks"), {QStringLiteral("install")});
    QCOMPARE(installed.exitCode, 0);
    QVERIFY(QFileInfo(repo.hook()).isExecutable());
    // A second run leaves it as it is and says nothing.
    QCOMPARE(repo.script(QStringLiteral("hooks"), {QStringLiteral("install")}).output, QString());

    QVERIFY(repo.addFile(QStringLiteral("src/probe.cpp"), badlyFormatted));
    const Run refused = repo.commit(QStringLiteral("badly formatted"));
    QVERIFY(refused.exitCode != 0);
    QVERIFY2(refused.output.contains(QLatin1String("not formatted: src/probe.cpp")),
             qPrintable(refused.output));
    // Still the one commit of make(), so the refused one was not recorded.
    QCOMPARE(repo.git({"rev-list", "--count", "HEAD"}).output.trimmed(), QStringLiteral("1"));

    // The staged bytes are what counts, not the working tree's.
    QVERIFY(repo.addFile(QStringLiteral("src/probe.cpp"), formatted));
    // The index now holds the formatted version and the working tree the bad one, and the commit
    // has to pass. The add below turns this round: with the bad version staged, the commit has to
    // fail.
    QVERIFY(repo.write(QStringLiteral("src/probe.cpp"), badlyFormatted));
    const Run accepted = repo.commit(QStringLiteral("formatted"));
    QVERIFY2(accepted.exitCode == 0, qPrintable(accepted.output));
    QVERIFY(repo.git({"add", "src/probe.cpp"}).exitCode == 0);
    QVERIFY(repo.commit(QStringLiteral("badly formatted again")).exitCode != 0);
}

// Each row is a situation in which the install command must succeed and yet put no hook of its own
// in place.
void TestDevScripts::hookIsLeftOut_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("in CI") << QStringLiteral("ci");
    QTest::newRow("a hook of the user's") << QStringLiteral("own hook");
    QTest::newRow("core.hooksPath") << QStringLiteral("hooks path");
    QTest::newRow("a linked worktree") << QStringLiteral("worktree");
    QTest::newRow("no git checkout") << QStringLiteral("no checkout");
}

void TestDevScripts::hookIsLeftOut()
{
    QFETCH(QString, situation);
    Repository repo;
    QVERIFY(repo.make());
    QProcessEnvironment extra;
    QString scripts = QStringLiteral("hooks");
    const QByteArray ownHook = "#!/bin/sh\nexit 0\n";
    if (situation == QLatin1String("ci")) {
        extra.insert(QStringLiteral("CI"), QStringLiteral("true"));
    } else if (situation == QLatin1String("own hook")) {
        // Relies on the hooks directory that git init has made, since write() would not create it.
        QVERIFY(repo.write(QStringLiteral(".git/hooks/pre-commit"), ownHook));
    } else if (situation == QLatin1String("hooks path")) {
        // With this setting git looks for hooks elsewhere, and a file in .git/hooks would not be
        // run.
        QCOMPARE(repo.git({"config", "core.hooksPath", "elsewhere"}).exitCode, 0);
    } else if (situation == QLatin1String("worktree")) {
        // The worktree is checked out from the commit of make() into the directory linked inside
        // the repository, so it has its own copy of the scripts, and that copy is the one started.
        QCOMPARE(repo.git({"worktree", "add", "-q", "linked"}).exitCode, 0);
        scripts = QStringLiteral("../linked/scripts/hooks");
    } else {
        QVERIFY(QDir(repo.path() + QStringLiteral("/.git")).removeRecursively());
    }

    const Run run = repo.script(scripts, {QStringLiteral("install")}, extra);
    // Leaving the hook out is no error: a build that calls the script must be able to go on.
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    if (situation == QLatin1String("own hook")) {
        QFile hook(repo.hook());
        QVERIFY(hook.open(QIODevice::ReadOnly));
        // The user's hook has to be the same byte for byte, not merely still there.
        QCOMPARE(hook.readAll(), ownHook);
    } else {
        QVERIFY2(!QFile::exists(repo.hook()), qPrintable(situation));
    }
}

// The first column says how .ci/tidy-base came to be, the second whether --print-base may name the
// commit in it. When it may not, the script prints the word all.
void TestDevScripts::tidyBase_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("trusted");
    // The record commit names its own parent, changes nothing else: trusted.
    QTest::newRow("recorded after a passing run") << QStringLiteral("parent") << true;
    QTest::newRow("recorded with other changes") << QStringLiteral("with a source") << false;
    // Not written straight on the commit it names: nothing says that commit passed.
    QTest::newRow("written later than the commit it names") << QStringLiteral("later") << false;
    QTest::newRow("names an unknown commit") << QStringLiteral("unknown") << false;
    QTest::newRow("no record") << QStringLiteral("none") << false;
}

void TestDevScripts::tidyBase()
{
    QFETCH(QString, record);
    QFETCH(bool, trusted);
    Repository repo;
    QVERIFY(repo.make());
    QVERIFY(repo.addFile(QStringLiteral("src/one.cpp"), formatted));
    QCOMPARE(repo.commit(QStringLiteral("one")).exitCode, 0);
    // The commit that a record has to name. It is noted before the record is committed, because
    // that commit moves HEAD on.
    const QString passed = repo.head();

    if (record == QLatin1String("parent") || record == QLatin1String("with a source")) {
        // The history becomes scripts, one, tidy base. The record names one, which is the direct
        // parent of the commit that brings the record, and that makes it count. The second variant
        // puts a source file into the same commit and so loses the trust.
        QCOMPARE(repo.script(QStringLiteral("tidy"), {QStringLiteral("--record")}).exitCode, 0);
        QCOMPARE(repo.git({"add", ".ci/tidy-base"}).exitCode, 0);
        if (record == QLatin1String("with a source"))
            QVERIFY(repo.addFile(QStringLiteral("src/two.cpp"), formatted));
        QCOMPARE(repo.commit(QStringLiteral("tidy base")).exitCode, 0);
    } else if (record == QLatin1String("later")) {
        // Here the commit two lies between the one named and the record, so the parent of the
        // record commit is not the commit it names.
        QVERIFY(repo.addFile(QStringLiteral("src/two.cpp"), formatted));
        QCOMPARE(repo.commit(QStringLiteral("two")).exitCode, 0);
        QVERIFY(repo.addFile(QStringLiteral(".ci/tidy-base"), passed.toLatin1() + '\n'));
        QCOMPARE(repo.commit(QStringLiteral("tidy base")).exitCode, 0);
    } else if (record == QLatin1String("unknown")) {
        // Forty hexadecimal digits have the form of a commit name, but the repository holds no
        // such commit.
        QVERIFY(repo.addFile(QStringLiteral(".ci/tidy-base"), QByteArray(40, 'a').append('\n')));
        QCOMPARE(repo.commit(QStringLiteral("tidy base")).exitCode, 0);
    }
    // A submission of several commits after the record.
    for (const char *name : {"src/three.cpp", "src/four.cpp"}) {
        QVERIFY(repo.addFile(QLatin1String(name), formatted));
        QCOMPARE(repo.commit(QLatin1String(name)).exitCode, 0);
    }

    const Run base = repo.script(QStringLiteral("tidy"), {QStringLiteral("--print-base")});
    QCOMPARE(base.exitCode, 0);
    // The output includes standard error, so a warning beside the answer would fail the comparison
    // too.
    QCOMPARE(base.output.trimmed(), trusted ? passed : QStringLiteral("all"));
}

// The test needs processes and files but no window system, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestDevScripts)
#include "tst_devscripts.moc"
