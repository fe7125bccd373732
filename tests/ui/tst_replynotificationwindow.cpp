// Reply notifications with the real main window against a real ovik-sandbox and a
// notification service on the private session bus: replies fetched while the
// window is hidden give one notification per contact, and activating one brings
// the window up on the message center with the contact selected.

#include "addressbook/addressbooklookup.h"
#include "addressbook/contacttreemodel.h"
#include "desktop/freedesktopnotifications.h"
#include "desktop/replynotifier.h"
#include "protocol/resultcodes.h"
#include "support/fakenotificationservice.h"
#include "support/windowsclient.h"
#include "ui/messagecenter/contactspanel.h"
#include "ui/messagecenter/contacttreeview.h"
#include "ui/messagecenter/tframemessagecenter.h"
#include "ui/messagecenter/trichediturl.h"
#include "ui/replynotificationwindow.h"
#include "ui/tformmain.h"
#include "ui/widgets/toolbar.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {
const QString demo = QString::fromLatin1(SandboxFixture::demoLogin);
const QString demoPassword = QString::fromLatin1(SandboxFixture::demoPassword);
} // namespace

// The sandbox is started once and shared by all tests; everything else is built anew by init() and
// taken down by cleanup(), so the list of calls in m_service begins empty in each test.
class TestReplyNotificationWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void hiddenWindowGetsOneNotificationPerContact();
    void activationShowsTheContactOnTheMessageCenter();
    void shownActiveWindowGetsNone();

private:
    // Uses the main window's own refresh, so the replies come in through the client and not
    // straight into the notifier. The tests wait for the notifications with QTRY_COMPARE because
    // they travel over the bus.
    void fetchReplies() { m_window->RefreshReplies(); }

    SandboxFixture m_sandbox;
    std::unique_ptr<WindowsClient> m_client;
    std::unique_ptr<FakeNotificationService> m_service;
    std::unique_ptr<FreedesktopNotifications> m_notifications;
    std::unique_ptr<ReplyNotifier> m_notifier;
    std::unique_ptr<TFormMain> m_window;
    std::unique_ptr<ReplyNotificationWindow> m_host;
};

void TestReplyNotificationWindow::initTestCase()
{
    // Points the writable locations of QStandardPaths at test folders, apart from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
    // Fake service and sender meet on the session bus. Without one nothing below can work, and a
    // failure here keeps the tests from running at all.
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
}

void TestReplyNotificationWindow::init()
{
    // Both strings are capability names of the freedesktop notification specification. The service
    // is started before FreedesktopNotifications is created further down.
    m_service = std::make_unique<FakeNotificationService>(
        QStringList{QStringLiteral("actions"), QStringLiteral("body")});
    QVERIFY2(m_service->start(), qPrintable(m_service->errorString()));
    m_client = std::make_unique<WindowsClient>(&m_sandbox);
    QCOMPARE(m_client->signIn->SignIn(nullptr, demo, demoPassword, false), QString(ResultCode::OK));
    m_notifications = std::make_unique<FreedesktopNotifications>();
    m_notifier = std::make_unique<ReplyNotifier>(*m_notifications);
    // Connected before any test fetches, so that no filed reply is missed. With the notifier as
    // receiver, Qt drops the connection when the notifier is destroyed.
    connect(m_client->history.get(), &MessageHistory::replyFiled, m_notifier.get(),
            &ReplyNotifier::ReplyFiled);
    TFormMain::Options options;
    // A fixed answer keeps the tests independent of whether the desktop they run on has a tray.
    options.trayAvailable = [] { return true; };
    m_window = std::make_unique<TFormMain>(*m_client->context, *m_client->flows, options);
    m_window->RequestExtData();
    m_host = std::make_unique<ReplyNotificationWindow>(m_client->session, *m_client->contactTree,
                                                       *m_window);
    // The host comes last: it needs the finished window, while the notifier has to exist earlier
    // for the connection above.
    m_notifier->setHost(m_host.get());
}

void TestReplyNotificationWindow::cleanup()
{
    // Takes things down users first: the notifier was given the host and the notifications, the
    // host was given the window, and the window was built on the client's context. Another order
    // could leave one of them with a dangling pointer or reference.
    m_notifier.reset();
    m_host.reset();
    m_window.reset();
    m_notifications.reset();
    m_client.reset();
    m_service.reset();
}

