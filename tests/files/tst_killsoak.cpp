#include "soakversions.h"
#include "writerprocess.h"

#include "core/startup.h"
#include "messaging/historyfile.h"
#include "settings/settingsdocument.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList allEntries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Kills per run of this test: OVIK_SOAK_KILLS (scripts/soak sets it), else 100.
int killCount()
{
    bool ok = false;
    const int kills = qEnvironmentVariableIntValue("OVIK_SOAK_KILLS", &ok);
    return ok && kills > 0 ? kills : 100;
}

} // namespace

// The settings and five histories written over and over by the program's own
// writers in a child process that is killed with SIGKILL at random moments: after
// every kill each file is one complete version, and once the next start has tidied
// the data folder no temporary file is left.
class TestKillSoak : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void everyKillLeavesCompleteFiles();

private:
    // The version the settings file holds when it is byte for byte one that the
    // writer makes; none otherwise.
    std::optional<quint32> settingsVersion(const QByteArray &bytes);
    std::optional<quint32> historyVersion(qint32 id, const QByteArray &bytes);
    // Checks the folder after a kill; empty when all is well, else what is wrong.
    QString check();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_scratch;
};

void TestKillSoak::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_scratch = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(m_scratch->isValid());
}

std::optional<quint32> TestKillSoak::settingsVersion(const QByteArray &bytes)
{
    ProxySettings proxy;
    GeneralSettings general;
    KeyedList<UserSettings> users;
    SettingsDocument(SoakVersions::codePage).read(bytes, proxy, general, users);
    if (general.width <= 0)
        return std::nullopt;
    const auto k = quint32(general.width);
    // The expected bytes come from the same writer, in a folder of their own.
    QFile::remove(m_scratch->filePath(OvikSettings::fileName()));
    OvikSettings expected(m_scratch->path(), SoakVersions::codePage, nullptr, false);
    SoakVersions::fillSettings(expected, k);
    if (!expected.Save() || readFile(expected.filePath()) != bytes)
        return std::nullopt;
    return k;
}

std::optional<quint32> TestKillSoak::historyVersion(qint32 id, const QByteArray &bytes)
{
    const QList<MessageData> entries = ParseHistory(bytes, SoakVersions::codePage);
    if (entries.isEmpty())
        return std::nullopt;
    const quint32 k = entries.first().time;
    ContactData expected;
    SoakVersions::fillHistory(expected, id, k);
    if (FormatHistory(expected.messages, SoakVersions::codePage) != bytes)
        return std::nullopt;
    return k;
}

QString TestKillSoak::check()
{
    const QString folder = m_dir->filePath(QStringLiteral("OvikClient"));
    const QString settingsPath = folder + QLatin1Char('/') + OvikSettings::fileName();
    if (!settingsVersion(readFile(settingsPath)))
        return QStringLiteral("the settings file is no complete version");
    QStringList histories;
    for (const qint32 id : SoakVersions::contactIds) {
        const QString path = HistoryFilePath(folder, id);
        if (!historyVersion(id, readFile(path)))
            return QStringLiteral("%1 is no complete version").arg(path);
        histories << QFileInfo(path).fileName();
    }
    const QString messagesFolder = folder + QStringLiteral("/Messages");
    const QStringList expectedTop{QStringLiteral("Messages"), OvikSettings::fileName()};

    // A kill between the last step of a write (the finished file gets a temporary
    // name beside the old one) and the rename can leave that file. It is complete,
    // and the next start removes it.
    const QStringList extra = allEntries(folder).filter(QStringLiteral("OvikClient.settings."));
    for (const QString &name : extra) {
        if (!settingsVersion(readFile(folder + QLatin1Char('/') + name)))
            return QStringLiteral("%1 is left and no complete version").arg(name);
    }
    for (const QString &name : allEntries(messagesFolder)) {
        if (histories.contains(name))
            continue;
        const qint32 id = name.section(QLatin1Char('.'), 0, 0).toInt();
        if (!historyVersion(id, readFile(messagesFolder + QLatin1Char('/') + name)))
            return QStringLiteral("Messages/%1 is left and no complete version").arg(name);
    }
    TidyDataFolder(folder);

    const QStringList top = allEntries(folder);
    if (top != expectedTop)
        return QStringLiteral("the data folder holds %1").arg(top.join(QLatin1Char(' ')));
    const QStringList messages = allEntries(messagesFolder);
    if (messages != histories)
        return QStringLiteral("Messages holds %1").arg(messages.join(QLatin1Char(' ')));
    return {};
}

void TestKillSoak::everyKillLeavesCompleteFiles()
{
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    const int kills = killCount();
    qInfo("seed %u, %d kills", seed, kills);
    for (int kill = 0; kill < kills; ++kill) {
        QProcess writer;
        QSignalSpy finished(&writer, &QProcess::finished);
        // Every run starts at versions of its own, so each kill can change every file.
        const quint32 first = 1 + quint32(kill) * 100000;
        WriterProcess::start(writer,
                             {QStringLiteral("soak"), m_dir->path(), QString::number(first)});
        QVERIFY2(writer.waitForStarted(10000), qPrintable(writer.errorString()));
        // Past the start-up, so the kill falls among the writes.
        QByteArray output;
        while (!output.contains("ready\n") && finished.isEmpty()) {
            if (!writer.waitForReadyRead(10000))
                break;
            output += writer.readAllStandardOutput();
        }
        QVERIFY2(output.startsWith("ready\n"), output.constData());

        QTimer::singleShot(int(random.bounded(40)), &writer, [&writer] { writer.kill(); });
        QVERIFY(finished.wait(10000));
        output += writer.readAllStandardOutput();
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
        QCOMPARE(output, QByteArray("ready\n"));

        const QString problem = check();
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("after kill %1 (seed %2): %3")
                                                   .arg(kill + 1)
                                                   .arg(seed)
                                                   .arg(problem)));
    }
}

QTEST_GUILESS_MAIN(TestKillSoak)
#include "tst_killsoak.moc"
