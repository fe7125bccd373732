/*
 * Drives ReplySync against a sandbox service and checks what a run sends, what it files and what
 * the user is told. A test prepares the service with queued replies or a forced answer, calls Run
 * or Refresh, then compares the commands sent with the calls logged by the feedback and host
 * recorders. Both logs are compared as whole ordered lists, so an extra or misplaced call fails a
 * test as surely as a missing one. The reaction to a result code and the reading of the contact
 * field are also tested alone, from tables and without a run.
 */
#include "messaging/historyfile.h"
#include "messaging/replyanswer.h"
#include "messaging/replysync.h"
#include "protocol/messagetexts.h"
#include "support/signedinclient.h"

#include <QFile>
#include <QTest>

namespace {

// Expected log entries are whole strings, a kind before the colon and the shown text after it, so
// a change of either breaks the comparison.
const QString busyContacts = QStringLiteral("text:") + MessageText::BusyContacts;
const QString busyBalance = QStringLiteral("text:") + MessageText::BusyBalance;
const QString labels = QStringLiteral("labels");
// A balloon is logged with its title and its text joined by a bar, so both are checked at once.
const QString balloon = QStringLiteral("balloon:") + MessageText::ConnectionProblemsTitle +
                        QLatin1Char('|') + MessageText::Connection;

QString notice(const QString &text)
{
    return QStringLiteral("notice:") + text;
}

} // namespace

// Qt Test finds the private slots through the meta-object and calls init and cleanup around every
// test and every data row. Session flags, forced answers and logs therefore do not carry over from
// one row to the next.
class TestReplySync : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void reactions_data();
    void reactions();

    void queuedReplyArrivesUnreadAndFlagged();
    void replyFromAContactMadeElsewhereReadsTheContactsOnce();
    void unknownContactsAreReadOnceForTheWholeAnswer();
    void replyStormReadsTheContactsOnce();
    void contactFieldIsReadByItsLeadingDigits();
    void answerWithoutLinesAsksNoBalance();
    void periodicResults_data();
    void periodicResults();
    void lostSessionIsToldAtEveryRun();
    void disabledSynchronisationOnlyStopsTheTimer();
    void refreshRunsUnderTheBusyWindow();
    void leadingContactId_data();
    void leadingContactId();

