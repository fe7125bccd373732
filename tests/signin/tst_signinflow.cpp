#include "core/session.h"
#include "messaging/messagehistory.h"
#include "protocol/commandchannel.h"
#include "protocol/messagetexts.h"
#include "settings/oviksettings.h"
#include "signin/signinflow.h"
#include "signin/updatecheck.h"
#include "support/memorypasswordstore.h"
#include "support/recordinguserfeedback.h"
#include "support/sandboxfixture.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString demo = QString::fromLatin1(SandboxFixture::demoLogin);
const QString demoPassword = QString::fromLatin1(SandboxFixture::demoPassword);

const QStringList chain{QStringLiteral("login"),       QStringLiteral("get_balance"),
                        QStringLiteral("get_country"), QStringLiteral("get_groups"),
                        QStringLiteral("get_contacts"), QStringLiteral("get_replies")};
} // namespace

// One client as the program wires it, against the test's sandbox.
struct Client {
    explicit Client(const SandboxFixture &sandbox, const QString &dataFolder,
                    const QUrl &baseUrl = {})
    {
        session.codePage = CodePage(1252);
        session.AppVersion = QStringLiteral("1.0.0.0");
        session.DataFolder = dataFolder;
        settings = std::make_unique<OvikSettings>(dataFolder, session.codePage, &passwords,
                                                  false);
        settings->generalSettings.checkUpdates = false;
        session.Settings = settings.get();
        CommandChannel::Config config;
        config.baseUrl = baseUrl.isEmpty() ? sandbox.baseUrl() : baseUrl;
        config.extraCa = sandbox.caCertificates();
        config.transferTimeoutMs = 10000;
        channel = std::make_unique<CommandChannel>(session, config);
        history = std::make_unique<MessageHistory>(session);
        updateCheck = std::make_unique<UpdateCheck>(session, *channel, feedback, sandbox.webUrl());
        flow = std::make_unique<SignInFlow>(session, *channel, feedback, *history, *updateCheck);
    }

    Session session;
    MemoryPasswordStore passwords;
    std::unique_ptr<OvikSettings> settings;
    RecordingUserFeedback feedback;
    std::unique_ptr<CommandChannel> channel;
    std::unique_ptr<MessageHistory> history;
    std::unique_ptr<UpdateCheck> updateCheck;
    std::unique_ptr<SignInFlow> flow;
};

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
    void loginWithoutIdIsAFailure();
    void everyAttemptDrawsAFreshToken();
    void updateCheckGoesFirstWithPreviousIdentity();
    void historiesLoadedWithContacts();

private:
    QStringList commandsReceived();

    SandboxFixture m_sandbox;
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
    Client client(m_sandbox, m_data->path());
    QObject owner;
    QCOMPARE(client.flow->SignIn(&owner, demo, demoPassword, true), QStringLiteral("E_OK"));

    QCOMPARE(commandsReceived(), chain);
    QCOMPARE(client.feedback.calls,
             (QStringList{QStringLiteral("busy:Loading..."),
                          QStringLiteral("text:") + MessageText::BusyBalance,
                          QStringLiteral("text:") + MessageText::BusyCountries,
                          QStringLiteral("text:") + MessageText::BusyGroups,
                          QStringLiteral("text:") + MessageText::BusyContacts,
                          QStringLiteral("text:") + MessageText::BusyReplies,
                          QStringLiteral("hide")}));

    Session &s = client.session;
    QCOMPARE(s.UserId, QString::number(SandboxFixture::demoAccountId));
    QCOMPARE(s.UserLogin, demo);
    QVERIFY(s.Balance);
    QCOMPARE(s.Balance->smsLeft, int(SandboxFixture::demoSmsBalance));
    QVERIFY(s.CountryList.find(QString::number(SandboxFixture::usCountryId)));
    QVERIFY(!s.GroupList.isEmpty());
    QCOMPARE(s.GroupList.size(), s.GroupsByParent.size());
    QVERIFY(!s.ContactList.isEmpty());
    QVERIFY(!s.ReplyList.isEmpty());
    QVERIFY(s.ReplySyncEnabled);
    // Every reply of the demo account names one of its contacts.
    for (const auto &entry : s.ReplyList)
        QVERIFY(s.findContactById(entry.record->contactId.toInt()));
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
    const QStringList codes{QStringLiteral("E_SEQUENCE"), QStringLiteral("E_PASSWORD"),
                            QStringLiteral("E_SUSPENDED"), QStringLiteral("SOMETHING_ELSE")};
    for (int step = 0; step < chain.size() - 1; ++step) {
        for (const QString &code : codes) {
            QTest::addRow("%s %s", qPrintable(chain.at(step)), qPrintable(code))
                << step << code << code;
        }
    }
    // Replies are the last step: a disabled service lets the user in.
    QTest::newRow("get_replies E_SEQUENCE") << 5 << QStringLiteral("E_SEQUENCE")
                                            << QStringLiteral("E_SEQUENCE");
}

