/*
 * Exercises the keyring-backed password store through write, read, overwrite and remove, under
 * service names made for this run instead of the product's own. A second store object on the same
 * service shows that an entry lives outside the object that wrote it. After each test the entries
 * are removed under both service names, so the tests do not build on one another.
 */
#include "settings/keychainpasswordstore.h"
#include "support/keyringcheck.h"

#include <QTest>

using Result = PasswordStore::Result;

class TestKeychainPasswordStore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void productIsTheDefaultService();
    void writeReadOverwriteRemove();
    void missingEntry();
    void servicesAreApart();

private:
    // Both names are made once and serve all tests of the run; servicesAreApart() needs them to be
    // different.
    const QString m_service = uniqueTestService();
    const QString m_otherService = uniqueTestService();
};

void TestKeychainPasswordStore::initTestCase()
{
    OVIK_REQUIRE_KEYRING(m_service);
}

void TestKeychainPasswordStore::cleanup()
{
    // Also runs after a failed test. The names listed are those the tests write, so a test that
    // uses another name has to add it here. The results are ignored because most of the entries do
    // not exist at this point.
    for (const QString &service : {m_service, m_otherService}) {
        KeychainPasswordStore store(service);
        for (const QString &name : {QStringLiteral("user/ana"), QStringLiteral("proxy")})
            store.removePassword(name);
    }
}

void TestKeychainPasswordStore::productIsTheDefaultService()
{
    QCOMPARE(KeychainPasswordStore().service(), QStringLiteral("OvikClient"));
}

void TestKeychainPasswordStore::writeReadOverwriteRemove()
{
    KeychainPasswordStore store(m_service);
    const QString name = QStringLiteral("user/ana");
    // Accents, a euro sign, a check mark, quotes and markup: the text has to survive whatever
    // encoding lies on the way to the keyring and back.
    const QString password = QStringLiteral("pässwörd € ✓ \"quoted\" & <tagged>");
    QCOMPARE(store.writePassword(name, password), Result::Done);
    QVERIFY(store.lastError().isEmpty());

    // A second store object sees what the first one wrote: it is in the keyring.
    KeychainPasswordStore reader(m_service);
    QString read;
    QCOMPARE(reader.readPassword(name, read), Result::Done);
    QCOMPARE(read, password);

    QCOMPARE(store.writePassword(name, QStringLiteral("second")), Result::Done);
    QCOMPARE(reader.readPassword(name, read), Result::Done);
    QCOMPARE(read, QStringLiteral("second"));

    QCOMPARE(store.removePassword(name), Result::Done);
    // A marker: a read that finds nothing must leave the caller's string as it was.
    read = QStringLiteral("untouched");
    QCOMPARE(reader.readPassword(name, read), Result::NotFound);
    QCOMPARE(read, QStringLiteral("untouched"));
}

void TestKeychainPasswordStore::missingEntry()
{
    KeychainPasswordStore store(m_service);
    QString read;
    QCOMPARE(store.readPassword(QStringLiteral("proxy"), read), Result::NotFound);
    const Result removed = store.removePassword(QStringLiteral("proxy"));
    // Removing what is not there may be reported either way, but it must not count as a failure.
    QVERIFY(removed == Result::Done || removed == Result::NotFound);
}

void TestKeychainPasswordStore::servicesAreApart()
{
    KeychainPasswordStore store(m_service);
    KeychainPasswordStore other(m_otherService);
    QCOMPARE(store.writePassword(QStringLiteral("proxy"), QStringLiteral("mine")), Result::Done);
    QString read;
    QCOMPARE(other.readPassword(QStringLiteral("proxy"), read), Result::NotFound);
}

QTEST_GUILESS_MAIN(TestKeychainPasswordStore)
#include "tst_keychainpasswordstore.moc"
