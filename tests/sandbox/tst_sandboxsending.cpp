// send_sms: the balance is charged per recipient and per part, counted like the
// client's counter; the account's limits answer with their codes and charge
// nothing; only the account's own contacts count; messages are stored.

#include "sandboxtest.h"

#include "support/sandboxfixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace sandboxtest;

// Sends text messages through a running sandbox server and checks the answer code, the remaining
// balance and the stored messages. Qt Test calls init() before each test function and each data
// row, so a row starts with a running server and a fresh demo session in m_session. The tests then
// go through sendSms() and balance(), which both use that session, while stored messages are read
// from the fixture by login name. Rows of the _data() functions feed the function of the same
// name, which holds the checks.
class TestSandboxSending : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void chargesPerRecipientAndPart_data();
    void chargesPerRecipientAndPart();
    void storesEachMessage();
    void broadcastCountsMessagesToSeveral();
    void limits_data();
    void limits();
    void onlyOwnContactsCount();

private:
    QByteArray sendSms(const QByteArray &recipients, const QByteArray &text);
    qint64 balance();

    SandboxFixture m_sandbox;
    SandboxFixture::Session m_session;
};

// A failed check here makes Qt Test skip the test function, so the tests can use m_session without
// checking it again.
void TestSandboxSending::init()
{
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
    m_session = m_sandbox.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
    QVERIFY(m_session.isValid());
}

void TestSandboxSending::cleanup()
{
    m_sandbox.stop();
}

// Returns the whole answer, not just its first line. Comparing it with a bare code therefore also
// proves that nothing follows the code. The sender is fixed to "demo", and the part counts in the
// tables depend on its length.
QByteArray TestSandboxSending::sendSms(const QByteArray &recipients, const QByteArray &text)
{
    return m_sandbox.send(m_session, QStringLiteral("send_sms"),
                          {{"recipients", recipients}, {"from", "demo"}, {"text", text}});
}

// Takes the first field of the first record. value() gives an empty default for a missing entry,
// so an answer without records reads as 0 rather than failing here.
qint64 TestSandboxSending::balance()
{
    return records(m_sandbox.send(m_session, QStringLiteral("get_balance")))
        .value(0)
        .value(0)
        .toLongLong();
}

void TestSandboxSending::chargesPerRecipientAndPart_data()
{
    // The login "demo" adds 4 + 2 characters to every message.
    QTest::addColumn<QByteArray>("text"); // windows-1252 bytes, as the client sends
    QTest::addColumn<QByteArray>("recipients");
    QTest::addColumn<int>("parts");
    QTest::addColumn<int>("charged");

    // One part holds 160 characters: 154 + 6 is exactly 160, and the next row's 155 + 6 = 161
    // needs a second part.
    QTest::newRow("one part") << QByteArray(154, 'a') << QByteArray("1001") << 1 << 1;
    QTest::newRow("two parts") << QByteArray(155, 'a') << QByteArray("1001") << 2 << 2;
    QTest::newRow("two parts, three recipients")
        << QByteArray(155, 'a') << QByteArray("1001,1002,1004") << 2 << 6;
    // Parts of a split message hold 153 characters each, since joining them takes room. Two parts
    // end at 306, and 301 + 6 = 307 starts the third; two recipients then make 6.
    QTest::newRow("three parts") << QByteArray(301, 'a') << QByteArray("1001,1002") << 3 << 6;
    // 153 + 2 + 6 = 161. Counted as one character, the line break would leave 160 and a single
    // part.
    QTest::newRow("line break counts two") << QByteArray(153, 'a') + "\r\n"
                                           << QByteArray("1001") << 2 << 2;
    // One character outside ASCII lowers the limit of a single part to 70 for the whole text: 63 +
    // 1 + 6 = 70 still fits, and 64 + 1 + 6 = 71 in the next row does not.
    QTest::newRow("accent: one part up to 64")
        << QByteArray(63, 'a') + "\xe9" << QByteArray("1001,1002") << 1 << 2;
    QTest::newRow("accent: two parts from 65")
        << QByteArray(64, 'a') + "\xe9" << QByteArray("1001,1002") << 2 << 4;
    // Byte 0x80 is the euro sign in windows-1252. At 64 + 1 + 6 = 71 characters it must split like
    // the accent; under the limit of 160 it would stay one part.
    QTest::newRow("euro sign is not ascii")
        << QByteArray(64, 'a') + "\x80" << QByteArray("1001") << 2 << 2;
    QTest::newRow("each recipient once")
        << QByteArray("hi") << QByteArray("1001,1001,1002") << 1 << 2;
    // The trailing comma leaves an empty last entry, which must neither be charged nor refused.
    QTest::newRow("list form too") << QByteArray("hi") << QByteArray("1001,1002,") << 1 << 2;
    // 101 is dropped without an error and the message to 1001 still goes out, so one is charged
    // instead of two.
    QTest::newRow("group ids are no recipients")
        << QByteArray("hi") << QByteArray("101,1001") << 1 << 1;
}

