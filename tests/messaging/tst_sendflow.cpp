/*
 * Runs SendFlow against a sandboxed service, first as a plain mapping from an answer code to a
 * reaction, then as whole sends. Each sending test prepares the sandbox or the settings, calls
 * Send() once and reads the effects back from the request log, the session, the history files and
 * the recorded feedback and host calls. Those records are ordered lists compared as a whole, so
 * the order of busy texts, notices and sign-in requests is checked too. init() signs a new client
 * in for each run and cleanup() drops it. The last two tests have the contacts read again while
 * Send() is waiting.
 */
#include "messaging/historyfile.h"
#include "messaging/replysync.h"
#include "messaging/sendflow.h"
#include "protocol/messagetexts.h"
#include "support/atnextwait.h"
#include "support/signedinclient.h"
#include "support/worldmover.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

namespace {

// Entries as feedback.calls records them: a prefix for the kind of call, then its text. Whole
// lists are compared, so the spelling must match the recorder's exactly.
const QString busySending = QStringLiteral("busy:") + MessageText::BusySending;
const QString busyBalance = QStringLiteral("text:") + MessageText::BusyBalance;
const QString hide = QStringLiteral("hide");
const QString reSignIn = QStringLiteral("resignin");

QString notice(const QString &text)
{
    return QStringLiteral("notice:") + text;
}

// Keeps the order and any repeats of the array, so a comparison checks both. An entry without the
// field counts as 0 and makes the comparison fail instead of being passed over.
QList<qint32> idsSentOf(const QJsonArray &messages)
{
    QList<qint32> ids;
    for (const QJsonValue &message : messages)
        ids << message.toObject().value(QLatin1String("contact_id")).toInt();
    return ids;
}

} // namespace

// Qt Test calls init() and cleanup() around every test function and, for those with a table,
// around every row.
class TestSendFlow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void reactions_data();
    void reactions();

    void sendsToTheRecipientsInTheGivenOrder();
    void sentMessageJoinsEveryRecipientsHistory();
    void results_data();
    void results();
    void lostSessionSignsInAgainWithoutBalance();
    void droppedConnectionSignsInAgain();
    void limitOfTheServiceIsShownAndTheBalanceFollows();
    void blankTextOrNoRecipientSendsNothing_data();
    void blankTextOrNoRecipientSendsNothing();
    void contactsReadAgainWhileSendingStillGetTheMessage();
    void sendToManyWhileTheWorldMoves_data();
    void sendToManyWhileTheWorldMoves();

private:
    SendFlow &flow() { return *m_flow; }
    // The raw bytes on disk, to be compared with FormatHistory(). A file that cannot be opened
    // reads as empty, so a missing history shows up as a failed comparison.
    QByteArray historyFile(qint32 id) const
    {
        QFile file(HistoryFilePath(m_client->session.DataFolder, id));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The id must belong to a contact of the session, as the record is used directly. It is looked
    // up on each call, because reading the contacts again replaces the records.
    qsizetype historySize(qint32 id) const
    {
        return m_client->session.findContactById(id)->messages.size();
    }

    // The flow is built from parts of the client, so it is declared after it and destroyed before
    // it.
    std::unique_ptr<SignedInClient> m_client;
    std::unique_ptr<SendFlow> m_flow;
};

void TestSendFlow::init()
{
    m_client = std::make_unique<SignedInClient>();
    // A failed start returns here, before the settings, channel and history pointers are
    // dereferenced below.
    QVERIFY2(m_client->start(), qPrintable(m_client->why()));
    m_flow = std::make_unique<SendFlow>(m_client->session, *m_client->settings, *m_client->channel,
                                        m_client->feedback, *m_client->history);
    m_flow->setHost(&m_client->host);
}

void TestSendFlow::cleanup()
{
    // The flow goes first, while the client's objects it was built from still exist. After a
    // failed start it is null, and resetting it does nothing.
    m_flow.reset();
    m_client.reset();
}

