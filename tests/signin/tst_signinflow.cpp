/*
 * Runs whole sign-ins against a sandbox service and judges them by the commands the service
 * received, the feedback calls recorded and what the session and settings hold afterwards. One
 * sandbox serves the whole class, so init() clears forced behaviour and logged requests and
 * restores the demo account before each test or data row. A test first arranges the service's
 * behaviour, then calls SignIn, which returns its result code only when the chain has ended.
 * Anything that has to happen in the middle of a chain is therefore started from onBusyText with a
 * timer.
 */
#include "messaging/replyscheduler.h"
#include "protocol/messagetexts.h"
#include "support/wiredclient.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
const QString demo = QString::fromLatin1(SandboxFixture::demoLogin);
const QString demoPassword = QString::fromLatin1(SandboxFixture::demoPassword);

// The commands of a sign-in without an update check, in the order they are sent. Positions count:
// failureEndsTheChain uses them as its step numbers, so inserting a command here also means
// changing the literal 5 in the rows for "get_replies".
const QStringList chain{QStringLiteral("login"),        QStringLiteral("get_balance"),
                        QStringLiteral("get_country"),  QStringLiteral("get_groups"),
                        QStringLiteral("get_contacts"), QStringLiteral("get_replies")};
} // namespace

class TestSignInFlow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void wholeSignInFillsTheSession();
    void failureEndsTheChain_data();
    void failureEndsTheChain();
    void repliesServiceOffStillSignsIn();
    void unreachableServiceGivesError();
    void cancelEndsASignInThatDrips();
    void loginWithoutIdIsAFailure();
    void everyAttemptDrawsAFreshToken();
    void updateCheckGoesFirstWithPreviousIdentity();
    void historiesLoadedWithContacts();
    void replyTimerOutlivesSigningInAgain_data();
    void replyTimerOutlivesSigningInAgain();

private:
    // Names of the requests the sandbox has logged since they were last cleared, in the order of
    // its log.
    QStringList commandsReceived();

    // Started once and shared, so whatever a test forces on it stays in force until init() clears
    // it.
    SandboxFixture m_sandbox;
    // Replaced before each test or data row, so settings and history files do not leak from one to
    // the next. Two clients within one test may share it on purpose, as
    // historiesLoadedWithContacts does.
    std::unique_ptr<QTemporaryDir> m_data;
};

void TestSignInFlow::initTestCase()
{
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
}

void TestSignInFlow::init()
{
    m_data = std::make_unique<QTemporaryDir>();
    QVERIFY(m_sandbox.clearForced());
    QVERIFY(m_sandbox.clearRequests());
    SandboxFixture::AccountFields fields;
    // Some tests switch the reply service off on the shared account; without this line the tests
    // after them would sign in without it.
    fields.replyService = true;
    QVERIFY(m_sandbox.setAccount(demo, fields));
}

QStringList TestSignInFlow::commandsReceived()
{
    QStringList names;
    for (const auto &request : m_sandbox.requests())
        names << request.command;
    return names;
}

void TestSignInFlow::wholeSignInFillsTheSession()
{
    WiredClient client(&m_sandbox, m_data->path());
    QObject owner;
    QCOMPARE(client.signIn->SignIn(&owner, demo, demoPassword, true), QStringLiteral("E_OK"));

    // An exact comparison, so it also shows that no "check_updates" is sent unless the setting
    // asks for it.
    QCOMPARE(commandsReceived(), chain);
    // The window is opened once with "busy:" and afterwards only its text changes. "login" has no
    // text of its own and runs under "Loading...", which is why six commands give only five
    // "text:" entries.
    QCOMPARE(
        client.feedback.calls,
        (QStringList{QStringLiteral("busy:Loading..."),
                     QStringLiteral("text:") + MessageText::BusyBalance,
                     QStringLiteral("text:") + MessageText::BusyCountries,
                     QStringLiteral("text:") + MessageText::BusyGroups,
                     QStringLiteral("text:") + MessageText::BusyContacts,
                     QStringLiteral("text:") + MessageText::BusyReplies, QStringLiteral("hide")}));

    Session &s = client.session;
    QCOMPARE(s.UserId, QString::number(SandboxFixture::demoAccountId));
    QCOMPARE(s.UserLogin, demo);
    QVERIFY(s.Balance);
    QCOMPARE(s.Balance->smsLeft, int(SandboxFixture::demoSmsBalance));
    QVERIFY(s.CountryList.find(QString::number(SandboxFixture::usCountryId)));
    QVERIFY(!s.GroupList.isEmpty());
    // The two lists hold the same groups under different keys, so a difference in size would mean
    // a group was filed in only one of them.
    QCOMPARE(s.GroupList.size(), s.GroupsByParent.size());
    QVERIFY(!s.ContactList.isEmpty());
    QVERIFY(!s.ReplyList.isEmpty());
    QVERIFY(s.ReplySyncEnabled);
    // Every reply of the demo account names one of its contacts.
    for (const auto &entry : s.ReplyList)
        QVERIFY(s.findContactById(entry.record->contactId.toInt()));
    // "get_country" goes out before "get_contacts", so the countries are already there for the
    // contacts to be tied to.
    for (const auto &entry : s.ContactList)
        QVERIFY(entry.record->country);

    // The user record was selected and remembers the password and its box.
    UserSettings *user = client.settings->currentUser();
    QVERIFY(user);
    QCOMPARE(user->name, demo);
    QCOMPARE(user->password, demoPassword);
    QVERIFY(user->savePassword);
    QCOMPARE(client.settings->generalSettings.user, demo);
}

