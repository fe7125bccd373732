// Every command the program sends, failed by a real ovik-sandbox in each way a
// service or a network fails: a dropped connection, an HTTP 500 page, an empty
// body, a first line that is no result code, an answer later than the time-out and
// a lost session; and, for one command of each family, an answer that drips in
// past the command's deadline and one longer than the answer cap. For each: the
// flow returns, the user sees the notice the command's
// sender gives (or nothing where it gives none), a re-sign-in is offered exactly where
// one belongs, and the settings and every history on disk are byte for byte what they
// were. Sending from the message center also keeps the typed message in the editor.

#include "addressbook/addressbookeditor.h"
#include "banners/bannerrotation.h"
#include "messaging/sendflow.h"
#include "protocol/messagetexts.h"
#include "protocol/resultcodes.h"
#include "signin/accountoptions.h"
#include "signin/passwordchangeflow.h"
#include "support/messagecenterclient.h"
#include "support/recordingbannerdisplay.h"
#include "support/recordingmessaginghost.h"
#include "support/scriptedaddressbookdialogs.h"
#include "support/treepath.h"
#include "support/wiredclient.h"
#include "ui/messagecenter/contacttreeview.h"
#include "ui/messagecenter/messagememo.h"
#include "ui/messagecenter/tframemessagecenter.h"
#include "ui/tformlogin.h"
#include "ui/widgets/jbutton.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTest>

#include <functional>
#include <memory>

namespace {

const QString demo = QString::fromLatin1(SandboxFixture::demoLogin);
const QString demoPassword = QString::fromLatin1(SandboxFixture::demoPassword);
constexpr qint32 bobId = 1004; // "Bob Smith" of the demo account, in group "Work"

// A command waits this long for a silent service here, instead of the program's
// 30 seconds; the late answer comes well after it.
constexpr int commandTimeoutMs = 800;
constexpr int lateAnswerMs = 2500;
// The whole time a command may take here, and the longest answer taken: a dripping
// answer (a byte every dripMs, never idle long enough for the time-out above) would
// take ten times that deadline, and an oversized one is four times the cap.
constexpr int commandDeadlineMs = 3000;
constexpr int dripMs = 250;
constexpr qint64 answerCap = qint64(2) * 1024 * 1024;

enum class Fault { Drop, ServerError, EmptyBody, Garbage, Late, LostSession, Drip, Oversized };

const QList<std::pair<Fault, const char *>> faults = {
    {Fault::Drop, "dropped"},         {Fault::ServerError, "HTTP 500"},
    {Fault::EmptyBody, "empty body"}, {Fault::Garbage, "garbage line"},
    {Fault::Late, "too late"},        {Fault::LostSession, "E_SEQUENCE"},
    {Fault::Drip, "dripping"},        {Fault::Oversized, "oversized"},
};

// The rows that stand for their family of commands for the last two faults.
const QStringList familyRows = {
    QStringLiteral("check_updates (check updates)"),
    QStringLiteral("login (sign in)"),
    QStringLiteral("get_contacts (sign in)"),
    QStringLiteral("exdata (account options)"),
    QStringLiteral("exdata_save (save account options)"),
    QStringLiteral("banner (banner)"),
    QStringLiteral("send_sms (send)"),
    QStringLiteral("get_replies (replies)"),
    QStringLiteral("add_contact (add contact)"),
    QStringLiteral("move_group (move group)"),
    QStringLiteral("edit_user (change password)"),
};

// The family of a row's command, by the action that sends it. CTest runs each family
// as a part of its own, side by side (tests/faults/CMakeLists.txt): OVIK_FAULT_FAMILY
// names the family of the run and OVIK_FAULT_FAMILIES every family that has a run, so
// that a row whose family has none fails rather than being left out. Without them
// every row runs.
QString familyOf(const QString &action)
{
    static const QMap<QString, QString> families = {
        {QStringLiteral("check updates"), QStringLiteral("updates")},
        {QStringLiteral("sign in"), QStringLiteral("signin")},
        {QStringLiteral("account options"), QStringLiteral("account")},
        {QStringLiteral("save account options"), QStringLiteral("account")},
        {QStringLiteral("change password"), QStringLiteral("account")},
        {QStringLiteral("banner"), QStringLiteral("banner")},
        {QStringLiteral("send"), QStringLiteral("send")},
        {QStringLiteral("replies"), QStringLiteral("replies")},
        {QStringLiteral("add contact"), QStringLiteral("contacts")},
        {QStringLiteral("edit contact"), QStringLiteral("contacts")},
        {QStringLiteral("delete contact"), QStringLiteral("contacts")},
        {QStringLiteral("move contact"), QStringLiteral("contacts")},
        {QStringLiteral("add group"), QStringLiteral("groups")},
        {QStringLiteral("edit group"), QStringLiteral("groups")},
        {QStringLiteral("delete group"), QStringLiteral("groups")},
        {QStringLiteral("move group"), QStringLiteral("groups")},
    };
    return families.value(action);
}

// What the user meets after one failed command.
struct Reaction {
    QString notice;        // the one notice shown; empty: none
    bool reSignIn = false; // the sign-in window offered again afterwards
    QString balloon;       // the tray balloon's text; empty: none
};

// The senders' three ways with a failure: say nothing, say it, or say it and sign
// in again; a lost session is said differently where it is told apart.
struct Senders {
    static Reaction silent() { return {}; }
    static Reaction signInWindow()
    {
        return {TFormLogin::noticeFor(QStringLiteral("?")), false, {}};
    }
    static Reaction notice(const QString &text) { return {text, false, {}}; }
    static Reaction noticeAndSignIn(const QString &text) { return {text, true, {}}; }
};

// Every file under a folder, by relative path.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    const QDir base(folder);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files.insert(base.relativeFilePath(path), file.readAll());
    }
    return files;
}

} // namespace