void TestSendFlow::reactions_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("popupSent");
    QTest::addColumn<bool>("popupNotSent");
    QTest::addColumn<bool>("delivered");
    QTest::addColumn<bool>("balance");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("reSignIn");

    // An empty notice means that none is shown.
    const QString none;
    // These four rows set the two pop-up switches opposite ways, so reading the wrong switch
    // fails: E_OK with only popupNotSent on must stay silent, and so must E_MAIL with only
    // popupSent on.
    QTest::newRow("E_OK, pop-up on") << QStringLiteral("E_OK") << true << false << true << true
                                     << QString(MessageText::MessageSent) << false;
    QTest::newRow("E_OK, pop-up off")
        << QStringLiteral("E_OK") << false << true << true << true << none << false;
    QTest::newRow("E_MAIL, pop-up on") << QStringLiteral("E_MAIL") << false << true << false << true
                                       << QString(MessageText::MessageNotSent) << false;
    QTest::newRow("E_MAIL, pop-up off")
        << QStringLiteral("E_MAIL") << true << false << false << true << none << false;
    // From here four refusals run with both switches off and still expect a notice: the switches
    // govern only the plain sent and not-sent messages.
    QTest::newRow("E_SMS_LIMIT_OUT") << QStringLiteral("E_SMS_LIMIT_OUT") << false << false << false
                                     << true << QString(MessageText::SmsLimitOut) << false;
    QTest::newRow("E_SERVICE_DISABLED")
        << QStringLiteral("E_SERVICE_DISABLED") << false << false << false << true
        << QString(MessageText::MassSendingDisabled) << false;
    QTest::newRow("E_ALOTOF_RECIPIENTS")
        << QStringLiteral("E_ALOTOF_RECIPIENTS") << false << false << false << true
        << QString(MessageText::TooManyRecipients) << false;
    QTest::newRow("E_MUST_BE_ONE_RECIPIENT")
        << QStringLiteral("E_MUST_BE_ONE_RECIPIENT") << false << false << false << true
        << QString(MessageText::MustBeOneRecipient) << false;
    // The only row that expects no balance refresh: the session is gone, so a new sign-in comes
    // instead.
    QTest::newRow("E_SEQUENCE") << QStringLiteral("E_SEQUENCE") << true << true << false << false
                                << QString(MessageText::LostSession) << true;
    QTest::newRow("unknown code") << QStringLiteral("E_PARAM") << true << true << false << true
                                  << QString(MessageText::Connection) << true;
    // Codes are matched with their case, so "e_ok" is no success and gets the same reaction as an
    // unknown code.
    QTest::newRow("codes are exact") << QStringLiteral("e_ok") << true << true << false << true
                                     << QString(MessageText::Connection) << true;
    // A request that never reached the service comes back as its own text instead of a code, which
    // is handled like an unknown code. droppedConnectionSignsInAgain() shows this with a real
    // send.
    QTest::newRow("undelivered request")
        << QStringLiteral("id=MQ==&sequence=QUJD") << true << true << false << true
        << QString(MessageText::Connection) << true;
}

void TestSendFlow::reactions()
{
    QFETCH(QString, result);
    QFETCH(bool, popupSent);
    QFETCH(bool, popupNotSent);

    // The mapping is static and takes the switches as arguments, so no message is sent here. QTEST
    // takes each expected value from the column it names.
    const SendFlow::Reaction reaction = SendFlow::reactionTo(result, popupSent, popupNotSent);
    QTEST(reaction.delivered, "delivered");
    QTEST(reaction.refreshBalance, "balance");
    QTEST(reaction.notice, "notice");
    QTEST(reaction.reSignIn, "reSignIn");
}