void TestSignInFlow::failureEndsTheChain_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("result");
    // A disabled service lets the user in only when it is the reply service: from any
    // earlier step it is a failed sign-in like every other code.
    const QStringList codes{QStringLiteral("E_SEQUENCE"), QStringLiteral("E_PASSWORD"),
                            QStringLiteral("E_SUSPENDED"), QStringLiteral("E_SERVICE_DISABLED"),
                            QStringLiteral("SOMETHING_ELSE")};
    // The bound leaves out "get_replies", which has rows of its own below. Steps 0 to 4 with five
    // codes each give 25 rows, and the forced code is also the expected result.
    for (int step = 0; step < chain.size() - 1; ++step) {
        for (const QString &code : codes) {
            QTest::addRow("%s %s", qPrintable(chain.at(step)), qPrintable(code))
                << step << code << code;
        }
    }
    // Replies are the last step: a lost session still fails, a disabled reply service
    // lets the user in.
    QTest::newRow("get_replies E_SEQUENCE")
        << 5 << QStringLiteral("E_SEQUENCE") << QStringLiteral("E_SEQUENCE");
    QTest::newRow("get_replies E_SERVICE_DISABLED")
        << 5 << QStringLiteral("E_SERVICE_DISABLED") << QStringLiteral("E_OK");
}

void TestSignInFlow::failureEndsTheChain()
{
    QFETCH(int, step);
    QFETCH(QString, code);
    QFETCH(QString, result);
    QVERIFY(m_sandbox.forceAnswer(chain.at(step), code));

    WiredClient client(&m_sandbox, m_data->path());
    QObject owner;
    QCOMPARE(client.signIn->SignIn(&owner, demo, demoPassword, false), result);
    // The failing command itself still reaches the service, hence step + 1. A failure at step 2
    // leaves "login", "get_balance" and "get_country"; one at step 5 leaves the whole chain.
    QCOMPARE(commandsReceived(), chain.mid(0, step + 1));
    QCOMPARE(client.feedback.calls.last(), QStringLiteral("hide"));
    // Holds in the row that ends with E_OK too: a disabled reply service lets the user in but
    // leaves reply synchronising off.
    QVERIFY(!client.session.ReplySyncEnabled);
    // The user record is chosen only once "login" succeeded.
    QCOMPARE(client.settings->currentUser() != nullptr, step > 0);
}

void TestSignInFlow::repliesServiceOffStillSignsIn()
{
    SandboxFixture::AccountFields fields;
    fields.replyService = false;
    QVERIFY(m_sandbox.setAccount(demo, fields));

    WiredClient client(&m_sandbox, m_data->path());
    QObject owner;
    QCOMPARE(client.signIn->SignIn(&owner, demo, demoPassword, false), QStringLiteral("E_OK"));
    // "get_replies" is sent even though the account lacks the service; it is the answer to it that
    // turns synchronising off.
    QCOMPARE(commandsReceived(), chain);
    QVERIFY(!client.session.ReplySyncEnabled);
    QVERIFY(!client.session.ContactList.isEmpty());
}

void TestSignInFlow::unreachableServiceGivesError()
{
    // Without a sandbox the client aims at a closed port.
    WiredClient client(nullptr, m_data->path());
    QObject owner;
    QCOMPARE(client.signIn->SignIn(&owner, demo, demoPassword, false), QStringLiteral("E_ERROR"));
    // The busy window has to be taken down on this path as well, or it would stay over the sign-in
    // window.
    QCOMPARE(client.feedback.calls.last(), QStringLiteral("hide"));
}

