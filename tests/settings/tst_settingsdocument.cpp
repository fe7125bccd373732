/*
 * Checks the conversion between the settings file's bytes and its records against golden files
 * from the test data directory. One test reads each golden file and writes the records back,
 * another builds the records by hand and expects the bytes of the two-user file, and the last
 * reads one file twice into the same records. Whole byte arrays are compared, so a changed space,
 * element order or encoding fails as surely as a wrong value.
 */
#include "settings/settingsdocument.h"

#include <QFile>
#include <QTest>

namespace {

const CodePage westernEurope(1252);

QByteArray golden(const char *name)
{
    QFile file(QStringLiteral(OVIK_TEST_DATA_DIR "/") + QString::fromLatin1(name));
    // Ends the whole test program, so that a missing golden file is not taken for an empty
    // document.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the golden settings file %s", name);
    return file.readAll();
}

struct Records {
    ProxySettings proxy;
    GeneralSettings general;
    // The list is made with Owns, so the tests hand it users made with new and do not delete them.
    KeyedList<UserSettings> users{KeyedList<UserSettings>::Owns};
};

} // namespace

// The settings file's bytes and records both ways, in memory: no file per input.
class TestSettingsDocument : public QObject
{
    Q_OBJECT
private slots:
    void goldenFilesReadAndWrittenBack_data();
    void goldenFilesReadAndWrittenBack();
    void twoUsersFromRecords();
    void readingAddsToWhatIsThere();
};

void TestSettingsDocument::goldenFilesReadAndWrittenBack_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("users");
    QTest::newRow("defaults") << golden("defaults.settings") << 0;
    QTest::newRow("two users") << golden("twousers.settings") << 2;
}

void TestSettingsDocument::goldenFilesReadAndWrittenBack()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, users);
    const SettingsDocument document(westernEurope);
    Records records;
    document.read(bytes, records.proxy, records.general, records.users);
    QCOMPARE(records.users.size(), users);
    QCOMPARE(document.write(records.proxy, records.general, records.users), bytes);
}

// The state of the golden file, built field by field.
void TestSettingsDocument::twoUsersFromRecords()
{
    Records records;
    records.proxy.proxy = true;
    records.proxy.host = QStringLiteral("proxy.example.com");
    // The port is kept as text, so it can hold characters that are special in XML; their written
    // form has to match the golden file too.
    records.proxy.port = QStringLiteral("8080&\"<>");
    records.proxy.auth = true;
    records.proxy.user = QStringLiteral("proxyuser");
    // Never written: passwords live in the password store.
    records.proxy.password = QStringLiteral("proxy-secret");
    // bob goes in before Ana, and the golden file fixes that order: the entries are not sorted by
    // name.
    records.users.append(QStringLiteral("bob"), new UserSettings(QStringLiteral("bob")));
    auto *ana = new UserSettings(QStringLiteral("Ana"));
    ana->autoSavePresets = false;
    ana->autoSaveMessage = false;
    ana->syncReplies = 10;
    ana->windowOnTop = true;
    // The euro sign and the dash exist in code page 1252 but not in Latin-1, and the line ends
    // inside the text have to come through as CR LF.
    ana->message = QStringLiteral("Grüße aus Köln –\r\n5 € für «Zoë»\r\n");
    ana->savePassword = true;
    ana->password = QStringLiteral("ana-pw");
    ana->presets = {QStringLiteral("7,12,15"), QStringLiteral("Büro")};
    ana->expanded = {QStringLiteral("3"), QStringLiteral("42")};
    records.users.append(ana->name, ana);
    GeneralSettings &general = records.general;
    general.user = QStringLiteral("Ana");
    general.autorun = false;
    general.minimizeToTray = false;
    general.showWelcome = false;
    general.popupLostConnection = true;
    general.popupMessageSent = true;
    general.popupMessageNotSent = true;
    general.checkUpdates = false;
    general.sound = false;
    general.width = 1024;
    general.height = 768;

    QCOMPARE(SettingsDocument(westernEurope).write(records.proxy, records.general, records.users),
             golden("twousers.settings"));
}

// Reading twice gives every user element twice: the document never merges entries.
void TestSettingsDocument::readingAddsToWhatIsThere()
{
    const SettingsDocument document(westernEurope);
    Records records;
    document.read(golden("twousers.settings"), records.proxy, records.general, records.users);
    document.read(golden("twousers.settings"), records.proxy, records.general, records.users);
    QCOMPARE(records.users.size(), 4);
    // The first reading fills indexes 0 and 1, so index 2 is the first user of the second reading.
    QCOMPARE(records.users.keyAt(2), QStringLiteral("bob"));
    QCOMPARE(records.general.width, 1024);
}

QTEST_GUILESS_MAIN(TestSettingsDocument)
#include "tst_settingsdocument.moc"
