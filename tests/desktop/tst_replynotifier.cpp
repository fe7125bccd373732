// The reply notifications against a notification service on the private session
// bus: one notification per contact for the replies of one answer, none while the
// main window is active, nothing failing without a service, and the contact brought
// up when a notification is activated.

#include "addressbook/answerreaders.h"
#include "core/buildconfig.h"
#include "desktop/freedesktopnotifications.h"
#include "desktop/replynotificationhost.h"
#include "desktop/replynotifier.h"
#include "messaging/messagehistory.h"
#include "support/fakenotificationservice.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Stands in for the main window: a test sets active before replies arrive and reads shown
// afterwards. Ids are kept in call order, repeats included, so comparing the whole list also
// catches a contact brought up twice or wrongly.
struct RecordingHost : ReplyNotificationHost {
    bool active = false;
    QList<qint32> shown;

    bool mainWindowActive() const override { return active; }
    void ShowReplyContact(qint32 contactId) override { shown.append(contactId); }
};

// Builds one tab-separated line in the order id, time, contact, text; replyLine(2, 7, "Ok") gives
// 2, 1700000000, 7 and Ok. The text is filled in last, so a percent marker inside it would stay as
// typed.
QString replyLine(int id, int contactId, const QString &text)
{
    return QStringLiteral("%1\t1700000000\t%2\t%3").arg(id).arg(contactId).arg(text);
}

// Leaves out body-markup on purpose: a service with these capabilities is sent the reply text
// unescaped.
const QStringList withActions{QStringLiteral("actions"), QStringLiteral("body")};

} // namespace

// Each test feeds lines to the history, whose replyFiled signal drives the notifier; that posts
// through FreedesktopNotifications to the fake service on the bus. Calls and answers travel
// asynchronously, so tests wait with QTRY_COMPARE, and to prove that something did not happen they
// send a later, visible event and check what came before it.
class TestReplyNotifier : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void oneNotificationPerContact();
    void nothingWhileTheMainWindowIsActive();
    void knownRepliesAreNotNotified();
    void laterReplyReplacesTheContactsNotification();
    void capabilities_data();
    void capabilities();
    void activationShowsTheContact();
    void otherActionsAndClosedNotificationsShowNothing();
    void noServiceFailsNothing();
    void replyStart_data();
    void replyStart();

private:
    // Files the reply lines as one answer of the periodic synchronisation does.
    void arrive(const QStringList &lines)
    {
        m_history->AddReplies(lines, MessageHistory::ReplyText::AsReceived);
    }
    // Builds the sending side afresh and can be called again within a test, as capabilities()
    // does. The spy and the notifier go first because both refer to the notifications object that
    // is about to be replaced.
    void makeNotifier()
    {
        m_answered.reset();
        m_notifier.reset();
        m_notifications = std::make_unique<FreedesktopNotifications>();
        m_notifier = std::make_unique<ReplyNotifier>(*m_notifications);
        m_notifier->setHost(&m_host);
        m_answered = std::make_unique<QSignalSpy>(m_notifications.get(),
                                                  &FreedesktopNotifications::answered);
        // Destroying the old notifier also ended its connection, so after a second makeNotifier()
        // a reply still reaches one notifier only.
        connect(m_history.get(), &MessageHistory::replyFiled, m_notifier.get(),
                &ReplyNotifier::ReplyFiled);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<MessageHistory> m_history;
    std::unique_ptr<FakeNotificationService> m_service;
    std::unique_ptr<FreedesktopNotifications> m_notifications;
    std::unique_ptr<ReplyNotifier> m_notifier;
    std::unique_ptr<QSignalSpy> m_answered;
    // A plain member, reset by assignment in init(), so its address stays the same and the pointer
    // given to setHost() remains valid for as long as a notifier exists.
    RecordingHost m_host;
};

