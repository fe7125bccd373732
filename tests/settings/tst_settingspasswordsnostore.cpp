/*
 * Points the process at a session bus that does not exist and checks how the password store and
 * the settings behave without a keyring. The first test asks the store directly and expects errors
 * and an untouched output argument. The second loads a settings file that contains a password,
 * saves it, and then searches the file and both directories for leftovers. The environment has to
 * be set in initTestCase(), before either test creates a store.
 */
#include "settings/keychainpasswordstore.h"
#include "settings/oviksettings.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using Result = PasswordStore::Result;

namespace {

const CodePage westernEurope(1252);

} // namespace

// Without a session bus there is no protected store: passwords are then not kept at
// all, and none of them lands in a file.
class TestSettingsPasswordsNoStore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void storeReportsItsAbsence();
    void settingsKeepNoPassword();

private:
    // Shared by both tests, so the check at the end of the second also catches what the first
    // one's write may have left behind.
    QTemporaryDir m_config;
};

void TestSettingsPasswordsNoStore::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Before anything reaches D-Bus: a bus address that leads nowhere.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/ovik-no-session-bus");
    // Where a plain-text fallback of the keychain library would go, watched below.
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void TestSettingsPasswordsNoStore::storeReportsItsAbsence()
{
    KeychainPasswordStore store(QStringLiteral("OvikClient-test-nostore"), 5000);
    QVERIFY(!store.isAvailable());
    QVERIFY(!store.lastError().isEmpty());
    const Result written = store.writePassword(QStringLiteral("proxy"), QStringLiteral("pw"));
    // Either answer counts as a refusal; Done would mean that the password went somewhere.
    QVERIFY(written == Result::Unavailable || written == Result::Failed);
    // A marker that shows whether a failed read leaves its output argument alone.
    QString read = QStringLiteral("untouched");
    const Result result = store.readPassword(QStringLiteral("proxy"), read);
    QVERIFY(result == Result::Unavailable || result == Result::Failed);
    QCOMPARE(read, QStringLiteral("untouched"));
}

void TestSettingsPasswordsNoStore::settingsKeepNoPassword()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    const QString path = data.filePath(OvikSettings::fileName());
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // The password starts out in the file, so the save further down has something to take out.
    old.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<settings><users><user name=\"" +
              westernEurope.encodeBase64(QStringLiteral("ana")) +
              "\"><parameter key=\"savePassword\" value=\"true\"/>"
              "<parameter key=\"password\" value=\"" +
              westernEurope.encodeBase64(QStringLiteral("ana-pw")) +
              "\"/></user></users></settings>\r\n");
    old.close();

    KeychainPasswordStore store(QStringLiteral("OvikClient-test-nostore"), 5000);
    OvikSettings settings(data.path(), westernEurope, &store, false);
    QVERIFY(!settings.passwordStoreAvailable());
    QVERIFY(!settings.passwordStoreError().isEmpty());
    // Taking the warning also clears it: the first call gives true and the second false, until
    // Save() raises it again.
    QVERIFY(settings.takePasswordStoreWarning());
    QVERIFY(!settings.takePasswordStoreWarning());
    // The password read from the file stays usable in memory although no store can take it.
    QCOMPARE(settings.SelectUser(QStringLiteral("ana"))->password, QStringLiteral("ana-pw"));
    // Gives Save() a second password to leave out, one that never was in the file.
    settings.proxySettings.password = QStringLiteral("proxy-pw");

    QVERIFY(settings.Save());
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // One empty value for ana and one for the proxy: the keys stay while the passwords go.
    QCOMPARE(bytes.count("key=\"password\" value=\"\""), 2);
    QVERIFY(!bytes.contains(westernEurope.encodeBase64(QStringLiteral("ana-pw"))));
    QVERIFY(!bytes.contains(westernEurope.encodeBase64(QStringLiteral("proxy-pw"))));
    QVERIFY(settings.takePasswordStoreWarning());
    // The settings file has to be the one file listed, with no copy beside it.
    QCOMPARE(QDir(data.path()).entryList(QDir::Files), QStringList{OvikSettings::fileName()});
    QCOMPARE(QDir(m_config.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
}

QTEST_GUILESS_MAIN(TestSettingsPasswordsNoStore)
#include "tst_settingspasswordsnostore.moc"