void TestSandboxSending::chargesPerRecipientAndPart()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, recipients);
    QFETCH(int, parts);
    QFETCH(int, charged);
    QCOMPARE(sendSms(recipients, text), QByteArray("E_OK"));
    QCOMPARE(balance(), SandboxFixture::demoSmsBalance - charged);
    const QJsonArray sent = m_sandbox.sentMessages(QStringLiteral("demo"));
    // The charge is recipients times parts, so dividing by the parts gives back the number of
    // messages: 6 / 2 = 3 for three recipients. A recipient thus has one stored message, however
    // many parts it takes.
    QCOMPARE(sent.size(), charged / parts);
    for (const QJsonValue &message : sent)
        QCOMPARE(message.toObject().value(QStringLiteral("parts")).toInt(), parts);
}

void TestSandboxSending::storesEachMessage()
{
    // The text goes out as windows-1252 bytes and must come back as the same characters in
    // Unicode, with the line break kept. The blank after \xe9 also ends the escape; a hex digit in
    // its place would be read as part of it.
    QCOMPARE(sendSms("1003,1001", "Caf\xe9 at 5?\r\nOK \x80"), QByteArray("E_OK"));
    const QJsonArray sent = m_sandbox.sentMessages(QStringLiteral("demo"));
    QCOMPARE(sent.size(), 2);
    const QJsonObject first = sent.at(0).toObject();
    const QJsonObject second = sent.at(1).toObject();
    // Messages are stored in the order of the request, not by id: 1003 was named first and comes
    // first.
    QCOMPARE(first.value(QStringLiteral("contact_id")).toInteger(), 1003);
    QCOMPARE(first.value(QStringLiteral("phone")).toString(), QStringLiteral("+33 612345678"));
    QCOMPARE(first.value(QStringLiteral("text")).toString(),
             QStringLiteral("Caf\u00e9 at 5?\r\nOK \u20ac"));
    QCOMPARE(second.value(QStringLiteral("contact_id")).toInteger(), 1001);
    QCOMPARE(second.value(QStringLiteral("phone")).toString(), QStringLiteral("+1 2025550143"));
}

// The second balance field counts sendings to more than one recipient, not the messages in them.
// It stays 0 after the first sending and is 2 after the two that follow.
void TestSandboxSending::broadcastCountsMessagesToSeveral()
{
    QCOMPARE(sendSms("1001", "one"), QByteArray("E_OK"));
    QCOMPARE(records(m_sandbox.send(m_session, QStringLiteral("get_balance"))).value(0).value(1),
             QByteArray("0"));
    QCOMPARE(sendSms("1001,1002", "two"), QByteArray("E_OK"));
    QCOMPARE(sendSms("1001,1002,1004", "three"), QByteArray("E_OK"));
    // Three one-part sendings to 1, 2 and 3 recipients cost 6 of the initial 500, which leaves
    // 494.
    QCOMPARE(m_sandbox.send(m_session, QStringLiteral("get_balance")),
             QByteArray("E_OK\r\n494\t2\ttrue"));
}