private:
    ReplySync &sync() { return *m_sync; }
    // Gives null for an id the session does not hold. A run that reads the contacts again replaces
    // the records, so a pointer taken before such a run must be fetched anew.
    ContactData *contact(qint64 id) const { return m_client->session.findContactById(qint32(id)); }
    // A missing file and one that cannot be opened both give an empty array. A test that needs to
    // know a file is absent asks QFile::exists instead.
    QByteArray historyFile(qint64 id) const
    {
        QFile file(HistoryFilePath(m_client->session.DataFolder, qint32(id)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Declared before m_sync so that implicit destruction, which goes in reverse order, also drops
    // the ReplySync before the client whose objects it was given.
    std::unique_ptr<SignedInClient> m_client;
    std::unique_ptr<ReplySync> m_sync;
};

void TestReplySync::init()
{
    m_client = std::make_unique<SignedInClient>();
    // The pointers used below are dereferenced without a check, so a failed start has to leave
    // init here. Qt Test then does not run the test itself.
    QVERIFY2(m_client->start(), qPrintable(m_client->why()));
    QVERIFY(m_client->session.ReplySyncEnabled);
    m_sync =
        std::make_unique<ReplySync>(m_client->session, *m_client->settings, *m_client->channel,
                                    m_client->feedback, *m_client->history, *m_client->contactTree);
    m_sync->setHost(&m_client->host);
    // Connected before the first run, because tests compare the whole of host.calls, balloon and
    // tree entries included.
    m_client->host.watchBalloons(*m_sync);
    m_client->host.watch(*m_client->contactTree);
}

void TestReplySync::cleanup()
{
    // The ReplySync works on the session, channel and tree of the client, so it goes first.
    m_sync.reset();
    m_client.reset();
}

void TestReplySync::reactions_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("popup");
    QTest::addColumn<bool>("synchronise");
    QTest::addColumn<bool>("disable");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("balloon");

    const QString none;
    QTest::newRow("E_OK") << QStringLiteral("E_OK") << true << true << false << none << false;
    QTest::newRow("E_SEQUENCE") << QStringLiteral("E_SEQUENCE") << true << false << false
                                << QString(MessageText::LostSession) << false;
    QTest::newRow("E_SERVICE_DISABLED") << QStringLiteral("E_SERVICE_DISABLED") << true << false
                                        << true << QString(MessageText::RepliesDisabled) << false;
    QTest::newRow("other, pop-up on")
        << QStringLiteral("E_MAIL") << true << false << false << none << true;
    // The pop-up setting decides just the balloon: the same code with it off asks for nothing at
    // all.
    QTest::newRow("other, pop-up off")
        << QStringLiteral("E_MAIL") << false << false << false << none << false;
    // A result that is no code, here the text of a request, falls into the same branch as an
    // unlisted code.
    QTest::newRow("undelivered, pop-up on") << QStringLiteral("id=MQ==&sequence=QUJD&all=MA==")
                                            << true << false << false << none << true;
    // The trailing blank is enough to lose the match with E_OK: nothing is synchronised and the
    // balloon shows.
    QTest::newRow("codes are exact")
        << QStringLiteral("E_OK ") << true << false << false << none << true;
}

void TestReplySync::reactions()
{
    QFETCH(QString, result);
    QFETCH(bool, popup);

    // The decision needs no ReplySync object, session or service, so the table can cover it
    // without a run.
    const ReplySync::Reaction reaction = ReplySync::reactionTo(result, popup);
    QTEST(reaction.synchronise, "synchronise");
    QTEST(reaction.disableSync, "disable");
    QTEST(reaction.notice, "notice");
    QTEST(reaction.balloon, "balloon");
}

void TestReplySync::queuedReplyArrivesUnreadAndFlagged()
{
    ContactData *dad = contact(1002);
    QVERIFY(!dad->hasUnread);
    // The old size is also the index of the next message, so recordAt(before) below is the new
    // reply if it was appended at the end.
    const qsizetype before = dad->messages.size();
    // Kept as received, even where the code page lacks the characters.
    const QString text =
        QString::fromUtf8("\xD0\xA1\xD0\xBF\xD0\xB0\xD1\x81\xD0\xB8\xD0\xB1\xD0\xBE!");
    const qint64 replyId = m_client->sandbox.queueReply(QStringLiteral("demo"), 1002, text);
    QVERIFY(replyId > 0);

    QCOMPARE(sync().Run(&m_client->window), QStringLiteral("E_OK"));

    // The balance is asked for after the replies because this answer held a line; an answer
    // without lines ends after the first command.
    QCOMPARE(m_client->commandsSent(),
             (QStringList{QStringLiteral("get_replies"), QStringLiteral("get_balance")}));
    const QMap<QString, QString> values =
        m_client->valuesOf(m_client->sandbox.requests(QStringLiteral("get_replies")).value(0).body);
    QCOMPARE(values.value(QStringLiteral("all")), QStringLiteral("0"));

    QVERIFY(dad->hasUnread);
    QCOMPARE(m_client->flagged, QList<qint32>{1002});
    QCOMPARE(dad->messages.size(), before + 1);
    const MessageData *reply = dad->messages.recordAt(before);
    QCOMPARE(reply->id, qint32(replyId));
    QCOMPARE(reply->text, text);
    // The number of the reply, written in decimal, is its key both in the contact's messages and
    // in ReplyList.
    QCOMPARE(dad->messages.keyAt(before), QString::number(replyId));
    // The file is compared with the same formatting of the messages in memory, so characters
    // outside the code page may differ in the file while the text in memory stays whole.
    QCOMPARE(historyFile(1002), FormatHistory(dad->messages, m_client->session.codePage));
    QVERIFY(m_client->session.ReplyList.find(QString::number(replyId)));

    // A plain run changes the busy text for the balance but opens no busy window, so there is
    // neither a "busy:" nor a "hide" entry.
    QCOMPARE(m_client->feedback.calls, QStringList{busyBalance});
    QCOMPARE(m_client->host.calls, QStringList{labels});

    // The service hands a reply out once: the next run finds nothing new.
    m_client->flagged.clear();
    QCOMPARE(sync().Run(&m_client->window), QStringLiteral("E_OK"));
    QVERIFY(m_client->flagged.isEmpty());
    QCOMPARE(dad->messages.size(), before + 1);
}

void TestReplySync::replyFromAContactMadeElsewhereReadsTheContactsOnce()
{
    const qint64 nina = m_client->addContactOnService(QStringLiteral("Nina"));
    QVERIFY(nina > 0);
    QVERIFY(!contact(nina));
    QVERIFY(m_client->sandbox.queueReply(QStringLiteral("demo"), nina, QStringLiteral("one")) > 0);
    QVERIFY(m_client->sandbox.queueReply(QStringLiteral("demo"), nina, QStringLiteral("two")) > 0);
    // A known contact comes last in the answer, so his reply is filed after the new contact has
    // made the reading necessary.
    QVERIFY(m_client->sandbox.queueReply(QStringLiteral("demo"), 1002, QStringLiteral("dad")) > 0);
    // What the user did this session outlives the new reading of the contacts.
    contact(1001)->nodeFlags |= ContactData::CheckedFlag;
    // These two states are the starting point for the checks after the run: 1003 must stay unread,
    // and 1005 must not pick up the mark given to 1001.
    QVERIFY(contact(1003)->hasUnread);
    QVERIFY(!(contact(1005)->nodeFlags & ContactData::CheckedFlag));
    // Drops what the preparation sent, so that commandsSent below lists the run alone.
    QVERIFY(m_client->sandbox.clearRequests());
    // The tree shows the records, and lets go of them before they are freed.
    m_client->contactTree->RebuildTree();
    m_client->host.calls.clear();
    // After the run this address is stale. It serves for comparison and is not dereferenced.
    const ContactData *oldMom = contact(1001);
    bool clearedBeforeReading = false;
    // Looks at the session at the moment the tree is cleared: finding the old record still there
    // proves that the list had not been replaced yet.
    m_client->host.onClearTree = [&] { clearedBeforeReading = contact(1001) == oldMom; };

    QCOMPARE(sync().Run(&m_client->window), QStringLiteral("E_OK"));

    QVERIFY(clearedBeforeReading);
    QCOMPARE(m_client->commandsSent(),
             (QStringList{QStringLiteral("get_replies"), QStringLiteral("get_contacts"),
                          QStringLiteral("get_balance")}));
    // The tree is built again before the labels are refreshed, and once for the whole answer
    // although two lines name the new contact.
    QCOMPARE(m_client->host.calls,
             (QStringList{QStringLiteral("clearTree"), QStringLiteral("rebuildTree"), labels}));
    QCOMPARE(m_client->feedback.calls, (QStringList{busyContacts, busyBalance}));

    ContactData *fresh = contact(nina);
    QVERIFY(fresh);
    QCOMPARE(fresh->name, QStringLiteral("Nina"));
    QCOMPARE(fresh->messages.size(), 2);
    QCOMPARE(fresh->messages.recordAt(0)->text, QStringLiteral("one"));
    QCOMPARE(fresh->messages.recordAt(1)->text, QStringLiteral("two"));
    QVERIFY(fresh->hasUnread);
    // One entry per filed reply, not per contact, in the order of the lines: Nina twice, then
    // 1002.
    QCOMPARE(m_client->flagged, (QList<qint32>{qint32(nina), qint32(nina), 1002}));
    QCOMPARE(historyFile(nina), FormatHistory(fresh->messages, m_client->session.codePage));

    // The mark set before the run sits on a new record now, so it must have been carried over by
    // contact and not by pointer.
    QVERIFY(contact(1001)->nodeFlags & ContactData::CheckedFlag);
    QVERIFY(contact(1003)->hasUnread);
    QVERIFY(!(contact(1005)->nodeFlags & ContactData::CheckedFlag));
    QVERIFY(!contact(1005)->hasUnread);
    // The histories came back from their files.
    QCOMPARE(contact(1003)->messages.size(), 1);
}

void TestReplySync::unknownContactsAreReadOnceForTheWholeAnswer()
{
    // Lines are number, time, contact and text, parted by tabs. 77777 stays unknown even after the
    // reading, and "77777x" is read as the same contact; the last line shows that a known contact
    // is still served after them.
    QVERIFY(m_client->sandbox.forceAnswer(QStringLiteral("get_replies"), QStringLiteral("E_OK"),
                                          {QStringLiteral("9001\t1700000000\t77777\tghost"),
                                           QStringLiteral("not a reply"),
                                           QStringLiteral("9002\t1700000001\t77777x\tghost again"),
                                           QStringLiteral("9003\t1700000002\t1002\tdad")}));

    QCOMPARE(sync().Run(&m_client->window), QStringLiteral("E_OK"));

    // One reading for the whole answer, however many lines name a contact still
    // unknown; the line that is no reply at all does not count.
    QCOMPARE(m_client->commandsSent(),
             (QStringList{QStringLiteral("get_replies"), QStringLiteral("get_contacts"),
                          QStringLiteral("get_balance")}));
    // A reply whose contact cannot be found is still held in ReplyList, but it flags nobody and
    // leaves no history file.
    QVERIFY(m_client->session.ReplyList.find(QStringLiteral("9001")));
    QVERIFY(m_client->session.ReplyList.find(QStringLiteral("9002")));
    QCOMPARE(m_client->flagged, QList<qint32>{1002});
    QVERIFY(!QFile::exists(HistoryFilePath(m_client->session.DataFolder, 77777)));
}

void TestReplySync::replyStormReadsTheContactsOnce()
{
    // Three hundred replies from contacts this session does not know, among them one
    // made on the service meanwhile: one reading of the address book, and that
    // contact's reply is filed as if its line had made the reading itself.
    const qint64 nina = m_client->addContactOnService(QStringLiteral("Nina"));
    QVERIFY(nina > 0);
    QStringList lines;
    // Gives replies 20000 to 20298 from contacts 70000 to 70298, a different unknown contact on
    // each line. With Nina's line at the end that makes 300, and her reply depends on the reading
    // happening for the answer as a whole.
    for (int i = 0; i < 299; ++i)
        lines << QStringLiteral("%1\t1700000000\t%2\tstorm").arg(20000 + i).arg(70000 + i);
    lines << QStringLiteral("20999\t1700000001\t%1\tfrom nina").arg(nina);
    QVERIFY(m_client->sandbox.forceAnswer(QStringLiteral("get_replies"), QStringLiteral("E_OK"),
                                          lines));
    QVERIFY(m_client->sandbox.clearRequests());
    // Taken before the run so that the check at the end counts just what this answer added.
    const qsizetype held = m_client->session.ReplyList.size();

    QCOMPARE(sync().Run(&m_client->window), QStringLiteral("E_OK"));

    QCOMPARE(m_client->commandsSent(),
             (QStringList{QStringLiteral("get_replies"), QStringLiteral("get_contacts"),
                          QStringLiteral("get_balance")}));
    const ContactData *fresh = contact(nina);
    QVERIFY(fresh);
    QCOMPARE(fresh->messages.size(), 1);
    QCOMPARE(fresh->messages.recordAt(0)->text, QStringLiteral("from nina"));
    QVERIFY(fresh->hasUnread);
    // The 299 replies without a contact count too, since ReplyList takes them whether or not the
    // contact is found.
    QCOMPARE(m_client->session.ReplyList.size(), held + 300);
}

void TestReplySync::contactFieldIsReadByItsLeadingDigits()
{
    ContactData *dad = contact(1002);
    const qsizetype before = dad->messages.size();
    // "1002x" gives 1002: reading stops at the first character that is no digit. Were the field
    // refused or taken as unknown, get_contacts would appear among the commands.
    QVERIFY(m_client->sandbox.forceAnswer(QStringLiteral("get_replies"), QStringLiteral("E_OK"),
                                          {QStringLiteral("9101\t1700000000\t1002x\tSee you")}));

    QCOMPARE(sync().Run(&m_client->window), QStringLiteral("E_OK"));

    // Contact 1002 is known, so the contacts are not read again, and the reply is his.
    QCOMPARE(m_client->commandsSent(),
             (QStringList{QStringLiteral("get_replies"), QStringLiteral("get_balance")}));
    QCOMPARE(dad->messages.size(), before + 1);
    QCOMPARE(dad->messages.recordAt(before)->id, 9101);
    QCOMPARE(dad->messages.recordAt(before)->text, QStringLiteral("See you"));
    QVERIFY(dad->hasUnread);
    QCOMPARE(m_client->flagged, QList<qint32>{1002});
    QCOMPARE(historyFile(1002), FormatHistory(dad->messages, m_client->session.codePage));
}

// E_OK with nothing in it is the quiet case: no balance, no labels, no flags and no feedback.
void TestReplySync::answerWithoutLinesAsksNoBalance()
{
    QCOMPARE(sync().Run(&m_client->window), QStringLiteral("E_OK"));

    QCOMPARE(m_client->commandsSent(), QStringList{QStringLiteral("get_replies")});
    QVERIFY(m_client->feedback.calls.isEmpty());
    QVERIFY(m_client->host.calls.isEmpty());
    QVERIFY(m_client->flagged.isEmpty());
}

void TestReplySync::periodicResults_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("popup");
    // This column and the next hold the complete expected logs, so an empty list means that
    // nothing may be shown or called.
    QTest::addColumn<QStringList>("feedback");
    QTest::addColumn<QStringList>("host");
    QTest::addColumn<bool>("enabledAfter");

    QTest::newRow("E_SEQUENCE") << QStringLiteral("E_SEQUENCE") << true
                                << QStringList{notice(MessageText::LostSession)} << QStringList()
                                << true;
    QTest::newRow("E_SERVICE_DISABLED")
        << QStringLiteral("E_SERVICE_DISABLED") << true
        << QStringList{notice(MessageText::RepliesDisabled)} << QStringList() << false;
    QTest::newRow("other code, pop-up on")
        << QStringLiteral("E_BUSY") << true << QStringList() << QStringList{balloon} << true;
    QTest::newRow("other code, pop-up off")
        << QStringLiteral("E_BUSY") << false << QStringList() << QStringList() << true;
}

