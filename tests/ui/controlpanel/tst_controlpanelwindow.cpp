// The control panel inside the main window against a real ovik-sandbox: leaving the
// page sends what changed, and a new sign-in as another user shows that user's
// options and arms the reply timer with that user's interval.

#include "messaging/replyscheduler.h"
#include "protocol/resultcodes.h"
#include "support/controlpanelclient.h"
#include "ui/controlpanel/tframecontrolpanel.h"
#include "ui/signinhost.h"
#include "ui/tformlogin.h"
#include "ui/tformmain.h"
#include "ui/widgets/toolbar.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {
const QString demo = QString::fromLatin1(SandboxFixture::demoLogin);
const QString demoPassword = QString::fromLatin1(SandboxFixture::demoPassword);
// The length of one reply minute in the main window under test: an interval of 5 becomes 5000 ms
// instead of five real minutes.
const int minuteMs = 1000;

// Runs an action from inside a window's own loop once the window shows.
class WhenShown : public QObject
{
public:
    WhenShown(QWidget *window, std::function<void()> action) : m_action(std::move(action))
    {
        // The filter only watches. The window belongs to the caller, and Qt drops the filter when
        // either object is destroyed.
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The zero timer delays the action until control is back in the event loop, when the
        // window has finished showing. With the window as context, the action is dropped if the
        // window is destroyed first. Showing the window again would run it again.
        if (event->type() == QEvent::Show)
            QTimer::singleShot(0, watched, m_action);
        // The event is passed on, as the window still has to handle it.
        return false;
    }

private:
    std::function<void()> m_action;
};
} // namespace

// Uses the real page switches and reply scheduler of TFormMain, where the page test calls the page
// directly. Two accounts with opposite options make values left over from the first user visible.
class TestControlPanelWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void leavingThePageSendsChanges();
    void newSignInAsAnotherUser();

private:
    TFrameControlPanel &page() { return *m_window->frameControlPanel(); }
    template <typename T> T *child(const char *name)
    {
        return page().findChild<T *>(QString::fromLatin1(name));
    }

    SandboxFixture m_sandbox;
    std::unique_ptr<ControlPanelClient> m_client;
    std::unique_ptr<TFormMain> m_window;
};

void TestControlPanelWindow::initTestCase()
{
    // Keeps the standard paths away from the real settings and data of whoever runs the test.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
    // Each option set here is the opposite of, or differs from, the demo account's in init(). The
    // account is created once, as it stays in the sandbox for all tests of the class.
    SandboxFixture::AccountFields other;
    other.forwardReplies = false;
    other.repliesNumber = QStringLiteral("5550199");
    other.incomingAll = true;
    other.emailOnResponse = true;
    QVERIFY(m_sandbox.createAccount(QStringLiteral("other"), QStringLiteral("secret"), other) > 0);
}

void TestControlPanelWindow::init()
{
    SandboxFixture::AccountFields fields;
    fields.replyService = true;
    fields.forwardReplies = true;
    fields.repliesNumber = QStringLiteral("123");
    fields.incomingAll = false;
    fields.emailOnResponse = false;
    QVERIFY(m_sandbox.setAccount(demo, fields));
    m_client = std::make_unique<ControlPanelClient>(&m_sandbox);
    // The other user has been here before and synchronises every 7 minutes.
    m_client->settings->SelectUser(QStringLiteral("other"))->syncReplies = 7;
    QCOMPARE(m_client->signInAsDemo(nullptr), QString(ResultCode::OK));
    // The sign-in has made demo the current user, so this does not touch the 7 minutes of the
    // other one. It must come before the window is made, which arms the timer with 5 minutes.
    m_client->settings->currentUser()->syncReplies = 5;
    TFormMain::Options options;
    options.minuteMs = minuteMs;
    // A fixed answer keeps the test independent of the desktop it runs on.
    options.trayAvailable = [] { return true; };
    m_window = std::make_unique<TFormMain>(*m_client->context, *m_client->flows, options);
    m_window->RequestExtData();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Forgets the requests of signing in and of loading the account data, so that the tests count
    // from zero.
    QVERIFY(m_sandbox.clearRequests());
}