void TestSendFlow::sendsToTheRecipientsInTheGivenOrder()
{
    const QString text = QStringLiteral("Dinner at 8?\nBring caf") + QChar(0x00E9) + QChar(0x0416);
    const SendFlow::Outcome outcome =
        flow().Send(&m_client->window, {1004, 1001, 1009, 1001}, text);

    QVERIFY(outcome.sent);
    QCOMPARE(outcome.result, QStringLiteral("E_OK"));
    QCOMPARE(m_client->commandsSent(),
             (QStringList{QStringLiteral("send_sms"), QStringLiteral("get_balance")}));
    const QMap<QString, QString> values =
        m_client->valuesOf(m_client->sandbox.requests(QStringLiteral("send_sms")).value(0).body);
    // QMap returns its keys sorted, so this checks which fields are sent, with none extra, but not
    // their order in the request.
    QCOMPARE(values.keys(), (QStringList{QStringLiteral("from"), QStringLiteral("id"),
                                         QStringLiteral("recipients"), QStringLiteral("sequence"),
                                         QStringLiteral("text")}));
    // Four ids go in and three come out: the second 1001 is dropped, the first keeps its place,
    // and the list is not sorted.
    QCOMPARE(values.value(QStringLiteral("recipients")), QStringLiteral("1004,1001,1009"));
    QCOMPARE(values.value(QStringLiteral("from")), QStringLiteral("demo"));
    // Line breaks go as CR LF; the code page lacks the last character.
    QCOMPARE(values.value(QStringLiteral("text")),
             QStringLiteral("Dinner at 8?\r\nBring caf") + QChar(0x00E9) + QLatin1Char('?'));

    QCOMPARE(idsSentOf(m_client->sandbox.sentMessages(QStringLiteral("demo"))),
             (QList<qint32>{1004, 1001, 1009}));
    // One message is charged for each different recipient, so the repeated 1001 costs nothing: 3
    // off, not 4.
    QCOMPARE(m_client->session.Balance->smsLeft, int(SandboxFixture::demoSmsBalance) - 3);
    // The busy display stays up from the sending to the balance request, changes only its text,
    // and is hidden once.
    QCOMPARE(m_client->feedback.calls, (QStringList{busySending, busyBalance, hide}));
    QCOMPARE(m_client->host.calls,
             (QStringList{QStringLiteral("conversation:1009"), QStringLiteral("labels")}));
    // The conversation shown is that of the last recipient left after repeats are dropped: 1009,
    // although the list given ends with 1001.
    QCOMPARE(outcome.shownContact, 1009);
}

void TestSendFlow::sentMessageJoinsEveryRecipientsHistory()
{
    m_client->settings->generalSettings.popupMessageSent = true;
    const qsizetype before1001 = historySize(1001);
    const qsizetype before1002 = historySize(1002);
    // The line break is already CR LF, so the stored text can be compared with this one unchanged.
    const QString text = QStringLiteral("See you\r\nsoon");

    flow().Send(&m_client->window, {1002, 1001}, text);

    for (const qint32 id : {1002, 1001}) {
        const ContactData *contact = m_client->session.findContactById(id);
        const MessageData *last = contact->messages.recordAt(contact->messages.size() - 1);
        // A sent message is recorded with id 0, while its key in the history is the text "-1"; the
        // two are checked separately.
        QCOMPARE(last->id, 0);
        QCOMPARE(last->text, text);
        QVERIFY(last->time > 0);
        QCOMPARE(contact->messages.keyAt(contact->messages.size() - 1), QStringLiteral("-1"));
        // The file holds exactly what is in memory.
        QCOMPARE(historyFile(id), FormatHistory(contact->messages, m_client->session.codePage));
    }
    QCOMPARE(historySize(1001), before1001 + 1);
    QCOMPARE(historySize(1002), before1002 + 1);
    QCOMPARE(historySize(1004), 1); // the sign-in's reply only
    QCOMPARE(m_client->feedback.calls,
             (QStringList{busySending, busyBalance, hide, notice(MessageText::MessageSent)}));
    // The notice belongs to the window that was passed to Send().
    QCOMPARE(m_client->feedback.noticeOwners, (QList<QObject *>{&m_client->window}));
    QCOMPARE(m_client->host.calls,
             (QStringList{QStringLiteral("conversation:1001"), QStringLiteral("labels")}));
}

