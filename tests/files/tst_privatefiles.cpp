/*
 * Checks the Unix rights that the program's own writers give to the data folder and its files, and
 * the removal of stale temporary files at start. Before each test a fresh base folder replaces the
 * last one. The tests on rights fix the umask first, because it shapes the mode of everything
 * created afterwards, then let ResolveDataFolder, OvikSettings, MessageHistory or SafeFile do the
 * work and read the result back with modeOf. The last test compares only which names survive a
 * start.
 */
#include "core/privatefolder.h"
#include "core/safefile.h"
#include "core/session.h"
#include "core/startup.h"
#include "messaging/historyfile.h"
#include "messaging/messagehistory.h"
#include "settings/oviksettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// The Unix rights of a path itself (a link is not followed), or -1.
int modeOf(const QString &path)
{
    struct stat info {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // The mask drops the file type but keeps setuid, setgid and sticky, so a plain file whose
    // st_mode is 0100600 gives 0600, and a stray special bit still fails a comparison.
    return int(info.st_mode & 07777);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Sets the process umask for one test and puts the old one back.
class UmaskScope
{
public:
    // umask() returns the mask it replaces, so one call both sets the new one and saves the old.
    // The destructor puts it back even when a failed QVERIFY or QCOMPARE returns early from the
    // test.
    explicit UmaskScope(mode_t mask) : m_old(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_old); }
    // A copy would restore the mask a second time, at the end of its own life.
    UmaskScope(const UmaskScope &) = delete;
    UmaskScope &operator=(const UmaskScope &) = delete;

private:
    mode_t m_old;
};

} // namespace

// The data folder and what the program writes there are the user's alone, whatever
// the umask says.
class TestPrivateFiles : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void newDataFolderAndFiles_data();
    void newDataFolderAndFiles();
    void widerRightsTightenedAtStart();
    void replacedFileBecomesPrivate();
    void userFilesKeepTheirRights();
    void leftoversOfKilledWritesRemovedAtStart();

private:
    std::unique_ptr<QTemporaryDir> m_base;
};

void TestPrivateFiles::init()
{
    m_base = std::make_unique<QTemporaryDir>();
    QVERIFY(m_base->isValid());
}

void TestPrivateFiles::newDataFolderAndFiles_data()
{
    QTest::addColumn<int>("mask");
    // With mask 0 nothing is taken away from the rights asked for, so 0700 and 0600 must come from
    // the program itself. Under 022 a plainly made folder would be 0755.
    QTest::newRow("umask 000") << 0;
    QTest::newRow("umask 002") << 02;
    QTest::newRow("umask 022") << 022;
}

void TestPrivateFiles::newDataFolderAndFiles()
{
    QFETCH(int, mask);
    const UmaskScope umask(mode_t(mask & 0777));
    const QString appData = m_base->filePath(QStringLiteral("share"));
    // The share folder does not exist yet, so this call has to create the whole path.
    const QString folder = ResolveDataFolder(appData, QStringLiteral("/exe"));
    QCOMPARE(folder, appData + QStringLiteral("/OvikClient"));
    QCOMPARE(modeOf(folder), 0700);

    OvikSettings settings(folder, CodePage(1252), nullptr, false);
    settings.SelectUser(QStringLiteral("ana"));
    QVERIFY(settings.Save());
    QCOMPARE(modeOf(settings.filePath()), 0600);

    Session session;
    session.DataFolder = folder;
    MessageHistory history(session);
    ContactData contact;
    contact.isGroup = false;
    contact.id = 5;
    // No separate save follows: adding the message is itself expected to write 5.xml, whose rights
    // are checked below.
    QVERIFY(history.AddMessage(contact, QStringLiteral("hello"), 0, 1));
    QCOMPARE(modeOf(folder + QStringLiteral("/Messages")), 0700);
    QCOMPARE(modeOf(HistoryFilePath(folder, 5)), 0600);
}

