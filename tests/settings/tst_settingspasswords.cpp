/*
 * Runs the settings against a temporary directory and a real keyring, then looks at both places:
 * the password has to be in the keyring, and the settings file may hold just an empty value for
 * it. init() gives each test a new directory and store, and open() builds a settings object on
 * them, so opening a second one shows what a restarted program would load. The service name stays
 * the same for the whole run, so cleanup() has to take the entries out again between tests.
 */
#include "settings/keychainpasswordstore.h"
#include "settings/oviksettings.h"
#include "support/keyringcheck.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using Result = PasswordStore::Result;

namespace {

const CodePage westernEurope(1252);

// A file that cannot be opened reads as empty, so a check that some text is present fails on it.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The passwords of the settings go through the desktop's real keyring.
class TestSettingsPasswords : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void savedAndLoaded();
    void removedWhenNoLongerSaved();
    void movedFromFileToKeyring();
    void proxyPasswordKeptAndRemoved();

private:
    // m_store keeps the ownership and the settings get a plain pointer, so settings objects have
    // to be gone before init() replaces the store. The tests keep them as locals for that.
    std::unique_ptr<OvikSettings> open()
    {
        return std::make_unique<OvikSettings>(m_dir->path(), westernEurope, m_store.get(), false);
    }
    QByteArray file() const { return readFile(m_dir->filePath(OvikSettings::fileName())); }
    // What the keyring holds under that name, or nothing.
    std::optional<QString> keyring(const QString &name)
    {
        // A store object of its own, so the answer does not depend on what m_store may remember
        // from writing.
        KeychainPasswordStore reader(m_service);
        QString password;
        const Result result = reader.readPassword(name, password);
        if (result == Result::NotFound)
            return std::nullopt;
        // A failed read also ends as nothing, like a missing entry; the warning in the log tells
        // the two apart.
        if (result != Result::Done)
            qWarning("keyring read failed: %s", qPrintable(reader.lastError()));
        return result == Result::Done ? std::optional<QString>(password) : std::nullopt;
    }

    // m_store and the reader in keyring() have to use the same name, or the reader would look
    // among other entries.
    const QString m_service = uniqueTestService();
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<KeychainPasswordStore> m_store;
};

void TestSettingsPasswords::initTestCase()
{
    // Moves the standard paths to Qt's test locations, away from the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    OVIK_REQUIRE_KEYRING(m_service);
}

void TestSettingsPasswords::init()
{
    // Replacing the pointer deletes the former directory with its files, so each test starts
    // without a settings file.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_store = std::make_unique<KeychainPasswordStore>(m_service);
}

void TestSettingsPasswords::cleanup()
{
    // Entries are named "proxy", or "user/" and the login. The results are ignored because a test
    // need not have written each of them.
    for (const char *name : {"proxy", "user/ana", "user/bob"})
        m_store->removePassword(QString::fromLatin1(name));
}

void TestSettingsPasswords::savedAndLoaded()
{
    auto settings = open();
    QVERIFY(settings->passwordStoreAvailable());
    UserSettings *ana = settings->SelectUser(QStringLiteral("ana"));
    ana->savePassword = true;
    ana->password = QStringLiteral("änä's secret");
    QVERIFY(settings->Save());
    QVERIFY(!settings->takePasswordStoreWarning());

    QCOMPARE(keyring(QStringLiteral("user/ana")), QStringLiteral("änä's secret"));
    QVERIFY(file().contains("key=\"password\" value=\"\""));
    // In the file a password would stand as Base64 of its code page bytes, so that form is
    // searched for; the plain text would not be found even if the password were there.
    QVERIFY(!file().contains(westernEurope.encodeBase64(QStringLiteral("änä's secret"))));

    const auto reread = open();
    QCOMPARE(reread->SelectUser(QStringLiteral("ana"))->password, QStringLiteral("änä's secret"));
}

void TestSettingsPasswords::removedWhenNoLongerSaved()
{
    auto settings = open();
    UserSettings *ana = settings->SelectUser(QStringLiteral("ana"));
    ana->savePassword = true;
    ana->password = QStringLiteral("ana-pw");
    QVERIFY(settings->Save());
    // The entry has to exist first, or its absence further down would prove nothing.
    QVERIFY(keyring(QStringLiteral("user/ana")));

    // Just the flag changes and the password stays set in memory, so the flag alone has to cause
    // the removal.
    ana->savePassword = false;
    QVERIFY(settings->Save());
    QCOMPARE(keyring(QStringLiteral("user/ana")), std::nullopt);
    QCOMPARE(open()->FindUser(QStringLiteral("ana"))->password, QString());
}

void TestSettingsPasswords::movedFromFileToKeyring()
{
    QFile old(m_dir->filePath(OvikSettings::fileName()));
    QVERIFY(old.open(QIODevice::WriteOnly));
    // A file that still carries the password itself, with two parameters for the user and no proxy
    // section; reading has to accept what is left out.
    old.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<settings>\r\n <users>\r\n"
              "  <user name=\"" +
              westernEurope.encodeBase64(QStringLiteral("ana")) +
              "\">\r\n"
              "   <parameter key=\"savePassword\" value=\"true\"/>\r\n"
              "   <parameter key=\"password\" value=\"" +
              westernEurope.encodeBase64(QStringLiteral("from the file ü")) +
              "\"/>\r\n"
              "  </user>\r\n </users>\r\n</settings>\r\n");
    // Closing flushes the buffered bytes, which the settings then read through the path.
    old.close();

    auto settings = open();
    QCOMPARE(settings->SelectUser(QStringLiteral("ana"))->password,
             QStringLiteral("from the file ü"));
    QVERIFY(settings->Save());
    QCOMPARE(keyring(QStringLiteral("user/ana")), QStringLiteral("from the file ü"));
    QVERIFY(!file().contains(westernEurope.encodeBase64(QStringLiteral("from the file ü"))));
    // The file has a single user, yet the empty value stands twice: the proxy has a password field
    // as well.
    QCOMPARE(file().count("key=\"password\" value=\"\""), 2);

    QCOMPARE(open()->FindUser(QStringLiteral("ana"))->password, QStringLiteral("from the file ü"));
}

void TestSettingsPasswords::proxyPasswordKeptAndRemoved()
{
    auto settings = open();
    settings->proxySettings.auth = true;
    settings->proxySettings.password = QStringLiteral("proxy-pw");
    QVERIFY(settings->Save());
    QCOMPARE(keyring(QStringLiteral("proxy")), QStringLiteral("proxy-pw"));
    QVERIFY(!file().contains(westernEurope.encodeBase64(QStringLiteral("proxy-pw"))));

    auto reread = open();
    QCOMPARE(reread->proxySettings.password, QStringLiteral("proxy-pw"));
    // No flag is involved here, unlike with a user: an empty proxy password is itself the sign to
    // remove the entry.
    reread->proxySettings.password.clear();
    QVERIFY(reread->Save());
    QCOMPARE(keyring(QStringLiteral("proxy")), std::nullopt);
}

QTEST_GUILESS_MAIN(TestSettingsPasswords)
#include "tst_settingspasswords.moc"