void TestSendFlow::results_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("popupSent");
    QTest::addColumn<bool>("popupNotSent");
    QTest::addColumn<QStringList>("calls");

    // What a send records when no notice follows. The rows append to it, so a notice is expected
    // only after the busy display is hidden.
    const QStringList sent{busySending, busyBalance, hide};
    QTest::newRow("E_OK without pop-up") << QStringLiteral("E_OK") << false << true << sent;
    QTest::newRow("E_MAIL with pop-up") << QStringLiteral("E_MAIL") << false << true
                                        << sent + QStringList{notice(MessageText::MessageNotSent)};
    QTest::newRow("E_MAIL without pop-up") << QStringLiteral("E_MAIL") << true << false << sent;
    QTest::newRow("E_SMS_LIMIT_OUT") << QStringLiteral("E_SMS_LIMIT_OUT") << false << false
                                     << sent + QStringList{notice(MessageText::SmsLimitOut)};
    QTest::newRow("E_SERVICE_DISABLED")
        << QStringLiteral("E_SERVICE_DISABLED") << false << false
        << sent + QStringList{notice(MessageText::MassSendingDisabled)};
    QTest::newRow("E_ALOTOF_RECIPIENTS")
        << QStringLiteral("E_ALOTOF_RECIPIENTS") << false << false
        << sent + QStringList{notice(MessageText::TooManyRecipients)};
    QTest::newRow("E_MUST_BE_ONE_RECIPIENT")
        << QStringLiteral("E_MUST_BE_ONE_RECIPIENT") << false << false
        << sent + QStringList{notice(MessageText::MustBeOneRecipient)};
    // Built by hand because busyBalance must be missing: no balance is requested once the session
    // is lost.
    QTest::newRow("E_SEQUENCE") << QStringLiteral("E_SEQUENCE") << true << true
                                << QStringList{busySending, hide, notice(MessageText::LostSession),
                                               reSignIn};
    QTest::newRow("unknown code") << QStringLiteral("E_BUSY") << true << true
                                  << sent + QStringList{notice(MessageText::Connection), reSignIn};
}

void TestSendFlow::results()
{
    QFETCH(QString, code);
    QFETCH(bool, popupSent);
    QFETCH(bool, popupNotSent);
    QFETCH(QStringList, calls);

    m_client->settings->generalSettings.popupMessageSent = popupSent;
    m_client->settings->generalSettings.popupMessageNotSent = popupNotSent;
    // The sandbox answers "send_sms" with the row's code whatever the request holds, so the same
    // message can meet every result.
    QVERIFY(m_client->sandbox.forceAnswer(QStringLiteral("send_sms"), code));
    const qsizetype before = historySize(1003);

    const SendFlow::Outcome outcome = flow().Send(&m_client->window, {1003}, QStringLiteral("hi"));

    QCOMPARE(outcome.result, code);
    QCOMPARE(m_client->feedback.calls, calls);
    // Rows without a notice pass this loop with nothing to compare; the call list above has
    // already checked how many notices there were.
    for (QObject *owner : m_client->feedback.noticeOwners)
        QCOMPARE(owner, &m_client->window);
    // Only E_OK adds the message to the history and names a contact to show. After any other code
    // the history keeps its size and shownContact is 0.
    const bool delivered = code == QLatin1String("E_OK");
    QCOMPARE(historySize(1003), before + (delivered ? 1 : 0));
    QCOMPARE(outcome.shownContact, delivered ? 1003 : 0);
    // The same rule as in the reactions table: the balance is requested after failures too, except
    // when the session is lost.
    const bool balance = code != QLatin1String("E_SEQUENCE");
    QStringList commands{QStringLiteral("send_sms")};
    if (balance)
        commands << QStringLiteral("get_balance");
    QCOMPARE(m_client->commandsSent(), commands);
    // The labels are brought up to date after a delivered message only.
    QCOMPARE(m_client->host.calls.contains(QStringLiteral("labels")), delivered);
}

void TestSendFlow::lostSessionSignsInAgainWithoutBalance()
{
    // Another sign-in with the same login takes the session over.
    QVERIFY(m_client->sandbox.signIn(QStringLiteral("demo"), QStringLiteral("demo")).isValid());
    // Removes the second sign-in from the log, so that commandsSent() lists only what the flow
    // itself requests.
    QVERIFY(m_client->sandbox.clearRequests());
    const qint32 smsLeft = m_client->session.Balance->smsLeft;

    const SendFlow::Outcome outcome =
        flow().Send(&m_client->window, {1001, 1002}, QStringLiteral("hi"));

    QCOMPARE(outcome.result, QStringLiteral("E_SEQUENCE"));
    QCOMPARE(m_client->feedback.notices, QStringList{QString(MessageText::LostSession)});
    // One request carries both recipients, so its failure asks for a new sign-in once, not once
    // for each of them.
    QCOMPARE(m_client->feedback.calls.count(reSignIn), 1);
    QCOMPARE(m_client->commandsSent(), QStringList{QStringLiteral("send_sms")});
    QVERIFY(m_client->sandbox.sentMessages(QStringLiteral("demo")).isEmpty());
    QCOMPARE(m_client->session.Balance->smsLeft, smsLeft);
    QVERIFY(m_client->host.calls.isEmpty());
}