Q_DECLARE_METATYPE(Reaction)

class TestFaultMatrix : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyCommandSurvivesEveryFault_data();
    void everyCommandSurvivesEveryFault();
    void sendFromThePageKeepsTheMessage_data();
    void sendFromThePageKeepsTheMessage();

private:
    bool force(const QString &command, Fault fault);
    void signedInClient();
    QModelIndex node(const QString &path) const;
    const ContactData *group(const QString &name) const;
    void run(const QString &action);

    SandboxFixture m_sandbox;
    std::unique_ptr<WiredClient> m_client;
    std::unique_ptr<ScriptedAddressBookDialogs> m_dialogs;
    std::unique_ptr<AddressBookEditor> m_editor;
    std::unique_ptr<RecordingMessagingHost> m_host;
    QObject m_owner;
    QStringList m_windowNotices; // shown by the sign-in window
    bool m_serviceTouched = false;
};

void TestFaultMatrix::init()
{
    // A late answer still changes the service's data after the client gave up
    // waiting: the row after it gets a fresh service. Other faults stand in for the
    // service's work, so they leave its data as it was.
    if (!m_sandbox.isRunning() || m_serviceTouched) {
        QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
        m_serviceTouched = false;
    }
    QVERIFY(m_sandbox.clearForced());
    m_host = std::make_unique<RecordingMessagingHost>();
    m_windowNotices.clear();
}

void TestFaultMatrix::cleanup()
{
    m_editor.reset();
    m_dialogs.reset();
    m_client.reset();
}