void TestControlPanelWindow::cleanup()
{
    // The window was built on references into the client, so it has to go first.
    m_window.reset();
    m_client.reset();
}

void TestControlPanelWindow::leavingThePageSendsChanges()
{
    ToolBar *pages = m_window->pageToolBar();
    // Item 2 is the control panel. The page object lives on while other items are selected, so the
    // pointer to the edit stays valid through the switches below.
    pages->selectItem(2);
    QVERIFY(page().isVisible());
    auto *number = child<QLineEdit>("EditRepliesNumber");
    QCOMPARE(number->text(), QStringLiteral("123"));
    pages->selectItem(1);
    QVERIFY(m_sandbox.requests().isEmpty());

    pages->selectItem(2);
    number->setText(QStringLiteral("0123"));
    // The first leave went to item 1 and this one goes to item 0: leaving counts, not the page
    // that comes next.
    pages->selectItem(0);
    QCOMPARE(m_sandbox.requests(QStringLiteral("exdata_save")).size(), 1);
    QCOMPARE(m_sandbox.account(demo).value(QStringLiteral("replies_number")).toString(),
             QStringLiteral("0123"));
}

void TestControlPanelWindow::newSignInAsAnotherUser()
{
    QCOMPARE(m_window->replyScheduler()->timer().interval(), 5 * minuteMs);
    m_window->pageToolBar()->selectItem(2);
    QVERIFY(child<QCheckBox>("CheckBoxForwardReplies")->isChecked());
    // A timer stopped while the session was in doubt.
    m_window->replyScheduler()->timer().stop();

    // The login window and its host live on the stack, and the sign-in flow gets a plain pointer
    // to the host. That pointer has to be taken back before the function returns.
    TFormLogin login(*m_client->context, *m_client->signIn);
    SignInHost host(login);
    host.setMainWindow(m_window.get());
    m_client->signIn->setHost(&host);
    // ReSignInOrExit() does not return until the login window closes, so the typing has to be
    // arranged beforehand and run from inside that window's loop.
    WhenShown signInAgain(&login, [&] {
        login.findChild<QLineEdit *>(QStringLiteral("EditLogin"))->setText(QStringLiteral("other"));
        login.findChild<QLineEdit *>(QStringLiteral("EditPass"))->setText(QStringLiteral("secret"));
        login.JDropDownButton1Click();
        if (login.isVisible())
            login.reject(); // failed: end the loop, the checks below say why
    });
    // Kept in a variable because a failing QVERIFY returns at once. Checking right here would skip
    // setHost(nullptr) and leave the flow with a pointer to a dead host.
    const bool signedIn = m_client->signIn->ReSignInOrExit();
    m_client->signIn->setHost(nullptr);
    QVERIFY(signedIn);
    QCOMPARE(m_client->session.UserLogin, QStringLiteral("other"));

    // The control panel stayed selected throughout, so the new values must appear without entering
    // the page again.
    QVERIFY(!child<QCheckBox>("CheckBoxForwardReplies")->isChecked());
    QCOMPARE(child<QLineEdit>("EditRepliesNumber")->text(), QStringLiteral("5550199"));
    QVERIFY(!child<QLineEdit>("EditRepliesNumber")->isEnabled());
    QVERIFY(child<QCheckBox>("CheckBoxIncomingAll")->isChecked());
    QVERIFY(child<QCheckBox>("CheckBoxEmailOnResponse")->isChecked());
    QCOMPARE(child<QLineEdit>("editReplyMinute")->text(), QStringLiteral("7"));
    // The timer was stopped above, so being active shows that the new sign-in started it. The
    // interval alone could be set on a stopped timer.
    QVERIFY(m_window->replyScheduler()->timer().isActive());
    QCOMPARE(m_window->replyScheduler()->timer().interval(), 7 * minuteMs);

    // Leaving the page unchanged sends nothing to either account.
    QVERIFY(m_sandbox.clearRequests());
    // The page must now compare with the other user's values. Measured against demo's 123 it would
    // see a change and save.
    m_window->pageToolBar()->selectItem(1);
    QVERIFY(m_sandbox.requests(QStringLiteral("exdata_save")).isEmpty());
}

QTEST_MAIN(TestControlPanelWindow)
#include "tst_controlpanelwindow.moc"