void TestReplySync::periodicResults()
{
    QFETCH(QString, code);
    QFETCH(bool, popup);
    QFETCH(QStringList, feedback);
    QFETCH(QStringList, host);
    QFETCH(bool, enabledAfter);

    // Changed after the ReplySync was built, so the rows with and without the pop-up differ only
    // if the run reads the setting at that time.
    m_client->settings->generalSettings.popupLostConnection = popup;
    // The refusal carries a well-formed reply on purpose. Its number 5999 must not turn up in
    // ReplyList, which shows that lines are ignored unless the code is E_OK.
    QVERIFY(m_client->sandbox.forceAnswer(QStringLiteral("get_replies"), code,
                                          {QStringLiteral("5999\t1700000000\t1002\tx")}));

    QCOMPARE(sync().Run(&m_client->window), code);

    QCOMPARE(m_client->feedback.calls, feedback);
    // A notice must belong to the window handed to Run. Rows without a notice pass through this
    // loop untouched.
    for (QObject *owner : m_client->feedback.noticeOwners)
        QCOMPARE(owner, &m_client->window);
    QCOMPARE(m_client->host.calls, host);
    QCOMPARE(m_client->session.ReplySyncEnabled, enabledAfter);
    QCOMPARE(m_client->commandsSent(), QStringList{QStringLiteral("get_replies")});
    QVERIFY(m_client->flagged.isEmpty());
    QVERIFY(!m_client->session.ReplyList.find(QStringLiteral("5999")));
}