void TestSignInFlow::cancelEndsASignInThatDrips()
{
    // The contacts come one byte every five seconds (minutes for the answer, far past
    // the test's own time-out): the busy window's Cancel ends the sign-in as a lost
    // connection at once, and nothing after it is sent.
    QVERIFY(m_sandbox.forceDrip(QStringLiteral("get_contacts"), QStringLiteral("E_OK"),
                                {QStringLiteral("1\t0\t\tAnn\t555\t1\t0")}, 1, 5000));
    WiredClient client(&m_sandbox, m_data->path());
    QObject owner;
    // SignIn does not return while the contacts drip in, so Cancel has to be pressed from inside
    // its wait. The 300 ms give the request time to go out first, which makes this the cancelling
    // of a running answer.
    client.feedback.onBusyText = [&](const QString &text) {
        if (text == MessageText::BusyContacts)
            QTimer::singleShot(300, &owner, [&] { QVERIFY(client.feedback.pressCancel()); });
    };
    QCOMPARE(client.signIn->SignIn(&owner, demo, demoPassword, false), QStringLiteral("E_ERROR"));
    client.feedback.onBusyText = nullptr;
    QVERIFY(!commandsReceived().contains(QStringLiteral("get_replies")));
    QVERIFY(!client.feedback.busyVisible);
}

void TestSignInFlow::loginWithoutIdIsAFailure()
{
    // The forced E_OK carries no data lines and so no account id. The code alone is not enough:
    // the result becomes E_ERROR and the chain stops before a user record is selected.
    QVERIFY(m_sandbox.forceAnswer(QStringLiteral("login"), QStringLiteral("E_OK")));
    WiredClient client(&m_sandbox, m_data->path());
    QObject owner;
    QCOMPARE(client.signIn->SignIn(&owner, demo, demoPassword, false), QStringLiteral("E_ERROR"));
    QCOMPARE(commandsReceived(), QStringList{QStringLiteral("login")});
    QVERIFY(!client.settings->currentUser());
}

void TestSignInFlow::everyAttemptDrawsAFreshToken()
{
    WiredClient client(&m_sandbox, m_data->path());
    QObject owner;
    QCOMPARE(client.signIn->SignIn(&owner, demo, demoPassword, false), QStringLiteral("E_OK"));
    QCOMPARE(client.signIn->SignIn(&owner, demo, demoPassword, false), QStringLiteral("E_OK"));

    const auto logins = m_sandbox.requests(QStringLiteral("login"));
    QCOMPARE(logins.size(), 2);
    // Exactly 32 letters, upper case A to Z or lower case a to f; digits and the letters g to z do
    // not match.
    const QRegularExpression tokenForm(QStringLiteral("^[A-Za-f]{32}$"));
    QStringList tokens;
    // The body is a row of name=value pairs joined by '&', with the values in base64. "sequence="
    // is nine characters long, so mid(9) leaves just the value.
    for (const auto &request : logins) {
        for (const QByteArray &pair : request.body.split('&')) {
            if (pair.startsWith("sequence="))
                tokens << QString::fromLatin1(QByteArray::fromBase64(pair.mid(9)));
        }
    }
    QCOMPARE(tokens.size(), 2);
    QVERIFY(tokens.at(0) != tokens.at(1));
    for (const QString &token : tokens)
        QVERIFY2(tokenForm.match(token).hasMatch(), qPrintable(token));
    // The session keeps the token of the latest attempt, not that of the first.
    QCOMPARE(client.session.SessionSequence, tokens.at(1));
}

void TestSignInFlow::updateCheckGoesFirstWithPreviousIdentity()
{
    WiredClient client(&m_sandbox, m_data->path());
    client.settings->generalSettings.checkUpdates = true;
    QObject owner;
    QCOMPARE(client.signIn->SignIn(&owner, demo, demoPassword, false), QStringLiteral("E_OK"));
    QCOMPARE(client.signIn->SignIn(&owner, demo, demoPassword, false), QStringLiteral("E_OK"));

    const auto requests = m_sandbox.requests();
    // With the check each sign-in sends seven commands. More than eight therefore means the first
    // sign-in's seven and at least the "check_updates" and "login" of the second, which are read
    // below.
    QVERIFY(requests.size() > 8);
    QCOMPARE(requests.first().command, QStringLiteral("check_updates"));
    // Before the first sign-in there is neither id nor token, so both are sent empty and only the
    // version has a value.
    QCOMPARE(requests.first().body,
             QByteArray("id=&sequence=&version=") + QByteArray("1.0.0.0").toBase64());
    // The second attempt's check carries the first session's id and token.
    const auto checks = m_sandbox.requests(QStringLiteral("check_updates"));
    QCOMPARE(checks.size(), 2);
    const auto logins = m_sandbox.requests(QStringLiteral("login"));
    // The token is the third pair of the "login" body, at index 2. It is left in base64 because
    // the check's body is compared in that form.
    const QByteArray firstToken = logins.first().body.split('&').at(2).mid(9);
    QVERIFY(checks.at(1).body.startsWith("id=" + QByteArray("1").toBase64() +
                                         "&sequence=" + firstToken + "&"));
    // A silent check that finds nothing shows nothing but its busy text.
    QVERIFY(!client.feedback.calls.join(QLatin1Char('\n')).contains(QStringLiteral("info:")));
}

