/*
 * Checks what a failed save leaves on disk and what the user is told about it. Each test starts in
 * an empty temporary folder, usually puts an old file there, and runs the writer program through
 * WriterProcess::run with a limit of 4096 bytes. It then compares the printed lines, the bytes of
 * the file and the folder listing, so that a lost old file, a stray temporary file or a repeated
 * notice shows up.
 */
#include "soakversions.h"
#include "writerprocess.h"

#include "core/safefile.h"
#include "core/session.h"
#include "messaging/historyfile.h"
#include "settings/oviksettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty bytes as an empty one, so a caller that
    // must tell them apart also checks that the file exists.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QFile buffers what it is given, so a write error may surface only at the flush.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

QStringList allEntries(const QString &folder)
{
    // Hidden and system entries are included so that a temporary file with a leading dot is found
    // too.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

QStringList withPrefix(const QStringList &lines, const QString &prefix)
{
    QStringList found;
    for (const QString &line : lines) {
        if (line.startsWith(prefix))
            found << line.mid(prefix.size());
    }
    return found;
}

// What the system says about a write beyond the file size limit.
const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));

} // namespace

// Writes cut short for real: the writer runs in a child process with a file size
// limit, the way a full disk stops a write half-way.
class TestSafeWrites : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void shortWriteKeepsTheOldFile_data();
    void shortWriteKeepsTheOldFile();
    void historyThatCannotBeSavedIsToldOnce();
    void settingsThatCannotBeSavedAreToldOnce();
    void completeWriteReplacesTheFile();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSafeWrites::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSafeWrites::shortWriteKeepsTheOldFile_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<int>("size");
    // Both sizes exceed the limit of 4096. The 8000 bytes may wait in one buffer, so that the
    // error appears only when it is flushed, while a million bytes can fail with more still to
    // come. Empty old contents mean that no file is made beforehand.
    QTest::newRow("no old file, one buffer") << QByteArray() << 8000;
    QTest::newRow("old file, one buffer") << QByteArray("old contents\r\n") << 8000;
    QTest::newRow("old file, many buffers") << QByteArray("old contents\r\n") << 1000000;
}

void TestSafeWrites::shortWriteKeepsTheOldFile()
{
    QFETCH(QByteArray, old);
    QFETCH(int, size);
    const QString path = m_dir->filePath(QStringLiteral("file.xml"));
    if (!old.isEmpty())
        QVERIFY(writeFile(path, old));

    const QStringList out =
        WriterProcess::run({QStringLiteral("safefile"), path, QString::number(size)}, 4096);
    // The writer exits with 0 whether or not the write succeeded, so its one printed line carries
    // the result. The count comes first because first() needs a list that is not empty.
    QCOMPARE(out.size(), 1);
    QCOMPARE(out.first(), QStringLiteral("error ") + tooLarge);
    QCOMPARE(QFile::exists(path), !old.isEmpty());
    QCOMPARE(readFile(path), old);
    QCOMPARE(allEntries(m_dir->path()),
             old.isEmpty() ? QStringList() : QStringList{QStringLiteral("file.xml")});
}

void TestSafeWrites::completeWriteReplacesTheFile()
{
    const QString path = m_dir->filePath(QStringLiteral("file.xml"));
    QVERIFY(writeFile(path, "old contents"));
    // The size equals the limit, which is still allowed. This also shows that the child can write
    // under the limit, so the other failures come from size alone.
    QCOMPARE(WriterProcess::run({QStringLiteral("safefile"), path, QStringLiteral("4096")}, 4096),
             QStringList{QStringLiteral("ok")});
    QCOMPARE(readFile(path), QByteArray(4096, 'n'));
    QCOMPARE(allEntries(m_dir->path()), QStringList{QStringLiteral("file.xml")});
}

void TestSafeWrites::historyThatCannotBeSavedIsToldOnce()
{
    // A complete history of two messages, as an earlier run left it.
    ContactData contact;
    // Version 2 for id 7 has 1 + (2 + 7) % 60 = 10 entries of 50 to 167 characters, 1085 in all,
    // which leaves room for the markup below 4096.
    SoakVersions::fillHistory(contact, 7, 2);
    const QByteArray old = FormatHistory(contact.messages, SoakVersions::codePage);
    QVERIFY(old.size() < 4096);
    // QFile does not create missing folders, so this one must exist before the history is written.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Messages")));
    const QString path = HistoryFilePath(m_dir->path(), 7);
    QVERIFY(writeFile(path, old));

    // Three messages added, each a save that runs into the limit, then one more save.
    const QStringList out = WriterProcess::run(
        {QStringLiteral("history"), m_dir->path(), QStringLiteral("7"), QStringLiteral("3")}, 4096);
    // The writer prints this line only for its final SaveHistory; the three saves made while
    // adding show up only through notices.
    QCOMPARE(withPrefix(out, QStringLiteral("saved ")), QStringList{QStringLiteral("0")});
    const QStringList notices = withPrefix(out, QStringLiteral("notice "));
    // Four saves fail, each because the added messages have 8000 characters, yet the user gets one
    // notice.
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().contains(QDir::toNativeSeparators(path)), qPrintable(notices.first()));
    QVERIFY2(notices.first().contains(tooLarge), qPrintable(notices.first()));
    QVERIFY2(notices.first().startsWith(QStringLiteral("OvikClient could not save a message "
                                                       "history")),
             qPrintable(notices.first()));
    QCOMPARE(readFile(path), old);
    QCOMPARE(allEntries(QFileInfo(path).path()), QStringList{QStringLiteral("7.xml")});
}

void TestSafeWrites::settingsThatCannotBeSavedAreToldOnce()
{
    QByteArray old;
    {
        // This save runs in the test's own process, where the limit does not apply, so the old
        // file is complete before the child starts.
        OvikSettings settings(m_dir->path(), SoakVersions::codePage, nullptr, false);
        settings.SelectUser(QStringLiteral("ana"));
        QVERIFY(settings.Save());
        old = readFile(settings.filePath());
    }
    const QString path = m_dir->filePath(OvikSettings::fileName());

    // The child fills in versions 100 and 101, whose messages have 1000 + 11900 = 12900 and 1000 +
    // 19819 = 20819 characters, so both saves run into the limit.
    const QStringList out =
        WriterProcess::run({QStringLiteral("settings"), m_dir->path(), QStringLiteral("2")}, 4096);
    // Every failed save reports its error to the caller, even though the notice comes once.
    QCOMPARE(withPrefix(out, QStringLiteral("saved ")),
             QStringList(2, QStringLiteral("0 ") + tooLarge));
    const QStringList notices = withPrefix(out, QStringLiteral("notice "));
    QCOMPARE(notices.size(), 1);
    // The full text is compared, so a change to the program's wording must be made here too.
    // Passing both values to one arg() call fills them in a single pass, so a percent sign in the
    // path is not taken for a placeholder.
    QCOMPARE(notices.first(),
             QStringLiteral("OvikClient could not save the settings to the file %1: %2. The "
                            "settings file keeps what it held before, so the changes of this "
                            "run are lost.")
                 .arg(QDir::toNativeSeparators(path), tooLarge));
    QCOMPARE(readFile(path), old);
    QCOMPARE(allEntries(m_dir->path()), QStringList{OvikSettings::fileName()});
}

QTEST_GUILESS_MAIN(TestSafeWrites)
#include "tst_safewrites.moc"