bool TestFaultMatrix::force(const QString &command, Fault fault)
{
    m_serviceTouched = m_serviceTouched || fault == Fault::Late;
    switch (fault) {
    case Fault::Drop: return m_sandbox.forceDrop(command);
    case Fault::ServerError:
        return m_sandbox.forceHttpError(
            command, 500,
            QByteArrayLiteral("<html><body><h1>Internal Server Error</h1></body></html>"));
    case Fault::EmptyBody: return m_sandbox.forceEmptyBody(command);
    case Fault::Garbage:
        return m_sandbox.forceAnswer(command, QStringLiteral("}{ <not a result> %%"),
                                     {QStringLiteral("1\t2\t3")});
    case Fault::Late: return m_sandbox.forceDelay(command, lateAnswerMs);
    case Fault::LostSession: return m_sandbox.forceAnswer(command, QStringLiteral("E_SEQUENCE"));
    // Both would be a success if they were taken: the code is E_OK.
    case Fault::Drip:
        return m_sandbox.forceDrip(command, QStringLiteral("E_OK"),
                                   {QStringLiteral("1\t2\t3\t4\t5\t6\t7\t8\t9\t10")}, 1, dripMs);
    case Fault::Oversized:
        return m_sandbox.forceHuge(command, QStringLiteral("E_OK"),
                                   QStringLiteral("1\t0\t\tName\t555\t1\t0"), 4 * answerCap);
    }
    return false;
}

// The demo user signed in, with one reply from Bob in his history on disk, and the
// flows of the rows wired to the client.
void TestFaultMatrix::signedInClient()
{
    QVERIFY(m_sandbox.queueReply(demo, bobId, QStringLiteral("Are we still on for Friday?")) > 0);
    m_client = std::make_unique<WiredClient>(&m_sandbox, QString(),
                                             QUrl(QStringLiteral("https://127.0.0.1:1")),
                                             commandTimeoutMs, [](CommandChannel::Config &config) {
                                                 config.commandDeadlineMs = commandDeadlineMs;
                                                 config.largeCommandDeadlineMs = commandDeadlineMs;
                                                 config.maxAnswerBytes = answerCap;
                                             });
    m_client->replySync->setHost(m_host.get());
    m_host->watchBalloons(*m_client->replySync);
    m_client->settings->generalSettings.popupLostConnection = true;
    m_client->settings->generalSettings.popupMessageSent = true;

    QCOMPARE(m_client->signInAsDemo(&m_owner, true), QString(ResultCode::OK));
    QVERIFY(!QDir(m_client->data.path() + QStringLiteral("/Messages")).isEmpty());

    // As the message center does after every sign-in.
    m_client->contactTree->RebuildTree(QString());
    m_dialogs = std::make_unique<ScriptedAddressBookDialogs>(m_client->session);
    m_editor = std::make_unique<AddressBookEditor>(m_client->session, *m_client->channel,
                                                   m_client->feedback, *m_client->contactTree);
    m_editor->setDialogs(m_dialogs.get());
    m_client->feedback.calls.clear();
    m_client->feedback.notices.clear();
    m_client->feedback.noticeOwners.clear();
}

QModelIndex TestFaultMatrix::node(const QString &path) const
{
    const QModelIndex found = NodeAt(m_client->contactTree.get(), path);
    if (!found.isValid())
        qWarning("no node %s", qPrintable(path));
    return found;
}

const ContactData *TestFaultMatrix::group(const QString &name) const
{
    for (const auto &entry : m_client->session.GroupList)
        if (entry.record->name == name)
            return entry.record;
    return nullptr;
}