void TestReplySync::lostSessionIsToldAtEveryRun()
{
    m_client->settings->generalSettings.popupLostConnection = true;
    // A second sign-in to the same account makes the service answer the first session with
    // E_SEQUENCE from then on.
    QVERIFY(m_client->sandbox.signIn(QStringLiteral("demo"), QStringLiteral("demo")).isValid());

    QCOMPARE(sync().Run(&m_client->window), QStringLiteral("E_SEQUENCE"));
    QCOMPARE(sync().Run(&m_client->window), QStringLiteral("E_SEQUENCE"));

    const QString lost = notice(MessageText::LostSession);
    // Told twice for two runs, since a lost session does not switch synchronisation off. With
    // pop-ups on there is still no balloon, because this code has a notice of its own.
    QCOMPARE(m_client->feedback.calls, (QStringList{lost, lost}));
    QVERIFY(m_client->host.calls.isEmpty());
    QVERIFY(m_client->session.ReplySyncEnabled);
}

void TestReplySync::disabledSynchronisationOnlyStopsTheTimer()
{
    QVERIFY(m_client->sandbox.forceAnswer(QStringLiteral("get_replies"),
                                          QStringLiteral("E_SERVICE_DISABLED")));
    QCOMPARE(sync().Run(&m_client->window), QStringLiteral("E_SERVICE_DISABLED"));
    QVERIFY(!m_client->session.ReplySyncEnabled);
    m_client->feedback.calls.clear();

    // Once switched off, both ways in return an empty string instead of a result code and send
    // nothing; Refresh does not even open its busy window.
    QVERIFY(sync().Run(&m_client->window).isEmpty());
    QVERIFY(sync().Refresh(&m_client->window).isEmpty());

    // host.calls was not cleared after the first run, so exactly two entries also show that the
    // run which received the refusal did not stop the timer itself.
    QCOMPARE(m_client->host.calls,
             (QStringList{QStringLiteral("stopTimer"), QStringLiteral("stopTimer")}));
    QVERIFY(m_client->feedback.calls.isEmpty());
    QCOMPARE(m_client->commandsSent(), QStringList{QStringLiteral("get_replies")});
}