void TestSignInFlow::failureEndsTheChain()
{
    QFETCH(int, step);
    QFETCH(QString, code);
    QFETCH(QString, result);
    QVERIFY(m_sandbox.forceAnswer(chain.at(step), code));

    Client client(m_sandbox, m_data->path());
    QObject owner;
    QCOMPARE(client.flow->SignIn(&owner, demo, demoPassword, false), result);
    QCOMPARE(commandsReceived(), chain.mid(0, step + 1));
    QCOMPARE(client.feedback.calls.last(), QStringLiteral("hide"));
    QVERIFY(!client.session.ReplySyncEnabled);
    // The user record is chosen only once "login" succeeded.
    QCOMPARE(client.settings->currentUser() != nullptr, step > 0);
}

void TestSignInFlow::repliesServiceOffStillSignsIn()
{
    SandboxFixture::AccountFields fields;
    fields.replyService = false;
    QVERIFY(m_sandbox.setAccount(demo, fields));

    Client client(m_sandbox, m_data->path());
    QObject owner;
    QCOMPARE(client.flow->SignIn(&owner, demo, demoPassword, false), QStringLiteral("E_OK"));
    QCOMPARE(commandsReceived(), chain);
    QVERIFY(!client.session.ReplySyncEnabled);
    QVERIFY(!client.session.ContactList.isEmpty());
}

void TestSignInFlow::unreachableServiceGivesError()
{
    // Nothing listens on port 1 of the loopback.
    QUrl dead = m_sandbox.baseUrl();
    dead.setPort(1);
    Client client(m_sandbox, m_data->path(), dead);
    QObject owner;
    QCOMPARE(client.flow->SignIn(&owner, demo, demoPassword, false), QStringLiteral("E_ERROR"));
    QCOMPARE(client.feedback.calls.last(), QStringLiteral("hide"));
}

void TestSignInFlow::loginWithoutIdIsAFailure()
{
    QVERIFY(m_sandbox.forceAnswer(QStringLiteral("login"), QStringLiteral("E_OK")));
    Client client(m_sandbox, m_data->path());
    QObject owner;
    QCOMPARE(client.flow->SignIn(&owner, demo, demoPassword, false), QStringLiteral("E_ERROR"));
    QCOMPARE(commandsReceived(), QStringList{QStringLiteral("login")});
    QVERIFY(!client.settings->currentUser());
}

void TestSignInFlow::everyAttemptDrawsAFreshToken()
{
    Client client(m_sandbox, m_data->path());
    QObject owner;
    QCOMPARE(client.flow->SignIn(&owner, demo, demoPassword, false), QStringLiteral("E_OK"));
    QCOMPARE(client.flow->SignIn(&owner, demo, demoPassword, false), QStringLiteral("E_OK"));

    const auto logins = m_sandbox.requests(QStringLiteral("login"));
    QCOMPARE(logins.size(), 2);
    const QRegularExpression tokenForm(QStringLiteral("^[A-Za-f]{32}$"));
    QStringList tokens;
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
    QCOMPARE(client.session.SessionSequence, tokens.at(1));
}

void TestSignInFlow::updateCheckGoesFirstWithPreviousIdentity()
{
    Client client(m_sandbox, m_data->path());
    client.settings->generalSettings.checkUpdates = true;
    QObject owner;
    QCOMPARE(client.flow->SignIn(&owner, demo, demoPassword, false), QStringLiteral("E_OK"));
    QCOMPARE(client.flow->SignIn(&owner, demo, demoPassword, false), QStringLiteral("E_OK"));

    const auto requests = m_sandbox.requests();
    QVERIFY(requests.size() > 8);
    QCOMPARE(requests.first().command, QStringLiteral("check_updates"));
    QCOMPARE(requests.first().body,
             QByteArray("id=&sequence=&version=") + QByteArray("1.0.0.0").toBase64());
    // The second attempt's check carries the first session's id and token.
    const auto checks = m_sandbox.requests(QStringLiteral("check_updates"));
    QCOMPARE(checks.size(), 2);
    const auto logins = m_sandbox.requests(QStringLiteral("login"));
    const QByteArray firstToken = logins.first().body.split('&').at(2).mid(9);
    QVERIFY(checks.at(1).body.startsWith("id=" + QByteArray("1").toBase64() + "&sequence="
                                         + firstToken + "&"));
    // A silent check that finds nothing shows nothing but its busy text.
    QVERIFY(!client.feedback.calls.join(QLatin1Char('\n')).contains(QStringLiteral("info:")));
}

void TestSignInFlow::historiesLoadedWithContacts()
{
    // A history file left by an earlier run is read with the contacts.
    Client first(m_sandbox, m_data->path());
    QObject owner;
    QCOMPARE(first.flow->SignIn(&owner, demo, demoPassword, false), QStringLiteral("E_OK"));
    ContactData *contact = first.session.ContactList.recordAt(0);
    first.history->AddMessage(*contact, QStringLiteral("hello from before"), 0, 1000);

    Client second(m_sandbox, m_data->path());
    QCOMPARE(second.flow->SignIn(&owner, demo, demoPassword, false), QStringLiteral("E_OK"));
    ContactData *again = second.session.findContactById(contact->id);
    QVERIFY(again);
    bool found = false;
    for (const auto &entry : again->messages)
        found |= entry.record->text == QStringLiteral("hello from before");
    QVERIFY(found);
}

QTEST_GUILESS_MAIN(TestSignInFlow)
#include "tst_signinflow.moc"