void TestSendFlow::droppedConnectionSignsInAgain()
{
    QVERIFY(m_client->sandbox.forceDrop(QStringLiteral("send_sms")));

    const SendFlow::Outcome outcome = flow().Send(&m_client->window, {1001}, QStringLiteral("hi"));

    // The result holds the request's own text, which begins with "id=", because no answer arrived.
    QVERIFY(outcome.result.startsWith(QLatin1String("id=")));
    QCOMPARE(m_client->feedback.calls, (QStringList{busySending, busyBalance, hide,
                                                    notice(MessageText::Connection), reSignIn}));
    // The dropped connection does not stop the flow from requesting the balance, and it does so
    // once, before the notice and the sign-in.
    QCOMPARE(m_client->sandbox.requests(QStringLiteral("get_balance")).size(), 1);
}

void TestSendFlow::limitOfTheServiceIsShownAndTheBalanceFollows()
{
    SandboxFixture::AccountFields fields;
    // One message left for two recipients: the service refuses the whole request instead of
    // serving the first, so the balance below is still 1.
    fields.smsBalance = 1;
    QVERIFY(m_client->sandbox.setAccount(QStringLiteral("demo"), fields));

    const SendFlow::Outcome outcome =
        flow().Send(&m_client->window, {1001, 1002}, QStringLiteral("hi"));

    QCOMPARE(outcome.result, QStringLiteral("E_SMS_LIMIT_OUT"));
    QCOMPARE(m_client->feedback.notices, QStringList{QString(MessageText::SmsLimitOut)});
    // The session held the figure from the sign-in until now; the 1 can only have come from the
    // balance request after the refusal.
    QCOMPARE(m_client->session.Balance->smsLeft, 1);
    // The labels are brought up to date after a delivered message only.
    QVERIFY(m_client->host.calls.isEmpty());
    QCOMPARE(historySize(1001), 1);
}

void TestSendFlow::blankTextOrNoRecipientSendsNothing_data()
{
    QTest::addColumn<QList<qint32>>("recipients");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty text") << QList<qint32>{1001} << QString();
    // Line breaks and tabs count as blanks too, so text made only of them is the same as no text.
    QTest::newRow("only blanks") << QList<qint32>{1001} << QStringLiteral(" \r\n\t ");
    QTest::newRow("no recipient") << QList<qint32>{} << QStringLiteral("hi");
}

void TestSendFlow::blankTextOrNoRecipientSendsNothing()
{
    QFETCH(QList<qint32>, recipients);
    QFETCH(QString, text);

    const SendFlow::Outcome outcome = flow().Send(&m_client->window, recipients, text);

    QVERIFY(!outcome.sent);
    QVERIFY(outcome.result.isEmpty());
    // Send() gives up before the busy display appears, so there is no feedback at all, not even a
    // hide.
    QVERIFY(m_client->feedback.calls.isEmpty());
    QVERIFY(m_client->host.calls.isEmpty());
    QVERIFY(m_client->commandsSent().isEmpty());
}

void TestSendFlow::contactsReadAgainWhileSendingStillGetTheMessage()
{
    // While "send_sms" waits, the reply timer fires and a reply from a contact made
    // elsewhere makes the contacts be read again: every record is replaced.
    const qint64 newContact = m_client->addContactOnService(QStringLiteral("Nina"));
    // This contact exists only on the service. The session learns of it when the contacts are read
    // again, in the middle of the send.
    QVERIFY(newContact > 0);
    QVERIFY(m_client->sandbox.queueReply(QStringLiteral("demo"), newContact,
                                         QStringLiteral("hello")) > 0);
    // The answer is held back well past the 100 ms after which the sync starts, so the contacts
    // are replaced while Send() still waits.
    QVERIFY(m_client->sandbox.forceDelay(QStringLiteral("send_sms"), 1500));
    ReplySync sync(m_client->session, *m_client->settings, *m_client->channel, m_client->feedback,
                   *m_client->history, *m_client->contactTree);
    const ContactData *oldRecord = m_client->session.findContactById(1001);
    // Only the count is kept for later. The old record is gone once the contacts are read again,
    // so the checks below look the contact up anew.
    const qsizetype before = oldRecord->messages.size();
    // Fires inside Send(), whose wait must let timers run; the lambda uses the local sync by
    // reference.
    QTimer::singleShot(100, &m_client->window, [&] { sync.Run(&m_client->window); });

    const SendFlow::Outcome outcome =
        flow().Send(&m_client->window, {qint32(newContact), 1001}, QStringLiteral("hi"));

    QCOMPARE(outcome.result, QStringLiteral("E_OK"));
    // Proves that the contacts really were read again during the send; without that, the checks
    // below would show little.
    QCOMPARE(m_client->sandbox.requests(QStringLiteral("get_contacts")).size(), 1);
    ContactData *contact = m_client->session.findContactById(1001);
    QCOMPARE(contact->messages.size(), before + 1);
    QCOMPARE(contact->messages.recordAt(before)->text, QStringLiteral("hi"));
    ContactData *fresh = m_client->session.findContactById(qint32(newContact));
    QVERIFY(fresh);
    // The reply, then the sent message.
    QCOMPARE(fresh->messages.size(), 2);
    QCOMPARE(fresh->messages.recordAt(1)->text, QStringLiteral("hi"));
    // The host must have been given the new record, not a pointer to the one that was replaced.
    QCOMPARE(m_client->host.shownContact, contact);
    QCOMPARE(historyFile(1001), FormatHistory(contact->messages, m_client->session.codePage));
}