void TestPrivateFiles::widerRightsTightenedAtStart()
{
    // With no mask, mkpath makes the folders 0777, which the last check relies on for the share
    // folder.
    const UmaskScope umask(0);
    const QString appData = m_base->filePath(QStringLiteral("share"));
    const QString folder = appData + QStringLiteral("/OvikClient");
    const QString messages = folder + QStringLiteral("/Messages");
    QVERIFY(QDir().mkpath(messages));
    const QString settingsFile = folder + QStringLiteral("/OvikClient.settings");
    const QString history = messages + QStringLiteral("/5.xml");
    const QString outside = m_base->filePath(QStringLiteral("outside.txt"));
    QVERIFY(writeFile(settingsFile, "<settings/>"));
    QVERIFY(writeFile(history, "<messages/>"));
    QVERIFY(writeFile(outside, "not ours"));
    // The link has a name like a history's and sits among them. A change of rights that followed
    // it would turn the outside file from 0644 into 0600.
    QVERIFY(QFile::link(outside, messages + QStringLiteral("/link.xml")));
    // Qt's permission flags are hexadecimal, one digit each for owner, current user, group and
    // others. So 0x7777 means mode 0777 and 0x6644 means 0644.
    for (const QString &path : {folder, messages})
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions(0x7777)));
    QVERIFY(QFile::setPermissions(settingsFile, QFileDevice::Permissions(0x6666)));
    QVERIFY(QFile::setPermissions(history, QFileDevice::Permissions(0x6644)));
    QVERIFY(QFile::setPermissions(outside, QFileDevice::Permissions(0x6644)));
    // Proves that the rights really were wide before the start, so that 0700 afterwards is the
    // work of the start.
    QCOMPARE(modeOf(folder), 0777);

    QCOMPARE(ResolveDataFolder(appData, QStringLiteral("/exe")), folder);
    QCOMPARE(modeOf(folder), 0700);
    QCOMPARE(modeOf(messages), 0700);
    QCOMPARE(modeOf(settingsFile), 0600);
    QCOMPARE(modeOf(history), 0600);
    // What a link points to is not the program's to change.
    QCOMPARE(modeOf(outside), 0644);
    // The folders above belong to the desktop.
    QCOMPARE(modeOf(appData), 0777);
}

void TestPrivateFiles::replacedFileBecomesPrivate()
{
    const UmaskScope umask(0);
    const QString path = m_base->filePath(QStringLiteral("OvikClient.settings"));
    QVERIFY(writeFile(path, "old"));
    QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions(0x6644)));
    // Without an access argument the write ends at 0600, which is neither the 0644 of the old file
    // nor the 0666 that this umask would allow a new one.
    QVERIFY(SafeFile::write(path, "new").ok());
    QCOMPARE(modeOf(path), 0600);
}

// A message file saved where the user chose is theirs to share.
void TestPrivateFiles::userFilesKeepTheirRights()
{
    const UmaskScope umask(022);
    const QString fresh = m_base->filePath(QStringLiteral("fresh.txt"));
    QVERIFY(SafeFile::write(fresh, "text", SafeFile::Access::Usual).ok());
    // A new file gets the usual 0666 less the umask: 0666 without 022 is 0644.
    QCOMPARE(modeOf(fresh), 0644);
    const QString shared = m_base->filePath(QStringLiteral("shared.txt"));
    QVERIFY(writeFile(shared, "old"));
    QVERIFY(QFile::setPermissions(shared, QFileDevice::Permissions(0x6664)));
    // The old 0664 is wider than the 0644 a new file would get here, so finding it afterwards
    // shows that the rights were carried over from the replaced file.
    QVERIFY(SafeFile::write(shared, "new", SafeFile::Access::Usual).ok());
    QCOMPARE(modeOf(shared), 0664);
}

void TestPrivateFiles::leftoversOfKilledWritesRemovedAtStart()
{
    const QString appData = m_base->filePath(QStringLiteral("share"));
    const QString folder = appData + QStringLiteral("/OvikClient");
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/Messages")));
    // Only a program file name followed by a dot and six characters counts as a leftover. Ab12Cd
    // matches and goes; toolong has seven characters, and notes.txt is not a file of the program,
    // so both stay.
    const QStringList top{
        QStringLiteral("OvikClient.settings"), QStringLiteral("OvikClient.settings.Ab12Cd"),
        QStringLiteral("notes.txt.abcdef"), QStringLiteral("OvikClient.settings.toolong")};
    // Histories are named by a numeric contact id, so the leftovers of 5.xml and 55.xml go, while
    // a5.xml.XyZ123 stays.
    const QStringList messages{QStringLiteral("5.xml"), QStringLiteral("5.xml.XyZ123"),
                               QStringLiteral("55.xml.000000"), QStringLiteral("a5.xml.XyZ123")};
    for (const QString &name : top)
        QVERIFY(writeFile(folder + QLatin1Char('/') + name, "x"));
    for (const QString &name : messages)
        QVERIFY(writeFile(folder + QStringLiteral("/Messages/") + name, "x"));

    QCOMPARE(ResolveDataFolder(appData, QStringLiteral("/exe")), folder);
    // The sort by name is case-sensitive, which puts the capital O before the n of notes.
    // QDir::Files leaves the Messages folder out of the list.
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("OvikClient.settings"),
                          QStringLiteral("OvikClient.settings.toolong"),
                          QStringLiteral("notes.txt.abcdef")}));
    QCOMPARE(QDir(folder + QStringLiteral("/Messages")).entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("5.xml"), QStringLiteral("a5.xml.XyZ123")}));
}

QTEST_GUILESS_MAIN(TestPrivateFiles)
#include "tst_privatefiles.moc"