// One user action that sends the command of a row.
void TestFaultMatrix::run(const QString &action)
{
    WiredClient &c = *m_client;
    if (action == QStringLiteral("sign in")) {
        // The sign-in window shows the notice for the sequence's result over itself.
        const QString result = c.signIn->SignIn(&m_owner, demo, demoPassword, true);
        if (result != ResultCode::OK)
            m_windowNotices << TFormLogin::noticeFor(result);
    } else if (action == QStringLiteral("check updates")) {
        c.updateCheck->CheckForUpdates(&m_owner, false);
    } else if (action == QStringLiteral("account options")) {
        AccountOptions(c.session, *c.channel, c.feedback).ReloadAccountExtData();
    } else if (action == QStringLiteral("save account options")) {
        AccountOptions options(c.session, *c.channel, c.feedback);
        options.FillAccountOptions();
        options.setRepliesNumber(QStringLiteral("0123"));
        options.setEmailOnResponse(!options.pending().emailOnResponse);
        QVERIFY(options.changed());
        options.SaveAccountExtData(&m_owner);
    } else if (action == QStringLiteral("banner")) {
        RecordingBannerDisplay display;
        BannerRotation rotation(c.session, *c.channel, c.feedback, display);
        rotation.setDefaults(QStringLiteral("https://ovik.example/"), QStringLiteral("Ovik"));
        rotation.RequestBanner();
        // Whatever the failure, the built-in banner stands in.
        QCOMPARE(display.hints,
                 QStringList{BannerRotation::HintText(QStringLiteral("Ovik"),
                                                      QStringLiteral("https://ovik.example/"))});
        QCOMPARE(display.shown.size(), 1);
    } else if (action == QStringLiteral("send")) {
        SendFlow(c.session, *c.settings, *c.channel, c.feedback, *c.history)
            .Send(&m_owner, {bobId}, QStringLiteral("See you at noon"));
    } else if (action == QStringLiteral("replies")) {
        c.replySync->Run(&m_owner);
    } else if (action == QStringLiteral("add contact")) {
        m_dialogs->contactAnswers << ScriptedAddressBookDialogs::ContactAnswer{
            true, QStringLiteral("Zoe"), QStringLiteral("5550123"),
            QString::number(SandboxFixture::usCountryId), std::nullopt};
        m_editor->AddContactExecute(&m_owner, node(QStringLiteral("Root/Work")));
    } else if (action == QStringLiteral("edit contact")) {
        m_dialogs->contactAnswers << ScriptedAddressBookDialogs::ContactAnswer{
            true, QStringLiteral("Robert Smith"), std::nullopt, std::nullopt, std::nullopt};
        m_editor->EditExecute(&m_owner, node(QStringLiteral("Root/Work/Bob Smith")));
    } else if (action == QStringLiteral("delete contact")) {
        c.feedback.yesNoAnswers << true;
        m_editor->DeleteExecute(&m_owner, {node(QStringLiteral("Root/Work/Bob Smith"))});
    } else if (action == QStringLiteral("add group")) {
        m_dialogs->groupAnswers << QStringLiteral("Projects");
        m_editor->AddGroupExecute(&m_owner, node(QStringLiteral("Root")));
    } else if (action == QStringLiteral("edit group")) {
        m_dialogs->groupAnswers << QStringLiteral("Office");
        m_editor->EditExecute(&m_owner, node(QStringLiteral("Root/Work")));
    } else if (action == QStringLiteral("delete group")) {
        c.feedback.yesNoAnswers << true;
        m_editor->DeleteExecute(&m_owner, {node(QStringLiteral("Root/Friends"))});
    } else if (action == QStringLiteral("move contact")) {
        m_editor->MoveToGroupClick(&m_owner, {node(QStringLiteral("Root/Work/Bob Smith"))},
                                   group(QStringLiteral("Family")));
    } else if (action == QStringLiteral("move group")) {
        m_editor->MoveToGroupClick(&m_owner, {node(QStringLiteral("Root/Friends"))},
                                   group(QStringLiteral("Family")));
    } else if (action == QStringLiteral("change password")) {
        PasswordChangeFlow(c.session, *c.settings, *c.channel, c.feedback)
            .ChangePassword(&m_owner, [](QString &current, QString &newPassword) {
                current = demoPassword;
                newPassword = QStringLiteral("n3w-secret");
                return true;
            });
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown action ") + action));
    }
}