void TestReplyNotificationWindow::hiddenWindowGetsOneNotificationPerContact()
{
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_sandbox.queueReply(demo, 1002, QStringLiteral("See you at six")) > 0);
    QVERIFY(m_sandbox.queueReply(demo, 1009, QStringLiteral("On my way")) > 0);
    // The second reply from 1002 comes after the one from 1009, so the test shows grouping by
    // contact and not just the joining of neighbouring replies.
    QVERIFY(m_sandbox.queueReply(demo, 1002, QStringLiteral("Bring the keys")) > 0);
    fetchReplies();

    QTRY_COMPARE(m_service->calls.size(), 2);
    QCOMPARE(m_service->calls.at(0).summary,
             ContactCaption(*m_client->session.findContactById(1002)));
    // Three replies make two calls. The first call belongs to the contact who wrote first and
    // joins both texts with a newline, in the order they were queued.
    QCOMPARE(m_service->calls.at(0).body, QStringLiteral("See you at six\nBring the keys"));
    QCOMPARE(m_service->calls.at(1).summary, QStringLiteral("Yuki Tanaka"));
    QCOMPARE(m_service->calls.at(1).body, QStringLiteral("On my way"));
    // The tray still blinks: the notification comes in addition.
    QVERIFY(m_window->frameMessageCenter()->unreadRepliesPending());
}

void TestReplyNotificationWindow::activationShowsTheContactOnTheMessageCenter()
{
    // The spy exists before the fetch, so the signal cannot slip by unseen.
    QSignalSpy answered(m_notifications.get(), &FreedesktopNotifications::answered);
    QVERIFY(m_sandbox.queueReply(demo, 1009, QStringLiteral("On my way")) > 0);
    fetchReplies();
    QTRY_COMPARE(answered.size(), 1);
    // Page 0 is selected before the activation, so index 1 further down must come from the
    // activation.
    QCOMPARE(m_window->pageToolBar()->selectedIndex(), 0);

    // In the freedesktop specification "default" is the action key for activating the notification
    // itself, not one of its buttons.
    m_service->invokeAction(m_service->calls.at(0).id, QStringLiteral("default"));
    QTRY_VERIFY(m_window->isVisible());
    TFrameMessageCenter *page = m_window->frameMessageCenter();
    QCOMPARE(m_window->pageToolBar()->selectedIndex(), 1);
    QVERIFY(page->isVisible());
    ContactTreeView *tree = page->contacts()->tree();
    const QModelIndex current = tree->selectionModel()->currentIndex();
    // In a Qt selection model the current index and the selection are separate, so both are
    // checked.
    QVERIFY(tree->selectionModel()->isSelected(current));
    QCOMPARE(current.data().toString(), QStringLiteral("Yuki Tanaka"));
    // Seen as by a click: the mark goes and the conversation is shown.
    QVERIFY(!m_client->session.findContactById(1009)->hasUnread);
    // The view may show more than this one message, so only the end is compared, without trailing
    // white space.
    const QString shown =
        page->findChild<TRichEditURL *>(QStringLiteral("RichEditURL"))->toPlainText().trimmed();
    QVERIFY2(shown.endsWith(QStringLiteral("On my way")), qPrintable(shown));
}

void TestReplyNotificationWindow::shownActiveWindowGetsNone()
{
    m_window->show();
    // Being visible is not enough for this case: the window has to be the active one before the
    // reply arrives.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QVERIFY(m_host->mainWindowActive());
    QVERIFY(m_sandbox.queueReply(demo, 1009, QStringLiteral("Seen here")) > 0);
    fetchReplies();
    // Sends out at once whatever the notifier may be holding back, so a notification for this
    // reply would reach the service ahead of the next one.
    m_notifier->flush();

    // Hidden again, the next reply is told: it is the first the service hears of.
    m_window->hide();
    QVERIFY(!m_host->mainWindowActive());
    QVERIFY(m_sandbox.queueReply(demo, 1002, QStringLiteral("Told")) > 0);
    fetchReplies();
    // The count and the text work together: had "Seen here" been notified too, it would be entry 0
    // and the text check would fail even if the count were still 1 at that moment.
    QTRY_COMPARE(m_service->calls.size(), 1);
    QCOMPARE(m_service->calls.at(0).body, QStringLiteral("Told"));
}

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included here as
// well.
QTEST_MAIN(TestReplyNotificationWindow)
#include "tst_replynotificationwindow.moc"
