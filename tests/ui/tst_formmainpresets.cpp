// The main window and the recipient presets and contact lists against a real
// ovik-sandbox: closing the window keeps the ticks as "<last preset>" in the
// settings file and the next run's sign-in ticks the same contacts again (unless a
// search was typed, or the user does not keep presets), and the eight import and
// export items are there for a Plus account only.

#include "addressbook/contacttreemodel.h"
#include "protocol/resultcodes.h"
#include "support/windowsclient.h"
#include "ui/messagecenter/tframemessagecenter.h"
#include "ui/tformmain.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
const QString lastPreset = QStringLiteral("<last preset>");
}

class TestFormMainPresets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void importExportForPlusOnly_data();
    void importExportForPlusOnly();
    void lastPresetAcrossRuns_data();
    void lastPresetAcrossRuns();

private:
    // One run of the program: settings read from the folder, signed in, the window.
    void startRun();
    // Closes the window as the user does, answering Yes, and writes the settings as
    // the end of the program does.
    void endRun();
    ContactTreeModel *model() const;
    QList<qint32> tickedIds() const;

    SandboxFixture m_sandbox;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<WindowsClient> m_client;
    std::unique_ptr<TFormMain> m_window;
};

void TestFormMainPresets::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
}

void TestFormMainPresets::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    QVERIFY(m_sandbox.clearForced());
    SandboxFixture::AccountFields reset;
    reset.plus = false;
    QVERIFY(m_sandbox.setAccount(QString::fromLatin1(SandboxFixture::demoLogin), reset));
}

void TestFormMainPresets::cleanup()
{
    m_window.reset();
    m_client.reset();
    m_folder.reset();
}

void TestFormMainPresets::startRun()
{
    m_window.reset();
    m_client = std::make_unique<WindowsClient>(&m_sandbox, m_folder->path());
    m_client->settings->generalSettings.minimizeToTray = false;
    QCOMPARE(m_client->signInAsDemo(nullptr), QString(ResultCode::OK));
    TFormMain::Options options;
    options.trayAvailable = [] { return true; };
    options.askExit = [](QWidget *) { return true; };
    m_window = std::make_unique<TFormMain>(*m_client->context, *m_client->flows, options);
    m_window->RequestExtData();
}

void TestFormMainPresets::endRun()
{
    QSignalSpy closes(m_window.get(), &TFormMain::closed);
    m_window->close();
    QCOMPARE(closes.size(), 1);
    QVERIFY(m_client->settings->Save());
}

ContactTreeModel *TestFormMainPresets::model() const
{
    return m_client->contactTree.get();
}

QList<qint32> TestFormMainPresets::tickedIds() const
{
    QList<qint32> ids;
    for (const ContactData *contact : model()->tickedContacts())
        ids << contact->id;
    return ids;
}

void TestFormMainPresets::importExportForPlusOnly_data()
{
    QTest::addColumn<bool>("plus");
    QTest::newRow("Plus account") << true;
    QTest::newRow("ordinary account") << false;
}

void TestFormMainPresets::importExportForPlusOnly()
{
    QFETCH(bool, plus);
    SandboxFixture::AccountFields fields;
    fields.plus = plus;
    QVERIFY(m_sandbox.setAccount(QString::fromLatin1(SandboxFixture::demoLogin), fields));
    startRun();
    const QStringList items{QStringLiteral("PopupMenu2/Importcontactlist1"),
                            QStringLiteral("PopupMenu2/Export1"),
                            QStringLiteral("PopupMenu2/ImportContactListCSV1"),
                            QStringLiteral("PopupMenu2/ExportContactListCSV1"),
                            QStringLiteral("PopupMenu4/Appendtocontactlist1"),
                            QStringLiteral("PopupMenu4/Exportcontactlist1"),
                            QStringLiteral("PopupMenu4/ImportContactListCSV2"),
                            QStringLiteral("PopupMenu4/ExportContactListCSV2")};
    for (const QString &path : items) {
        auto *menu = m_window->findChild<QMenu *>(path.section(QLatin1Char('/'), 0, 0));
        QVERIFY(menu);
        auto *item = menu->findChild<QAction *>(path.section(QLatin1Char('/'), 1),
                                                Qt::FindDirectChildrenOnly);
        QVERIFY2(item, qPrintable(path));
        QVERIFY2(item->isEnabled() == plus, qPrintable(path));
    }
}

void TestFormMainPresets::lastPresetAcrossRuns_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<bool>("restored");
    QTest::newRow("kept and put back") << QString() << true << true;
    QTest::newRow("search typed: the old one stays") << QStringLiteral("zzz") << true << false;
    QTest::newRow("not kept: written, not put back") << QString() << false << false;
}

void TestFormMainPresets::lastPresetAcrossRuns()
{
    QFETCH(QString, search);
    QFETCH(bool, keep);
    QFETCH(bool, restored);

    // A first run leaves an automatic preset of nothing.
    startRun();
    QVERIFY(m_client->session.ContactList.size() >= 3);
    endRun();
    QCOMPARE(m_client->settings->currentUser()->presets,
             QStringList{lastPreset + QStringLiteral(":0")});

    // The second run ticks three contacts and closes.
    startRun();
    m_client->settings->currentUser()->autoSavePresets = keep;
    QList<qint32> ticked;
    for (qsizetype i = 0; i < 3; ++i) {
        ContactData *contact = m_client->session.ContactList.recordAt(i);
        model()->toggleCheck(model()->FindContactNode(contact));
    }
    ticked = tickedIds();
    QCOMPARE(ticked.size(), 3);
    m_window->findChild<QLineEdit *>(QStringLiteral("EditFilter"))->setText(search);
    endRun();
    QFile file(m_folder->filePath(QStringLiteral("OvikClient.settings")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QString expected = lastPreset + QStringLiteral(":0");
    if (search.isEmpty()) {
        for (const qint32 id : std::as_const(ticked))
            expected += QLatin1Char(',') + QString::number(id);
    }
    QVERIFY2(written.contains("<Preset name=\"" +
                              m_client->session.codePage.encodeBase64(expected) + "\"/>"),
             written.constData());

    // The next run puts the ticks back after signing in, when the user keeps them.
    startRun();
    QCOMPARE(m_client->settings->currentUser()->presets, QStringList{expected});
    QCOMPARE(tickedIds(), restored ? ticked : QList<qint32>{});
}

QTEST_MAIN(TestFormMainPresets)
#include "tst_formmainpresets.moc"
