// The password change against a real ovik-sandbox: what "edit_user" carries, what
// each answer shows, when the user signs in again (and what cancelling that does),
// and that the session's and the saved password change only when the service
// accepted the new one.

#include "core/session.h"
#include "protocol/messagetexts.h"
#include "protocol/resultcodes.h"
#include "signin/passwordchangeflow.h"
#include "signin/signinflow.h"
#include "signin/signinwindowhost.h"
#include "support/wiredclient.h"

#include <QFile>
#include <QTest>

namespace {

const QString demo = QString::fromLatin1(SandboxFixture::demoLogin);
const QString demoPassword = QString::fromLatin1(SandboxFixture::demoPassword);

// Hands a new sign-in to the real sign-in flow, as the windows do.
class SignInAgainFeedback : public RecordingUserFeedback
{
public:
    bool ReSignIn() override
    {
        // The base class records the call as "resignin", which the expected call lists contain;
        // the real flow runs after that.
        RecordingUserFeedback::ReSignIn();
        // Without a flow the answer is false, the same as for a sign-in that did not happen.
        return signIn && signIn->ReSignInOrExit();
    }
    // Borrowed from the client and set in init(), so the client has to outlive the calls made
    // through it.
    SignInFlow *signIn = nullptr;
};

// The sign-in window signs in as the demo user again, or is closed.
class SignInWindow : public SignInWindowHost
{
public:
    explicit SignInWindow(WiredClient &client) : m_client(client) {}

    // Plays the user at the window. It is recorded first, then closed at once unless signInAgain
    // is set; otherwise it signs in with the given password, and a refused sign-in counts as
    // closing the window.
    int ShowSignInWindow() override
    {
        calls << QStringLiteral("sign-in window");
        if (!signInAgain)
            return Cancel;
        return m_client.signIn->SignIn(nullptr, demo, password, false) == ResultCode::OK ? OK
                                                                                         : Cancel;
    }
    // The caption and refresh calls are not recorded, so the expected window calls consist of the
    // window being shown and the main window being closed.
    void SetSignInCaption(const QString &) override {}
    void SetMainCaptionToTitle() override {}
    void RestoreMainCaption() override {}
    void RefreshAfterSignIn() override {}
    void FillFromSettings() override {}
    void CloseMainWindow() override { calls << QStringLiteral("main window closed"); }

    QStringList calls;
    // Set by results() before the flow runs. The password has to be one the service still accepts,
    // or signing in again ends in Cancel.
    bool signInAgain = false;
    QString password;

private:
    WiredClient &m_client;
};

// The keys of a request body in order, with their decoded values.
QList<std::pair<QString, QString>> pairsOf(const QByteArray &body, const CodePage &codePage)
{
    QList<std::pair<QString, QString>> pairs;
    for (const QByteArray &pair : body.split('&')) {
        // The first '=' ends the key, since Base64 padding may add others at the end. An empty
        // value works as well: in "newpsw=" the sign is at index 6, and the slice from 7 is empty,
        // as the row with the empty new password needs.
        const qsizetype equals = pair.indexOf('=');
        pairs.append({QString::fromLatin1(pair.first(equals)),
                      codePage.decodeBase64(pair.sliced(equals + 1))});
    }
    return pairs;
}

} // namespace

class TestPasswordChangeFlow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void reactions_data();
    void reactions();
    void results_data();
    void results();
    void cancelledDialogSendsNothing();
    void acceptedPasswordIsSavedInTheStoreOnly();

private:
    // Makes a dialog that is confirmed at once with these two entries. The lambda holds copies of
    // the texts, so it can be used after the arguments are gone, and it counts how often it is
    // shown.
    PasswordChangeFlow::PasswordDialog typed(const QString &current, const QString &newPassword)
    {
        return [this, current, newPassword](QString &c, QString &n) {
            ++m_dialogsShown;
            c = current;
            n = newPassword;
            return true;
        };
    }
    // Signs in at the sandbox directly, past the client. A sign-in with the same login ends the
    // client's session, as the takeover rows show, so this belongs at the end of a test.
    bool signInWorks(const QString &password) { return m_sandbox.signIn(demo, password).isValid(); }

    SandboxFixture m_sandbox;
    std::unique_ptr<WiredClient> m_client;
    std::unique_ptr<SignInAgainFeedback> m_feedback;
    std::unique_ptr<SignInWindow> m_window;
    std::unique_ptr<PasswordChangeFlow> m_flow;
    QObject m_mainWindow;
    int m_dialogsShown = 0;
};