void TestReplyNotifier::init()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_session = std::make_unique<Session>();
    m_session->codePage = CodePage(1252);
    m_session->DataFolder = m_dir->path();
    ReadCountries(*m_session, {QStringLiteral("47\tNO\tNorway\t47")});
    // Contacts 5 and 6 have names; 7 has none, which lets a test check the label used in place of
    // a name.
    ReadContacts(*m_session,
                 {QStringLiteral("5\t0\t\tAnna\t555\t47\t0"),
                  QStringLiteral("6\t0\t\tBob\t556\t47\t0"),
                  QStringLiteral("7\t0\t\t\t12345678\t47\t0")},
                 {});
    m_history = std::make_unique<MessageHistory>(*m_session);
    m_host = RecordingHost();
    // The service is up before the notifier is made, so tests start with a service present;
    // noServiceFailsNothing() takes it away itself.
    m_service = std::make_unique<FakeNotificationService>(withActions);
    QVERIFY2(m_service->start(), qPrintable(m_service->errorString()));
    makeNotifier();
}

// Takes things down in the reverse order of use: the spy and notifier before the notifications
// they refer to. The folder stays until the next init() replaces it, when history and session are
// already gone.
void TestReplyNotifier::cleanup()
{
    m_answered.reset();
    m_notifier.reset();
    m_notifications.reset();
    m_service.reset();
    // The history points into the session's contacts: it goes first.
    m_history.reset();
    m_session.reset();
}

void TestReplyNotifier::oneNotificationPerContact()
{
    // Anna's two replies have another contact's between them, so grouping only neighbouring
    // replies would give three notifications instead of two.
    arrive({replyLine(1, 5, QStringLiteral("See you at six")),
            replyLine(2, 7, QStringLiteral("Ok")),
            replyLine(3, 5, QStringLiteral("Bring the  keys\nplease"))});

    QTRY_COMPARE(m_service->calls.size(), 2);
    const FakeNotificationService::Call &anna = m_service->calls.at(0);
    QCOMPARE(anna.summary, QStringLiteral("Anna"));
    // Replies are joined by a line break, while blanks and breaks inside one reply shrink to a
    // single space.
    QCOMPARE(anna.body, QStringLiteral("See you at six\nBring the keys please"));
    QCOMPARE(anna.appName, QStringLiteral("OvikClient"));
    QCOMPARE(anna.appIcon, QString::fromLatin1(BuildConfig::iconName));
    QCOMPARE(anna.hints.value(QStringLiteral("desktop-entry")).toString(),
             QString::fromLatin1(BuildConfig::appId));
    // Zero asks the service for a new notification, and a time-out of -1 leaves the display time
    // to the service.
    QCOMPARE(anna.replacesId, 0u);
    QCOMPARE(anna.timeout, -1);
    // A contact without a name goes by its label in the tree.
    QCOMPARE(m_service->calls.at(1).summary, QStringLiteral("+47 12345678"));
    QCOMPARE(m_service->calls.at(1).body, QStringLiteral("Ok"));
    QVERIFY(m_host.shown.isEmpty());
}

void TestReplyNotifier::nothingWhileTheMainWindowIsActive()
{
    m_host.active = true;
    arrive({replyLine(1, 5, QStringLiteral("seen in the window"))});
    // Posted in order on one connection: the later notice arrives after any earlier.
    m_notifier->flush();
    // Cleared only after the flush, so that the first reply is dealt with while the window still
    // counts as active.
    m_host.active = false;
    arrive({replyLine(2, 6, QStringLiteral("while away"))});

    QTRY_COMPARE(m_service->calls.size(), 1);
    QCOMPARE(m_service->calls.at(0).summary, QStringLiteral("Bob"));
}

void TestReplyNotifier::knownRepliesAreNotNotified()
{
    const QStringList answer{replyLine(1, 5, QStringLiteral("once"))};
    arrive(answer);
    QTRY_COMPARE(m_service->calls.size(), 1);
    // The same reply again (the sign-in's full list) is already in the history.
    arrive(answer);
    // Bob's reply serves as a marker: a repeated notice for Anna would come before his and take
    // index 1.
    arrive({replyLine(2, 6, QStringLiteral("new"))});
    QTRY_COMPARE(m_service->calls.size(), 2);
    QCOMPARE(m_service->calls.at(1).summary, QStringLiteral("Bob"));
}