void TestSignInFlow::historiesLoadedWithContacts()
{
    // A history file left by an earlier run is read with the contacts.
    WiredClient first(&m_sandbox, m_data->path());
    QObject owner;
    QCOMPARE(first.signIn->SignIn(&owner, demo, demoPassword, false), QStringLiteral("E_OK"));
    ContactData *contact = first.session.ContactList.recordAt(0);
    first.history->AddMessage(*contact, QStringLiteral("hello from before"), 0, 1000);

    // This client has a session of its own, so the old message can reach it only through the
    // shared directory. The first client is still alive here, so its history must be written
    // without waiting for its destruction.
    WiredClient second(&m_sandbox, m_data->path());
    QCOMPARE(second.signIn->SignIn(&owner, demo, demoPassword, false), QStringLiteral("E_OK"));
    ContactData *again = second.session.findContactById(contact->id);
    QVERIFY(again);
    bool found = false;
    for (const MessageData &message : again->messages)
        found |= message.text == QStringLiteral("hello from before");
    QVERIFY(found);
}

void TestSignInFlow::replyTimerOutlivesSigningInAgain_data()
{
    QTest::addColumn<bool>("replyService");
    QTest::newRow("reply service on") << true;
    QTest::newRow("reply service off") << false;
}

void TestSignInFlow::replyTimerOutlivesSigningInAgain()
{
    QFETCH(bool, replyService);
    WiredClient client(&m_sandbox, m_data->path());
    QObject owner;
    QCOMPARE(client.signIn->SignIn(&owner, demo, demoPassword, false), QStringLiteral("E_OK"));
    QVERIFY(client.session.ReplySyncEnabled);

    // The main window's reply timer keeps running while the user signs in again; one
    // of its ticks comes while the sign-in waits for "get_replies".
    ReplyScheduler scheduler(client.session, client.replySync.get(), &owner, {60000});
    // Five minutes is far longer than the test runs, so the tick made by hand below is the only
    // one.
    scheduler.setMinutes(5);
    SandboxFixture::AccountFields fields;
    fields.replyService = replyService;
    QVERIFY(m_sandbox.setAccount(demo, fields));
    // The answer is held back 500 ms and the tick comes 100 ms after the busy text, so it falls
    // inside the wait for "get_replies". Bringing the two numbers closer together would make that
    // a matter of luck.
    QVERIFY(m_sandbox.forceDelay(QStringLiteral("get_replies"), 500));
    // Drops the first sign-in's "get_replies", which would otherwise add another "1" to the list
    // compared at the end.
    QVERIFY(m_sandbox.clearRequests());
    bool ticked = false;
    client.feedback.onBusyText = [&](const QString &text) {
        if (text == MessageText::BusyReplies)
            QTimer::singleShot(100, &owner, [&] {
                ticked = true;
                scheduler.Timer2Timer();
            });
    };
    QCOMPARE(client.signIn->SignIn(&owner, demo, demoPassword, false), QStringLiteral("E_OK"));
    // The callback refers to ticked and scheduler, which are destroyed before client, so it is
    // taken off as soon as the sign-in is over.
    client.feedback.onBusyText = nullptr;
    QVERIFY(ticked);

    // The tick is held while the sign-in runs and made once it is over, with the
    // switch as the sign-in's own answer left it: with the reply service it asks for
    // the new replies and the timer runs on; without it, it stops the timer.
    QVERIFY(scheduler.isHeld());
    // The held tick is made from the event loop, which QTRY_VERIFY keeps running while it waits.
    // The next wait lets the tick's own request finish before the log is read.
    QTRY_VERIFY(!scheduler.isHeld());
    QTRY_VERIFY(!scheduler.isSynchronising());
    QStringList all;
    for (const auto &request : m_sandbox.requests(QStringLiteral("get_replies"))) {
        for (const QByteArray &pair : request.body.split('&')) {
            if (pair.startsWith("all="))
                all << client.session.codePage.decodeBase64(pair.mid(4));
        }
    }
    // The sign-in asks with all=1 and the tick with all=0. The expected list is thus "1", "0" with
    // the reply service and just "1" without it, since the sign-in asks in both cases.
    QStringList expected{QStringLiteral("1")};
    if (replyService)
        expected << QStringLiteral("0");
    QCOMPARE(all, expected);
    QCOMPARE(client.session.ReplySyncEnabled, replyService);
    QCOMPARE(scheduler.timer().isActive(), replyService);
}

QTEST_GUILESS_MAIN(TestSignInFlow)
#include "tst_signinflow.moc"