void TestPasswordChangeFlow::initTestCase()
{
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
}

void TestPasswordChangeFlow::init()
{
    // An earlier test may have changed the password in the running sandbox, and the sign-in below
    // needs the original one.
    SandboxFixture::AccountFields reset;
    reset.password = demoPassword;
    QVERIFY(m_sandbox.setAccount(demo, reset));
    QVERIFY(m_sandbox.clearForced());
    m_client = std::make_unique<WiredClient>(&m_sandbox);
    QCOMPARE(m_client->signInAsDemo(&m_mainWindow), QString(ResultCode::OK));
    // Drops the requests of the sign-in, so that a cancelled dialog can be expected to leave the
    // log empty.
    QVERIFY(m_sandbox.clearRequests());
    // The flow under test gets a feedback object of its own, made after the sign-in, so its list
    // of calls starts empty.
    m_feedback = std::make_unique<SignInAgainFeedback>();
    m_feedback->signIn = m_client->signIn.get();
    m_window = std::make_unique<SignInWindow>(*m_client);
    // Installed after the first sign-in, which does not go through this window. The flow gets a
    // plain pointer that cleanup() has to take back.
    m_client->signIn->setHost(m_window.get());
    m_flow = std::make_unique<PasswordChangeFlow>(m_client->session, *m_client->settings,
                                                  *m_client->channel, *m_feedback);
    m_dialogsShown = 0;
}

void TestPasswordChangeFlow::cleanup()
{
    // The flow goes first because it refers to the feedback and the client's session. The host is
    // then unset before the window is destroyed, and the client goes last because the window and
    // the feedback refer to it.
    m_flow.reset();
    // init() can end at a failed check before the client is made.
    if (m_client)
        m_client->signIn->setHost(nullptr);
    m_window.reset();
    m_feedback.reset();
    m_client.reset();
}

void TestPasswordChangeFlow::reactions_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("adopt");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("reSignIn");
    // The one row that adopts the new password; it needs neither a notice nor a sign-in.
    QTest::newRow("E_OK") << QStringLiteral("E_OK") << true << QString() << false;
    // A wrong current password is the one refusal that leaves the session usable, so no new
    // sign-in follows.
    QTest::newRow("E_PASSWORD") << QStringLiteral("E_PASSWORD") << false
                                << QString(MessageText::WrongPassword) << false;
    QTest::newRow("E_SEQUENCE") << QStringLiteral("E_SEQUENCE") << false
                                << QString(MessageText::LostSession) << true;
    // A code without a rule of its own is treated like a connection failure.
    QTest::newRow("other code") << QStringLiteral("E_SUSPENDED") << false
                                << QString(MessageText::Connection) << true;
    QTest::newRow("codes are exact")
        << QStringLiteral("e_ok") << false << QString(MessageText::Connection) << true;
    // When the request does not get through, the result is the request text itself instead of a
    // code, and it has to be handled like an unknown code.
    QTest::newRow("undelivered request") << QStringLiteral("id=MQ==&sequence=QUJD") << false
                                         << QString(MessageText::Connection) << true;
}

void TestPasswordChangeFlow::reactions()
{
    QFETCH(QString, result);
    // Called on the class, without a flow or the sandbox: this is the bare table of decisions that
    // results() then sees at work.
    const PasswordChangeFlow::Reaction reaction = PasswordChangeFlow::reactionTo(result);
    QTEST(reaction.adopt, "adopt");
    QTEST(reaction.notice, "notice");
    QTEST(reaction.reSignIn, "reSignIn");
}