void TestReplyNotifier::laterReplyReplacesTheContactsNotification()
{
    arrive({replyLine(1, 5, QStringLiteral("first"))});
    // Waits for the answer, not just the call, because the notifier learns the id it must replace
    // from that answer.
    QTRY_COMPARE(m_answered->size(), 1);
    const uint id = m_service->calls.at(0).id;
    arrive({replyLine(2, 5, QStringLiteral("second"))});
    QTRY_COMPARE(m_service->calls.size(), 2);
    QCOMPARE(m_service->calls.at(1).replacesId, id);
    // The new body holds only the new reply; the first text is not carried over.
    QCOMPARE(m_service->calls.at(1).body, QStringLiteral("second"));

    // Once the service has closed it, the next one is a new notification.
    m_service->closeNotification(id);
    // Bob's notice is sent after the close, so once it is answered, as the third answer, the
    // notifier has also received the closing.
    arrive({replyLine(3, 6, QStringLiteral("bob"))});
    QTRY_COMPARE(m_answered->size(), 3);
    arrive({replyLine(4, 5, QStringLiteral("third"))});
    QTRY_COMPARE(m_service->calls.size(), 4);
    QCOMPARE(m_service->calls.at(3).replacesId, 0u);
}

// The rows send the same text and differ only in what the service offers: body-markup decides
// whether the text is escaped, actions whether a default action is added.
void TestReplyNotifier::capabilities_data()
{
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<bool>("actions");
    QTest::addColumn<QString>("body");
    const QString text = QStringLiteral("<b>5 < 6</b> & <a href=\"x\">y</a>");
    QTest::newRow("plain text, no actions") << QStringList{QStringLiteral("body")} << false << text;
    QTest::newRow("actions") << withActions << true << text;
    QTest::newRow("markup read as text")
        << QStringList{QStringLiteral("body"), QStringLiteral("body-markup")} << false
        << QStringLiteral(
               "&lt;b&gt;5 &lt; 6&lt;/b&gt; &amp; &lt;a href=&quot;x&quot;&gt;y&lt;/a&gt;");
}

void TestReplyNotifier::capabilities()
{
    QFETCH(QStringList, capabilities);
    QFETCH(bool, actions);
    QFETCH(QString, body);
    // Without this reset the new service would be constructed while the old one still exists,
    // since the assignment frees the old object last.
    m_service.reset();
    m_service = std::make_unique<FakeNotificationService>(capabilities);
    QVERIFY2(m_service->start(), qPrintable(m_service->errorString()));
    makeNotifier();

    arrive({replyLine(1, 5, QStringLiteral("<b>5 < 6</b> & <a href=\"x\">y</a>"))});
    QTRY_COMPARE(m_service->calls.size(), 1);
    QCOMPARE(m_service->calls.at(0).body, body);
    const QStringList offered = m_service->calls.at(0).actions;
    QCOMPARE(offered.contains(QStringLiteral("default")), actions);
    // Actions travel as pairs of key and label, so a single action makes two entries.
    QCOMPARE(offered.size(), actions ? 2 : 0);
}

void TestReplyNotifier::activationShowsTheContact()
{
    arrive({replyLine(1, 5, QStringLiteral("anna")), replyLine(2, 6, QStringLiteral("bob"))});
    QTRY_COMPARE(m_answered->size(), 2);
    // Picks the second notification, so a notifier that just showed the first contact would fail.
    m_service->invokeAction(m_service->calls.at(1).id, QStringLiteral("default"));
    QTRY_COMPARE(m_host.shown, QList<qint32>{6});
}

