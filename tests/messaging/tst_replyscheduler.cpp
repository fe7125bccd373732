// The reply timer against a real ovik-sandbox: its interval from the minutes, the
// runs it makes, the guard that keeps a second run out while one waits, the switched
// off synchronisation and the released session. Minutes are shortened through the
// scheduler's options.

#include "messaging/replyscheduler.h"
#include "messaging/replysync.h"
#include "protocol/messagetexts.h"
#include "signin/signinflow.h"
#include "signin/signinwindowhost.h"
#include "support/recordingsigninhost.h"
#include "support/signedinclient.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class TestReplyScheduler : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void minutes_data();
    void minutes();
    void tickFilesNewReplies();
    void runIsNotEnteredTwice();
    void refreshRunsUnderTheBusyWindow();
    void switchedOffSynchronisationStopsTheTimer_data();
    void switchedOffSynchronisationStopsTheTimer();
    void disabledServiceStopsTheTimerAtTheNextTick();
    void releasedSchedulerRunsNoMore();
    void tickInsideAFlowRunsOnceWhenItEnds();
    void tickDuringAReSignInWaitsForItsEnd();

private:
    ReplyScheduler &scheduler() { return *m_scheduler; }
    qsizetype getReplies() const
    {
        return m_client->sandbox.requests(QStringLiteral("get_replies")).size();
    }

    std::unique_ptr<SignedInClient> m_client;
    std::unique_ptr<ReplySync> m_sync;
    std::unique_ptr<ReplyScheduler> m_scheduler;
};

void TestReplyScheduler::init()
{
    m_client = std::make_unique<SignedInClient>();
    QVERIFY2(m_client->start(), qPrintable(m_client->why()));
    QVERIFY(m_client->session.ReplySyncEnabled);
    m_sync =
        std::make_unique<ReplySync>(m_client->session, *m_client->settings, *m_client->channel,
                                    m_client->feedback, *m_client->history, *m_client->contactTree);
    m_sync->setHost(&m_client->host);
    m_scheduler = std::make_unique<ReplyScheduler>(m_client->session, m_sync.get(),
                                                   &m_client->window, ReplyScheduler::Options{20});
}

void TestReplyScheduler::cleanup()
{
    m_scheduler.reset();
    m_sync.reset();
    m_client.reset();
}

void TestReplyScheduler::minutes_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<bool>("active");
    QTest::newRow("off") << 0 << false;
    QTest::newRow("below zero") << -5 << false;
    QTest::newRow("every minute") << 1 << true;
    QTest::newRow("every 999 minutes") << 999 << true;
}

void TestReplyScheduler::minutes()
{
    QFETCH(int, minutes);
    QFETCH(bool, active);
    QVERIFY(!scheduler().timer().isActive());
    scheduler().setMinutes(minutes);
    QCOMPARE(scheduler().timer().isActive(), active);
    if (active)
        QCOMPARE(scheduler().timer().interval(), minutes * 20);
    QCOMPARE(scheduler().timer().objectName(), QStringLiteral("Timer2"));

    // Setting it again restarts or stops a running timer.
    scheduler().setMinutes(3);
    QVERIFY(scheduler().timer().isActive());
    scheduler().setMinutes(minutes);
    QCOMPARE(scheduler().timer().isActive(), active);
}

void TestReplyScheduler::tickFilesNewReplies()
{
    const qint64 reply = m_client->sandbox.queueReply(
        QString::fromLatin1(SandboxFixture::demoLogin), 1002, QStringLiteral("See you at six"));
    QVERIFY(reply > 0);
    scheduler().setMinutes(1);
    QTRY_VERIFY_WITH_TIMEOUT(m_client->session.ReplyList.find(QString::number(reply)), 10000);
    QVERIFY(m_client->session.findContactById(1002)->hasUnread);
    QVERIFY(scheduler().timer().isActive());
    // A periodic run asks only for what was not handed out yet, and shows no busy
    // window of its own.
    const QByteArray body = m_client->sandbox.requests(QStringLiteral("get_replies")).first().body;
    QCOMPARE(m_client->valuesOf(body).value(QStringLiteral("all")), QStringLiteral("0"));
    QVERIFY(m_client->feedback.calls.filter(QStringLiteral("busy:")).isEmpty());
    QVERIFY(m_client->feedback.notices.isEmpty());
}

void TestReplyScheduler::runIsNotEnteredTwice()
{
    // A tick or a Refresh while a run still waits for the service sends nothing.
    QVERIFY(m_client->sandbox.forceDelay(QStringLiteral("get_replies"), 1000, 2));
    int innerCalls = 0;
    bool innerSawRun = false;
    QTimer::singleShot(200, &m_client->window, [&] {
        ++innerCalls;
        innerSawRun = scheduler().isSynchronising();
        scheduler().RefreshReplies();
        scheduler().Timer2Timer();
    });
    scheduler().Timer2Timer();
    QCOMPARE(innerCalls, 1);
    QVERIFY(innerSawRun);
    QVERIFY(!scheduler().isSynchronising());
    QCOMPARE(getReplies(), 1);
    QVERIFY(m_client->feedback.busyTexts.isEmpty());

    // Once it is over the next one runs.
    scheduler().Timer2Timer();
    QCOMPARE(getReplies(), 2);
}

void TestReplyScheduler::refreshRunsUnderTheBusyWindow()
{
    scheduler().RefreshReplies();
    QCOMPARE(getReplies(), 1);
    QCOMPARE(m_client->feedback.busyTexts, QStringList{QString(MessageText::BusyReplies)});
    QVERIFY(!m_client->feedback.busyVisible);
}