void TestSendFlow::sendToManyWhileTheWorldMoves_data()
{
    QTest::addColumn<bool>("unwritable");
    // Twelve files are written on a worker thread, whose wait reads the contacts again.
    QTest::newRow("files written on a worker thread") << false;
    // The save-failure notice waits for the user; the contacts are read again while
    // it shows.
    QTest::newRow("history files cannot be written") << true;
}

void TestSendFlow::sendToManyWhileTheWorldMoves()
{
    OVIK_NEEDS_WAIT_HOOK();
    QFETCH(bool, unwritable);
    QList<qint32> ids;
    for (int i = 1; i <= 12; ++i) {
        const qint64 id = m_client->addContactOnService(QStringLiteral("Many %1").arg(i));
        QVERIFY(id > 0);
        ids << qint32(id);
    }
    // Signing in again brings the twelve new contacts into the session, so they are known before
    // the send begins.
    QCOMPARE(m_client->signInAsDemo(&m_client->window), QStringLiteral("E_OK"));
    if (unwritable) {
        // A file where the folder should be: nothing can be written.
        QVERIFY(
            QDir(m_client->session.DataFolder + QStringLiteral("/Messages")).removeRecursively());
        // Opening it for writing creates the file. The object closes at the end of this block, but
        // the file stays in the folder's place.
        QFile blocker(m_client->session.DataFolder + QStringLiteral("/Messages"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    // Lets the history report failed saves to the same recorder, where the last check counts them.
    m_client->history->setFeedback(&m_client->feedback);
    m_client->feedback.notices.clear();

    // Every wait of the send reads the address book again.
    WorldMover mover(m_client->session, *m_client->replySync, *m_client->history);
    const SendFlow::Outcome outcome =
        flow().Send(&m_client->window, ids, QStringLiteral("to many"));

    QCOMPARE(outcome.result, QStringLiteral("E_OK"));
    // Makes sure the address book really was replaced several times while Send() ran.
    QVERIFY(mover.moves() >= 3);
    QCOMPARE(outcome.shownContact, ids.last());
    QCOMPARE(m_client->host.shownContact, m_client->session.findContactById(ids.last()));
    // Goes by id, since the records from before the send are gone. Each contact must have the
    // message in memory even when no file could be written.
    for (const qint32 id : std::as_const(ids)) {
        ContactData *contact = m_client->session.findContactById(id);
        QVERIFY(contact);
        QVERIFY(contact->messages.size() > 0);
        QCOMPARE(contact->messages.recordAt(contact->messages.size() - 1)->text,
                 QStringLiteral("to many"));
        if (!unwritable)
            QCOMPARE(historyFile(id), FormatHistory(contact->messages, m_client->session.codePage));
    }
    const QStringList saveFailures =
        m_client->feedback.notices.filter(QStringLiteral("could not save"));
    // Twelve files fail to save, yet the user gets a single notice, not one for each contact.
    QCOMPARE(saveFailures.size(), unwritable ? 1 : 0);
}

// Runs under QCoreApplication, without a GUI. The include below is needed because a class with
// Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TestSendFlow)
#include "tst_sendflow.moc"
