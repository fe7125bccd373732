// The dialogs as the program asks for them: the contact dialog made once as a child
// of the main window (asked for when first needed) and reused, the group and
// password dialogs over the main window, the connection dialog over its opener.

#include "signin/passwordchangeflow.h"
#include "support/modaldriver.h"
#include "support/wiredclient.h"
#include "ui/dialogs/programdialogs.h"
#include "ui/dialogs/tformaddcontact.h"
#include "ui/dialogs/tformchangepassword.h"
#include "ui/dialogs/tformgroup.h"
#include "ui/dialogs/tforminternetoptions.h"
#include "ui/widgets/jbutton.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

// Checks, through ProgramDialogs, which widget each modal dialog gets as parent, how long the
// dialog lives and what its answer leaves behind. A test first arms ModalDriver::onNext with a
// callback and only then makes the blocking call, since the callback is what fills in and closes
// the dialog. The client and the main widget are rebuilt around every test, so a saved setting or
// a kept dialog cannot carry over into the next one.
class TestProgramDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void contactDialogIsMadeOnceForTheMainWindow();
    void contactDialogWithoutMainWindowGoesWithThePort();
    void groupDialogShowsOverTheMainWindow();
    void connectionDialogShowsOverItsOpener();
    void cancelledPasswordChangeSendsNothing();

private:
    std::unique_ptr<WiredClient> m_client;
    std::unique_ptr<QWidget> m_main;
};

void TestProgramDialogs::init()
{
    m_client = std::make_unique<WiredClient>(nullptr);
    m_main = std::make_unique<QWidget>();
}

void TestProgramDialogs::cleanup()
{
    // The main widget, with any dialog still parented to it, goes while the session and settings
    // still exist. After a test that has already reset it, this does nothing.
    m_main.reset();
    m_client.reset();
}

void TestProgramDialogs::contactDialogIsMadeOnceForTheMainWindow()
{
    // The main window comes only after the first sign-in: the port asks for it late.
    QPointer<QWidget> main;
    // The callback reads the QPointer at each call, so it gives null before the window exists and
    // null again after the window is destroyed.
    ProgramDialogs dialogs(m_client->session, *m_client->settings, m_client->feedback,
                           [&main] { return main.data(); });
    // Asking for the dialog must not create it; only an Execute call does.
    QVERIFY(!dialogs.contactDialog());
    main = m_main.get();

    QList<TFormAddContact *> shown;
    // Two rounds, one with a phone and one without, so that reuse is tested with differing
    // records. The driver is armed anew in each.
    for (const QString &phone : {QStringLiteral("4712345"), QString()}) {
        ModalDriver::onNext<TFormAddContact>([&](TFormAddContact *form) {
            shown << form;
            form->reject();
        });
        ContactData record;
        record.phone = phone;
        QVERIFY(!dialogs.ExecuteContactDialog(record, true));
    }
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0), shown.at(1));
    QCOMPARE(dialogs.contactDialog(), shown.at(0));
    QCOMPARE(shown.at(0)->parentWidget(), m_main.get());

    // It lives as long as the main window.
    m_main.reset();
    // Destroying the parent deleted the dialog, and the port has to notice that instead of
    // returning a stale pointer.
    QVERIFY(!dialogs.contactDialog());
}

void TestProgramDialogs::contactDialogWithoutMainWindowGoesWithThePort()
{
    // Declared outside the inner block so that it can still be asked after the port is destroyed
    // at the block's end.
    QPointer<TFormAddContact> made;
    {
        ProgramDialogs dialogs(m_client->session, *m_client->settings, m_client->feedback, {});
        ModalDriver::onNext<TFormAddContact>([&](TFormAddContact *form) { form->reject(); });
        ContactData record;
        dialogs.ExecuteContactDialog(record, false);
        made = dialogs.contactDialog();
        // Without this check the final one would also pass for a dialog that was never made.
        QVERIFY(made);
        QVERIFY(!made->parent());
    }
    QVERIFY(!made);
}