void TestReplyScheduler::switchedOffSynchronisationStopsTheTimer_data()
{
    QTest::addColumn<bool>("refresh");
    QTest::newRow("tick") << false;
    QTest::newRow("Refresh") << true;
}

void TestReplyScheduler::switchedOffSynchronisationStopsTheTimer()
{
    QFETCH(bool, refresh);
    scheduler().setMinutes(5);
    m_client->session.ReplySyncEnabled = false;
    if (refresh)
        scheduler().RefreshReplies();
    else
        scheduler().Timer2Timer();
    QVERIFY(!scheduler().timer().isActive());
    QCOMPARE(getReplies(), 0);
    QVERIFY(m_client->feedback.busyTexts.isEmpty());
}

void TestReplyScheduler::disabledServiceStopsTheTimerAtTheNextTick()
{
    QVERIFY(m_client->sandbox.forceAnswer(QStringLiteral("get_replies"),
                                          QString(ResultCode::ServiceDisabled)));
    scheduler().setMinutes(1);
    QTRY_COMPARE_WITH_TIMEOUT(m_client->feedback.notices,
                              QStringList{QString(MessageText::RepliesDisabled)}, 10000);
    QVERIFY(!m_client->session.ReplySyncEnabled);
    QTRY_VERIFY_WITH_TIMEOUT(!scheduler().timer().isActive(), 10000);
    QCOMPARE(getReplies(), 1);
}

void TestReplyScheduler::releasedSchedulerRunsNoMore()
{
    scheduler().setMinutes(1);
    scheduler().release();
    QVERIFY(scheduler().isReleased());
    QVERIFY(!scheduler().timer().isActive());
    scheduler().setMinutes(2);
    QVERIFY(!scheduler().timer().isActive());
    scheduler().Timer2Timer();
    scheduler().RefreshReplies();
    QCOMPARE(getReplies(), 0);
    QVERIFY(m_client->feedback.busyTexts.isEmpty());
}

void TestReplyScheduler::tickInsideAFlowRunsOnceWhenItEnds()
{
    // Two ticks while a flow runs (between its first and last command) are one run,
    // made once the flow has ended.
    {
        const FlowGate::Scope flow(m_client->session.Flows);
        scheduler().Timer2Timer();
        scheduler().Timer2Timer();
        QVERIFY(scheduler().isHeld());
        QCOMPARE(getReplies(), 0);
    }
    QTRY_COMPARE(getReplies(), 1);
    QVERIFY(!scheduler().isHeld());
    QTest::qWait(50);
    QCOMPARE(getReplies(), 1);
}

namespace {

// Every contact node of the tree names a record that ContactList holds.
bool treeShowsListedRecords(const ContactTreeModel &model, const Session &session)
{
    QSet<const ContactData *> listed;
    for (const auto &entry : session.ContactList)
        listed.insert(entry.record);
    for (const auto &entry : session.GroupList)
        listed.insert(entry.record);
    bool ok = true;
    model.forEachNode([&](const QModelIndex &node, ContactData &record) {
        // The root stands for the whole book and is no record of a list.
        ok = ok && (!node.parent().isValid() || listed.contains(&record));
        return true;
    });
    return ok;
}

} // namespace

void TestReplyScheduler::tickDuringAReSignInWaitsForItsEnd()
{
    // A reply from a contact made elsewhere: a run would read the contacts again and
    // build the tree in the middle of the sign-in.
    const qint64 stranger = m_client->addContactOnService(QStringLiteral("Elsewhere"));
    QVERIFY(stranger > 0);
    QVERIFY(m_client->sandbox.queueReply(QString::fromLatin1(SandboxFixture::demoLogin), stranger,
                                         QStringLiteral("from elsewhere")) > 0);
    m_client->contactTree->RebuildTree();
    // While the sign-in window shows, the reply timer fires; then the person signs in
    // again, and the page rebuilds its tree.
    RecordingSignInHost host(m_client->session, *m_client->settings);
    bool builtWhileShown = false;
    qsizetype repliesAskedWhileShown = -1;
    host.onShow = [&] {
        scheduler().Timer2Timer();
        builtWhileShown = m_client->contactTree->isBuilt();
        const QString result = m_client->signInAsDemo(&m_client->window);
        builtWhileShown = builtWhileShown || m_client->contactTree->isBuilt();
        repliesAskedWhileShown = m_client->sandbox.requests(QStringLiteral("get_replies")).size();
        return result == QStringLiteral("E_OK") ? int(SignInWindowHost::OK)
                                                : int(SignInWindowHost::Cancel);
    };
    host.onRefresh = [&] { m_client->contactTree->RebuildTree(); };
    m_client->signIn->setHost(&host);

    QCOMPARE(m_client->signIn->RunSignInWindow(true), int(SignInWindowHost::OK));
    m_client->signIn->setHost(nullptr);

    // Only the sign-in's own "get_replies" (all replies) went out meanwhile, and the
    // tree stayed empty until the sign-in was over.
    QCOMPARE(repliesAskedWhileShown, 1);
    QVERIFY(!builtWhileShown);
    QVERIFY(treeShowsListedRecords(*m_client->contactTree, m_client->session));
    // The held tick runs once afterwards.
    QTRY_COMPARE(getReplies(), 2);
    const QByteArray body = m_client->sandbox.requests(QStringLiteral("get_replies")).last().body;
    QCOMPARE(m_client->valuesOf(body).value(QStringLiteral("all")), QStringLiteral("0"));
    QVERIFY(treeShowsListedRecords(*m_client->contactTree, m_client->session));
}

QTEST_GUILESS_MAIN(TestReplyScheduler)
#include "tst_replyscheduler.moc"