void TestReplyNotifier::otherActionsAndClosedNotificationsShowNothing()
{
    arrive({replyLine(1, 5, QStringLiteral("anna")), replyLine(2, 6, QStringLiteral("bob"))});
    QTRY_COMPARE(m_answered->size(), 2);
    const uint anna = m_service->calls.at(0).id;
    const uint bob = m_service->calls.at(1).id;

    // Three cases that must be ignored: an unknown action key, an id belonging to neither
    // notification, and the default action on a closed one. Any of them taking effect would put an
    // extra entry before Bob's 6.
    m_service->invokeAction(anna, QStringLiteral("other"));
    m_service->invokeAction(999, QStringLiteral("default"));
    m_service->closeNotification(anna);
    m_service->invokeAction(anna, QStringLiteral("default"));
    // Signals come in the order sent: this last one shows that the others were seen.
    m_service->invokeAction(bob, QStringLiteral("default"));
    QTRY_COMPARE(m_host.shown, QList<qint32>{6});
}

void TestReplyNotifier::noServiceFailsNothing()
{
    m_service.reset();
    // The pattern matches every message, so even a logged warning about the absent service fails
    // the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    arrive({replyLine(1, 5, QStringLiteral("nobody listens"))});
    // An answer is reported even with no service: the contact id with false, here 5 and false.
    QTRY_COMPARE(m_answered->size(), 1);
    QCOMPARE(m_answered->at(0), (QVariantList{5, false}));

    // A service that starts later gets the next notice.
    m_service = std::make_unique<FakeNotificationService>(withActions, QStringLiteral("late"));
    QVERIFY2(m_service->start(), qPrintable(m_service->errorString()));
    // The notifier is deliberately not rebuilt, so the same one must cope with a service that
    // appears after a failed notice.
    arrive({replyLine(2, 6, QStringLiteral("later"))});
    QTRY_COMPARE(m_service->calls.size(), 1);
    QCOMPARE(m_service->calls.at(0).summary, QStringLiteral("Bob"));
    QTRY_COMPARE(m_answered->size(), 2);
    QCOMPARE(m_answered->at(1), (QVariantList{6, true}));
}

void TestReplyNotifier::replyStart_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("start");
    // Nine characters with its blank: thirteen words trimmed are 13 * 9 - 1 = 116 characters,
    // fourteen would be 125. The row that cuts between words therefore relies on bodyLength being
    // at least 116 and below 125.
    const QString word = QStringLiteral("abcdefgh ");
    QTest::newRow("short") << QStringLiteral("Hi") << QStringLiteral("Hi");
    QTest::newRow("blanks run together")
        << QStringLiteral("  one\r\n\ttwo  ") << QStringLiteral("one two");
    // A text that just fits gets no ellipsis.
    QTest::newRow("exactly the length")
        << QString(ReplyNotifier::bodyLength, u'x') << QString(ReplyNotifier::bodyLength, u'x');
    QTest::newRow("cut between words")
        << word.repeated(20) << word.repeated(13).trimmed() + QChar(0x2026);
    // With no blank to cut at, the word itself is cut; the ellipsis comes on top of bodyLength.
    QTest::newRow("one long word")
        << QString(200, u'y') << QString(ReplyNotifier::bodyLength, u'y') + QChar(0x2026);
    // The emoji takes two UTF-16 units and the limit falls between them, so it is dropped whole
    // and the result stops one unit short of the limit.
    QTest::newRow("no half character")
        << QString(ReplyNotifier::bodyLength - 1, u'z') + QStringLiteral("\U0001F600 tail")
        << QString(ReplyNotifier::bodyLength - 1, u'z') + QChar(0x2026);
}

void TestReplyNotifier::replyStart()
{
    QFETCH(QString, text);
    QFETCH(QString, start);
    QCOMPARE(ReplyNotifier::replyStart(text), start);
}

// No GUI application is needed, as RecordingHost replaces the window; the core application still
// supplies the event loop that D-Bus delivery depends on.
QTEST_GUILESS_MAIN(TestReplyNotifier)
#include "tst_replynotifier.moc"