void TestProgramDialogs::groupDialogShowsOverTheMainWindow()
{
    ProgramDialogs dialogs(m_client->session, *m_client->settings, m_client->feedback,
                           [this] { return m_main.get(); });
    // Noted inside the callback, because the form is gone by the time the call returns.
    QWidget *parent = nullptr;
    ModalDriver::onNext<TFormGroup>([&](TFormGroup *form) {
        parent = form->parentWidget();
        QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("Edit1")),
                         QStringLiteral(" Friends "));
        QTest::mouseClick(form->findChild<JButton *>(QStringLiteral("JButton2")), Qt::LeftButton);
    });
    // The blanks come back exactly as typed: the port does not trim the name.
    QCOMPARE(dialogs.ExecuteGroupDialog(true, QString()), QStringLiteral(" Friends "));
    QCOMPARE(parent, m_main.get());
    // Unlike the contact dialog, this one is not kept as a child for reuse.
    QVERIFY(m_main->findChildren<TFormGroup *>().isEmpty());
}

void TestProgramDialogs::connectionDialogShowsOverItsOpener()
{
    ProgramDialogs dialogs(m_client->session, *m_client->settings, m_client->feedback,
                           [this] { return m_main.get(); });
    // A widget other than m_main, so the parent check can tell the opener from the main window.
    QWidget opener;
    QWidget *parent = nullptr;
    ModalDriver::onNext<TFormInternetOptions>([&](TFormInternetOptions *form) {
        parent = form->parentWidget();
        auto *proxy = form->findChild<QCheckBox *>(QStringLiteral("proxy"));
        // QTest clicks the centre of a widget by default; x = 6 aims at the left end, where the
        // box is drawn.
        QTest::mouseClick(proxy, Qt::LeftButton, {}, QPoint(6, proxy->height() / 2));
        QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("host")),
                         QStringLiteral("127.0.0.1"));
        QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("port")),
                         QStringLiteral("3128"));
        QTest::mouseClick(form->findChild<JButton *>(QStringLiteral("JButton2")), Qt::LeftButton);
    });
    dialogs.OpenConnectionDialog(&opener);
    QCOMPARE(parent, &opener);
    const ProxySettings &proxy = m_client->settings->proxySettings;
    QVERIFY(proxy.proxy);
    QCOMPARE(proxy.host, QStringLiteral("127.0.0.1"));
    QCOMPARE(proxy.port, QStringLiteral("3128"));
    // Freed once closed.
    QVERIFY(opener.findChildren<TFormInternetOptions *>().isEmpty());
}

void TestProgramDialogs::cancelledPasswordChangeSendsNothing()
{
    // The saved and the session password start out different, so their equality at the end can
    // only come from the call under test.
    UserSettings *user = m_client->settings->SelectUser(QStringLiteral("alice"));
    user->password = QStringLiteral("stale");
    m_client->session.UserPassword = QStringLiteral("current");
    ProgramDialogs dialogs(m_client->session, *m_client->settings, m_client->feedback,
                           [this] { return m_main.get(); });
    PasswordChangeFlow flow(m_client->session, *m_client->settings, *m_client->channel,
                            m_client->feedback);
    QWidget *parent = nullptr;
    ModalDriver::onNext<TFormChangePassword>([&](TFormChangePassword *form) {
        parent = form->parentWidget();
        // JButton1 cancels here, while the group and connection tests confirm with JButton2.
        QTest::mouseClick(form->findChild<JButton *>(QStringLiteral("JButton1")), Qt::LeftButton);
    });
    const PasswordChangeFlow::Outcome outcome = dialogs.ChangePassword(flow);
    QCOMPARE(parent, m_main.get());
    QVERIFY(!outcome.sent);
    // An empty log means that neither a busy text nor a notice was shown.
    QVERIFY(m_client->feedback.calls.isEmpty());
    // Even a cancelled change leaves the saved password equal to the session's.
    QCOMPARE(user->password, QStringLiteral("current"));
}

QTEST_MAIN(TestProgramDialogs)
#include "tst_programdialogs.moc"