void TestPasswordChangeFlow::results_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("newPassword");
    // How the service is brought to answer: "" as it would, "takeover" after another
    // sign-in with the same login, "drop" with the connection closed, else that code.
    QTest::addColumn<QString>("service");
    QTest::addColumn<bool>("signInAgain"); // at the sign-in window that may follow
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("windowCalls");
    QTest::addColumn<QString>("sessionPassword");
    QTest::addColumn<bool>("exitRequested");

    // These texts have to match what the recording feedback writes: a kind, then for busy and
    // notice a colon and the message.
    const QString busy = QStringLiteral("busy:") + MessageText::BusyChangingPassword;
    const QString hide = QStringLiteral("hide");
    const QString reSignIn = QStringLiteral("resignin");
    const auto notice = [](const QString &text) { return QStringLiteral("notice:") + text; };
    const QStringList signedInAgain{QStringLiteral("sign-in window")};
    // Closing the sign-in window is what leads to the main window being closed, so the two always
    // come in this order.
    const QStringList closed{QStringLiteral("sign-in window"),
                             QStringLiteral("main window closed")};
    const QString changed = QStringLiteral("n3w pass");

    // No sign-in window appears here, so the value of signInAgain has no effect.
    QTest::newRow("E_OK: the new password is the session's")
        << demoPassword << changed << QString() << false << QStringLiteral("E_OK")
        << QStringList{busy, hide} << QStringList{} << changed << false;
    // The session goes on with its old password, and the empty list shows that no window was
    // opened.
    QTest::newRow("E_PASSWORD: wrong current password")
        << QStringLiteral("not it") << changed << QString() << false << QStringLiteral("E_PASSWORD")
        << QStringList{busy, hide, notice(MessageText::WrongPassword)} << QStringList{}
        << demoPassword << false;
    // The change itself is not repeated after the new sign-in: the session ends up with the old
    // password.
    QTest::newRow("E_SEQUENCE: signed in again")
        << demoPassword << changed << QStringLiteral("takeover") << true
        << QStringLiteral("E_SEQUENCE")
        << QStringList{busy, hide, notice(MessageText::LostSession), reSignIn} << signedInAgain
        << demoPassword << false;
    QTest::newRow("E_SEQUENCE: sign-in cancelled ends the program")
        << demoPassword << changed << QStringLiteral("takeover") << false
        << QStringLiteral("E_SEQUENCE")
        << QStringList{busy, hide, notice(MessageText::LostSession), reSignIn} << closed
        << demoPassword << true;
    // Nothing is forced here: the sandbox itself answers E_PARAM to the empty password, and the
    // flow sends the empty text without stopping it.
    QTest::newRow("other code: empty new password refused by the service")
        << demoPassword << QString() << QString() << true << QStringLiteral("E_PARAM")
        << QStringList{busy, hide, notice(MessageText::Connection), reSignIn} << signedInAgain
        << demoPassword << false;
    QTest::newRow("other code: forced, sign-in cancelled")
        << demoPassword << changed << QStringLiteral("E_SUSPENDED") << false
        << QStringLiteral("E_SUSPENDED")
        << QStringList{busy, hide, notice(MessageText::Connection), reSignIn} << closed
        << demoPassword << true;
    // An answer that merely resembles success must not be adopted: the session keeps the old
    // password, and the user signs in again with it.
    QTest::newRow("codes are exact")
        << demoPassword << changed << QStringLiteral("e_ok") << true << QStringLiteral("e_ok")
        << QStringList{busy, hide, notice(MessageText::Connection), reSignIn} << signedInAgain
        << demoPassword << false;
    // The result column is empty because results() does not compare it for a drop; it looks at the
    // start of the returned request text instead.
    QTest::newRow("connection dropped")
        << demoPassword << changed << QStringLiteral("drop") << true << QString()
        << QStringList{busy, hide, notice(MessageText::Connection), reSignIn} << signedInAgain
        << demoPassword << false;
}