void TestReplySync::refreshRunsUnderTheBusyWindow()
{
    const qint64 nina = m_client->addContactOnService(QStringLiteral("Nina"));
    QVERIFY(nina > 0);
    QVERIFY(m_client->sandbox.queueReply(QStringLiteral("demo"), nina, QStringLiteral("hi")) > 0);

    QCOMPARE(sync().Refresh(&m_client->window), QStringLiteral("E_OK"));

    // The window opened for the replies stays up while the contacts and the balance change its
    // text, and it is hidden last.
    QCOMPARE(m_client->feedback.calls,
             (QStringList{QStringLiteral("busy:") + MessageText::BusyReplies, busyContacts,
                          busyBalance, QStringLiteral("hide")}));
    QVERIFY(!m_client->feedback.busyVisible);
    QVERIFY(contact(nina)->hasUnread);
}

void TestReplySync::leadingContactId_data()
{
    QTest::addColumn<QString>("field");
    // The values in the rows must be of exactly this type, as Qt Test checks them against the
    // column.
    QTest::addColumn<qint32>("id");

    QTest::newRow("digits") << QStringLiteral("1002") << 1002;
    QTest::newRow("digits then more") << QStringLiteral("1002abc") << 1002;
    QTest::newRow("none") << QStringLiteral("abc") << 0;
    QTest::newRow("empty") << QString() << 0;
    // Reading starts at the very first character, so a blank or a sign in front leaves no leading
    // digits and gives 0.
    QTest::newRow("blank first") << QStringLiteral(" 1002") << 0;
    QTest::newRow("sign first") << QStringLiteral("-5") << 0;
    QTest::newRow("largest") << QStringLiteral("2147483647") << 2147483647;
    // One above the largest qint32 gives 0, the same as no number, instead of wrapping round to a
    // negative id.
    QTest::newRow("too large") << QStringLiteral("2147483648") << 0;
}

void TestReplySync::leadingContactId()
{
    QFETCH(QString, field);
    QTEST(LeadingContactId(field), "id");
}

// Runs on a QCoreApplication, which has an event loop but no GUI, so nothing in these tests may
// create a widget.
QTEST_GUILESS_MAIN(TestReplySync)
#include "tst_replysync.moc"