void TestSandboxSending::limits_data()
{
    QTest::addColumn<int>("smsBalance");
    QTest::addColumn<bool>("singleRecipient");
    QTest::addColumn<bool>("massSending");
    QTest::addColumn<int>("recipientLimit");
    QTest::addColumn<QByteArray>("recipients");
    QTest::addColumn<int>("textLength");
    QTest::addColumn<QByteArray>("code");

    // Mass sending is allowed here, so the refusal can come from the single-recipient setting
    // alone.
    QTest::newRow("single-recipient account, two")
        << 100 << true << true << 100 << QByteArray("1001,1002") << 10
        << QByteArray("E_MUST_BE_ONE_RECIPIENT");
    QTest::newRow("single-recipient account, one")
        << 100 << true << true << 100 << QByteArray("1001") << 10 << QByteArray("E_OK");
    QTest::newRow("no mass sending, two") << 100 << false << false << 100 << QByteArray("1001,1002")
                                          << 10 << QByteArray("E_SERVICE_DISABLED");
    QTest::newRow("no mass sending, one")
        << 100 << false << false << 100 << QByteArray("1001") << 10 << QByteArray("E_OK");
    QTest::newRow("over the recipient limit")
        << 100 << false << true << 2 << QByteArray("1001,1002,1004") << 10
        << QByteArray("E_ALOTOF_RECIPIENTS");
    QTest::newRow("at the recipient limit")
        << 100 << false << true << 2 << QByteArray("1001,1002") << 10 << QByteArray("E_OK");
    // Duplicates go before the limit is applied: "1001,1001" is one recipient and fits a limit of
    // 1.
    QTest::newRow("duplicates do not count against the limit")
        << 100 << false << true << 1 << QByteArray("1001,1001") << 10 << QByteArray("E_OK");
    QTest::newRow("balance short by one recipient")
        << 1 << false << true << 100 << QByteArray("1001,1002") << 10
        << QByteArray("E_SMS_LIMIT_OUT");
    // 155 + 6 characters make two parts, so two recipients cost 4. A balance of 3 would cover some
    // of the messages, yet nothing may be sent or charged.
    QTest::newRow("balance short by one part")
        << 3 << false << true << 100 << QByteArray("1001,1002") << 155
        << QByteArray("E_SMS_LIMIT_OUT");
    QTest::newRow("balance exactly enough")
        << 4 << false << true << 100 << QByteArray("1001,1002") << 155 << QByteArray("E_OK");
    QTest::newRow("empty balance")
        << 0 << false << true << 100 << QByteArray("1001") << 1 << QByteArray("E_SMS_LIMIT_OUT");
}

void TestSandboxSending::limits()
{
    QFETCH(int, smsBalance);
    QFETCH(bool, singleRecipient);
    QFETCH(bool, massSending);
    QFETCH(int, recipientLimit);
    QFETCH(QByteArray, recipients);
    QFETCH(int, textLength);
    QFETCH(QByteArray, code);

    SandboxFixture::AccountFields fields;
    fields.smsBalance = smsBalance;
    fields.singleRecipient = singleRecipient;
    fields.massSending = massSending;
    fields.recipientLimit = recipientLimit;
    // Set after init() has signed in, so the new limits must apply to a session that is already
    // open.
    QVERIFY(m_sandbox.setAccount(QStringLiteral("demo"), fields));

    // The local variable code hides the helper function of that name in this function.
    QCOMPARE(sendSms(recipients, QByteArray(textLength, 'x')), code);
    if (code != "E_OK") {
        QCOMPARE(balance(), smsBalance);
        QVERIFY(m_sandbox.sentMessages(QStringLiteral("demo")).isEmpty());
    } else {
        // Checks just that something was charged; the exact amounts are covered by
        // chargesPerRecipientAndPart().
        QVERIFY(balance() < smsBalance);
        QVERIFY(!m_sandbox.sentMessages(QStringLiteral("demo")).isEmpty());
    }
}

void TestSandboxSending::onlyOwnContactsCount()
{
    QVERIFY(m_sandbox.createAccount(QStringLiteral("alice"), QStringLiteral("secret")) > 0);
    const SandboxFixture::Session alice =
        m_sandbox.signIn(QStringLiteral("alice"), QStringLiteral("secret"));
    const QByteArray added = m_sandbox.send(alice, QStringLiteral("add_contact"),
                                            {{"group_id", "0"},
                                             {"name", "Zed"},
                                             {"tel", "5550000"},
                                             {"country", "183"},
                                             {"block", "0"}});
    QCOMPARE(code(added), QByteArray("E_OK"));
    // The line after the code carries the new contact's id.
    const QByteArray aliceContact = SandboxFixture::answerLines(added).value(1);

    // A foreign contact among valid ones is skipped silently: one message is charged and stored,
    // for 1001.
    QCOMPARE(sendSms(aliceContact + ",1001", "hi"), QByteArray("E_OK"));
    QCOMPARE(balance(), SandboxFixture::demoSmsBalance - 1);
    const QJsonArray sent = m_sandbox.sentMessages(QStringLiteral("demo"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.at(0).toObject().value(QStringLiteral("contact_id")).toInteger(), 1001);

    // With the foreign contact skipped no recipient is left, which is an error. An id that does
    // not exist gets the same code, so the answer does not reveal that another account has the
    // contact.
    QCOMPARE(code(sendSms(aliceContact, "hi")), QByteArray("E_PARAM"));
    QCOMPARE(code(sendSms("999999", "hi")), QByteArray("E_PARAM"));
    // Still one less than at the start: the two refused sendings cost nothing.
    QCOMPARE(balance(), SandboxFixture::demoSmsBalance - 1);
    QVERIFY(m_sandbox.sentMessages(QStringLiteral("alice")).isEmpty());
}

QTEST_GUILESS_MAIN(TestSandboxSending)
#include "tst_sandboxsending.moc"
