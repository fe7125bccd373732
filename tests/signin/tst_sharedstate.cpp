/*
 * Checks that freeing the shared state writes the settings file before the added release steps
 * run, empties the contact list, and does this work once. It covers both ways to get there, a call
 * of FreeSharedState and plain destruction. The state is pointed at a temporary directory, so the
 * file's presence there is the evidence.
 */
#include "settings/oviksettings.h"
#include "signin/sharedstate.h"
#include "support/memorypasswordstore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSharedState : public QObject
{
    Q_OBJECT
private slots:
    void freeWritesSettingsOnceThenReleases();
    void destructionFreesWhenNobodyDid();
};

void TestSharedState::freeWritesSettingsOnceThenReleases()
{
    QTemporaryDir dir;
    MemoryPasswordStore passwords;
    SharedState state(QStringLiteral("1.2.3.4"), dir.path(), &passwords, false);
    QCOMPARE(state.session().AppVersion, QStringLiteral("1.2.3.4"));

    state.settings().SelectUser(QStringLiteral("alice"));
    state.session().ContactList.append(QStringLiteral("1"), new ContactData);
    const QString file = dir.filePath(OvikSettings::fileName());
    QStringList order;
    state.addReleaseStep([&] {
        // The settings are on disk before any window goes.
        order << (QFile::exists(file) ? QStringLiteral("saved") : QStringLiteral("unsaved"));
    });

    state.FreeSharedState();
    QCOMPARE(order, QStringList{QStringLiteral("saved")});
    QVERIFY(state.session().ContactList.isEmpty());
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().contains("<user name="));

    // A second call (the desktop session ended first) writes nothing again.
    QVERIFY(QFile::remove(file));
    // The file was removed just above, so its absence afterwards shows that this call did not save
    // again.
    state.FreeSharedState();
    QVERIFY(!QFile::exists(file));
    QCOMPARE(order.size(), 1);
}

void TestSharedState::destructionFreesWhenNobodyDid()
{
    QTemporaryDir dir;
    MemoryPasswordStore passwords;
    {
        // The inner scope destroys the state while dir still exists, so the file can be looked for
        // afterwards.
        SharedState state(QStringLiteral("1.0.0.0"), dir.path(), &passwords, false);
    }
    QVERIFY(QFile::exists(dir.filePath(OvikSettings::fileName())));
}

QTEST_GUILESS_MAIN(TestSharedState)
#include "tst_sharedstate.moc"