void TestPasswordChangeFlow::results()
{
    QFETCH(QString, current);
    QFETCH(QString, newPassword);
    QFETCH(QString, service);
    QFETCH(bool, signInAgain);
    QFETCH(QString, result);

    // Another sign-in with the same login makes the client's sequence out of date, so its next
    // request is answered with E_SEQUENCE.
    if (service == QLatin1String("takeover"))
        QVERIFY(m_sandbox.signIn(demo, demoPassword).isValid());
    else if (service == QLatin1String("drop"))
        QVERIFY(m_sandbox.forceDrop(QStringLiteral("edit_user")));
    else if (!service.isEmpty())
        QVERIFY(m_sandbox.forceAnswer(QStringLiteral("edit_user"), service));
    // Has to come after the takeover, whose sign-in would otherwise be in the log too.
    QVERIFY(m_sandbox.clearRequests());
    m_window->signInAgain = signInAgain;
    m_window->password = demoPassword;
    // Kept from before the change, since signing in again may give the session a new sequence
    // while the request carried the old one.
    const QString sequence = m_client->session.SessionSequence;

    const PasswordChangeFlow::Outcome outcome =
        m_flow->ChangePassword(&m_mainWindow, typed(current, newPassword));

    QVERIFY(outcome.sent);
    QCOMPARE(m_dialogsShown, 1);
    // A dropped request returns its own text, which begins with the "id" key, so there is no code
    // to compare.
    if (service == QLatin1String("drop"))
        QVERIFY(outcome.result.startsWith(QLatin1String("id=")));
    else
        QCOMPARE(outcome.result, result);
    QTEST(m_feedback->calls, "calls");
    QTEST(m_window->calls, "windowCalls");
    // Each notice has to belong to the window that was passed to ChangePassword().
    for (QObject *owner : std::as_const(m_feedback->noticeOwners))
        QCOMPARE(owner, &m_mainWindow);
    QTEST(m_client->session.UserPassword, "sessionPassword");
    QTEST(m_client->session.ExitRequested, "exitRequested");
    // The saved password is the session's, whatever happened.
    QCOMPARE(m_client->settings->currentUser()->password, m_client->session.UserPassword);

    // What the service received first: the identity of the session the change was
    // made in, then both passwords as typed.
    const QList<SandboxFixture::LoggedRequest> sent =
        m_sandbox.requests(QStringLiteral("edit_user"));
    // Needed before first() is used below. More than one request would be accepted, since just the
    // first is compared.
    QVERIFY(!sent.isEmpty());
    const QList<std::pair<QString, QString>> expected{
        {QStringLiteral("id"), QString::number(SandboxFixture::demoAccountId)},
        {QStringLiteral("sequence"), sequence},
        {QStringLiteral("password"), current},
        {QStringLiteral("newpsw"), newPassword}};
    QCOMPARE(pairsOf(sent.first().body, m_client->session.codePage), expected);

    // Only an accepted change changes the account.
    QCOMPARE(signInWorks(newPassword), result == QLatin1String("E_OK"));
    // After a refusal this shows that the old password still works; after E_OK it confirms the new
    // one once more.
    QVERIFY(signInWorks(result == QLatin1String("E_OK") ? newPassword : demoPassword));
}

void TestPasswordChangeFlow::cancelledDialogSendsNothing()
{
    // A value that differs from the session's password. The check at the end expects it to be
    // replaced, so the saved password is brought in line with the session even when the dialog is
    // cancelled.
    m_client->settings->currentUser()->password = QStringLiteral("stale");
    const PasswordChangeFlow::Outcome outcome =
        m_flow->ChangePassword(&m_mainWindow, [this](QString &, QString &) {
            ++m_dialogsShown;
            return false;
        });
    QVERIFY(!outcome.sent);
    QCOMPARE(m_dialogsShown, 1);
    QVERIFY(m_feedback->calls.isEmpty());
    QVERIFY(m_sandbox.requests().isEmpty());
    QCOMPARE(m_client->settings->currentUser()->password, demoPassword);
}

void TestPasswordChangeFlow::acceptedPasswordIsSavedInTheStoreOnly()
{
    // Signed in with "Save password": the new password replaces the saved one.
    QCOMPARE(m_client->signInAsDemo(&m_mainWindow, true), QString(ResultCode::OK));
    // The accented letters take different bytes in the code page than in UTF-8, so the search
    // further down uses the session's own encoding.
    const QString changed = QStringLiteral("Fresh-\u00e9t\u00e9");
    const PasswordChangeFlow::Outcome outcome =
        m_flow->ChangePassword(&m_mainWindow, typed(demoPassword, changed));
    QCOMPARE(outcome.result, QStringLiteral("E_OK"));
    QVERIFY(m_client->settings->Save());
    // The client's store is held in memory here and uses the name "user/" and the login for a
    // user's entry.
    QCOMPARE(m_client->passwords.entries.value(QStringLiteral("user/") + demo), changed);
    QFile file(m_client->settings->filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // Both the Base64 form and the bare code page bytes are searched for, since either would give
    // the password away in the file.
    QVERIFY(!content.contains(m_client->session.codePage.encodeBase64(changed)));
    QVERIFY(!content.contains(m_client->session.codePage.encode(changed)));
}

QTEST_GUILESS_MAIN(TestPasswordChangeFlow)
#include "tst_passwordchangeflow.moc"