void TestFaultMatrix::everyCommandSurvivesEveryFault_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("fault");
    QTest::addColumn<Reaction>("reaction");
    QTest::addColumn<bool>("historyGrows");

    const QString lost = MessageText::LostSession;
    const QString connection = MessageText::Connection;
    struct Row {
        const char *command;
        const char *action;
        Reaction onFailure;
        Reaction onLostSession;
        bool historyGrows = false; // the step fails after the message went out
    };
    const QList<Row> rows = {
        {"check_updates", "check updates", Senders::silent(), Senders::silent()},
        {"login", "sign in", Senders::signInWindow(), Senders::signInWindow()},
        {"get_balance", "sign in", Senders::signInWindow(), Senders::signInWindow()},
        {"get_country", "sign in", Senders::signInWindow(), Senders::signInWindow()},
        {"get_groups", "sign in", Senders::signInWindow(), Senders::signInWindow()},
        {"get_contacts", "sign in", Senders::signInWindow(), Senders::signInWindow()},
        {"get_replies", "sign in", Senders::signInWindow(), Senders::signInWindow()},
        {"exdata", "account options", Senders::silent(), Senders::silent()},
        {"exdata_save", "save account options", Senders::notice(connection), Senders::notice(lost)},
        {"banner", "banner", Senders::silent(), Senders::silent()},
        {"send_sms", "send", Senders::noticeAndSignIn(connection), Senders::noticeAndSignIn(lost)},
        // The balance after a sent message: the message went out, the balance stays.
        {"get_balance", "send", Senders::notice(MessageText::MessageSent),
         Senders::notice(MessageText::MessageSent), true},
        {"get_replies", "replies", Reaction{QString(), false, connection}, Senders::notice(lost)},
        {"add_contact", "add contact", Senders::noticeAndSignIn(connection),
         Senders::noticeAndSignIn(lost)},
        {"edit_contact", "edit contact", Senders::noticeAndSignIn(connection),
         Senders::noticeAndSignIn(lost)},
        {"del_contact", "delete contact", Senders::noticeAndSignIn(connection),
         Senders::noticeAndSignIn(lost)},
        {"add_group", "add group", Senders::noticeAndSignIn(connection),
         Senders::noticeAndSignIn(lost)},
        {"edit_group", "edit group", Senders::noticeAndSignIn(connection),
         Senders::noticeAndSignIn(lost)},
        {"del_group", "delete group", Senders::noticeAndSignIn(connection),
         Senders::noticeAndSignIn(lost)},
        {"move_contact", "move contact", Senders::noticeAndSignIn(connection),
         Senders::noticeAndSignIn(lost)},
        {"move_group", "move group", Senders::noticeAndSignIn(connection),
         Senders::noticeAndSignIn(lost)},
        {"edit_user", "change password", Senders::noticeAndSignIn(connection),
         Senders::noticeAndSignIn(lost)},
    };
    const QString onlyFamily = qEnvironmentVariable("OVIK_FAULT_FAMILY");
    const QStringList familiesRun =
        qEnvironmentVariable("OVIK_FAULT_FAMILIES").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const Row &row : rows) {
        if (!onlyFamily.isEmpty()) {
            const QString rowFamily = familyOf(QLatin1String(row.action));
            QVERIFY2(familiesRun.contains(rowFamily),
                     qPrintable(QStringLiteral("no run for the family \"%1\" of %2 (%3)")
                                    .arg(rowFamily, QLatin1String(row.command),
                                         QLatin1String(row.action))));
            if (rowFamily != onlyFamily)
                continue;
        }
        const bool family = familyRows.contains(
            QStringLiteral("%1 (%2)").arg(QLatin1String(row.command), QLatin1String(row.action)));
        for (const auto &[fault, faultName] : faults) {
            if ((fault == Fault::Drip || fault == Fault::Oversized) && !family)
                continue;
            const Reaction reaction =
                fault == Fault::LostSession ? row.onLostSession : row.onFailure;
            QTest::addRow("%s (%s), %s", row.command, row.action, faultName)
                << QString::fromLatin1(row.command) << QString::fromLatin1(row.action) << int(fault)
                << reaction << row.historyGrows;
        }
    }
}

void TestFaultMatrix::everyCommandSurvivesEveryFault()
{
    QFETCH(QString, command);
    QFETCH(QString, action);
    QFETCH(int, fault);
    QFETCH(Reaction, reaction);
    QFETCH(bool, historyGrows);

    signedInClient();
    if (QTest::currentTestFailed())
        return;
    const QString folder = m_client->data.path();
    const QMap<QString, QByteArray> before = snapshot(folder);
    const QString password = m_client->session.UserPassword;
    QVERIFY(m_sandbox.clearRequests());
    QVERIFY(force(command, Fault(fault)));

    run(action);
    if (QTest::currentTestFailed())
        return;

    // The command was really asked for, and failed the way the row says.
    QVERIFY(!m_sandbox.requests(command).isEmpty());
    const QStringList expected =
        reaction.notice.isEmpty() ? QStringList() : QStringList{reaction.notice};
    QCOMPARE(m_client->feedback.notices + m_windowNotices, expected);
    for (QObject *owner : m_client->feedback.noticeOwners)
        QCOMPARE(owner, &m_owner);
    QCOMPARE(m_client->feedback.calls.count(QStringLiteral("resignin")), reaction.reSignIn ? 1 : 0);
    QVERIFY(!m_client->feedback.busyVisible);
    const QStringList balloons =
        m_host->calls.filter(QStringLiteral("balloon:"), Qt::CaseSensitive);
    QCOMPARE(balloons,
             reaction.balloon.isEmpty()
                 ? QStringList()
                 : QStringList{QStringLiteral("balloon:") + MessageText::ConnectionProblemsTitle +
                               QLatin1Char('|') + reaction.balloon});

    // Nothing the user had is gone: the password kept, the files as they were (only
    // a message that did go out joins its history).
    QCOMPARE(m_client->session.UserPassword, password);
    const QMap<QString, QByteArray> after = snapshot(folder);
    QCOMPARE(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (historyGrows && it.key().startsWith(QStringLiteral("Messages/")))
            continue;
        QVERIFY2(after.value(it.key()) == it.value(),
                 qPrintable(it.key() + QStringLiteral(" changed")));
    }
}

void TestFaultMatrix::sendFromThePageKeepsTheMessage_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("notice");
    // The page's client keeps the program's deadline and cap: the last two faults are
    // the matrix's (send_sms, send).
    for (const auto &[fault, faultName] : faults)
        if (fault != Fault::Drip && fault != Fault::Oversized)
            QTest::newRow(faultName)
                << int(fault)
                << QString(fault == Fault::LostSession ? MessageText::LostSession
                                                       : MessageText::Connection);
}

void TestFaultMatrix::sendFromThePageKeepsTheMessage()
{
    QFETCH(int, fault);
    QFETCH(QString, notice);

    QVERIFY(m_sandbox.queueReply(demo, bobId, QStringLiteral("Lunch?")) > 0);
    MessageCenterClient client(&m_sandbox, commandTimeoutMs);
    QCOMPARE(client.signInAsDemo(nullptr), QString(ResultCode::OK));
    TFrameMessageCenter page(*client.context, client.flows->messageCenter);
    page.resize(760, 520);
    page.SetUpPage();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const QMap<QString, QByteArray> before = snapshot(client.data.path());

    auto *tree = page.findChild<ContactTreeView *>(QStringLiteral("Tree"));
    auto *memo = page.findChild<MessageMemo *>(QStringLiteral("MemoMessage"));
    auto *send = page.findChild<JButton *>(QStringLiteral("JButton2"));
    QVERIFY(tree && memo && send);
    tree->expand(NodeAt(tree->model(), QStringLiteral("Root/Work")));
    const QModelIndex bob = NodeAt(tree->model(), QStringLiteral("Root/Work/Bob Smith"));
    QVERIFY(bob.isValid());
    tree->scrollTo(bob);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->imageRect(bob).center());
    const QString typed = QStringLiteral("Running late,\nstart without me");
    memo->setFocus();
    memo->setPlainText(typed);
    QVERIFY(force(QStringLiteral("send_sms"), Fault(fault)));
    client.feedback.calls.clear();

    QTest::mouseClick(send, Qt::LeftButton);

    QCOMPARE(client.feedback.notices, QStringList{notice});
    QCOMPARE(client.feedback.calls.count(QStringLiteral("resignin")), 1);
    QCOMPARE(memo->toPlainText(), typed);
    QCOMPARE(snapshot(client.data.path()), before);
}

QTEST_MAIN(TestFaultMatrix)
#include "tst_faultmatrix.moc"
