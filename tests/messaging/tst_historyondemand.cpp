// Histories read at sign-in and histories read on first need must look the same
// from outside: the same conversation, the same history files, the same unread
// marks and flags, the same entries in memory. Each row runs one thing a user does,
// once per way of loading, on clients with the same history files and the same
// service answers, and compares what can be seen.

#include "core/contactdata.h"
#include "messaging/conversationdocument.h"
#include "messaging/historyfile.h"
#include "messaging/messagehistory.h"
#include "messaging/replysync.h"
#include "messaging/sendflow.h"
#include "support/recordingmessaginghost.h"
#include "support/sandboxfixture.h"
#include "support/wiredclient.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimeZone>

#include <memory>

namespace {

constexpr quint32 clockNow = 1750000000;
// The contacts of the sandbox's demo account that the rows use.
const QList<qint32> contactIds{1001, 1002, 1003, 1005};

enum class Action { Conversation, Send, Reply, ReplyDuplicate };

// The files every client starts from.
QList<std::pair<qint32, QList<MessageData>>> seededHistories()
{
    return {
        {1001,
         {{0, 1700000000, QStringLiteral("Landing at six")},
          {501, 1700000100, QStringLiteral("Call me when you land, dear.")}}},
        {1002,
         {{0, 1700000050, QStringLiteral("Meeting today?")},
          {502, 1700000200, QStringLiteral("The meeting moved to 3 pm.")}}},
        {1003, {{503, 1700000300, QString::fromUtf8("Merci ! \xC3\x80 bient\xC3\xB4t.")}}},
    };
}

// The sign-in's "get_replies": one reply held as it is, one held with another
// text, one from a contact without a file.
const QStringList signInReplies{
    QStringLiteral("501\t1700000100\t1001\tCall me when you land, dear."),
    QStringLiteral("502\t1700000200\t1002\tThe meeting moved to 4 pm."),
    QStringLiteral("504\t1700000400\t1005\tAre you coming?"),
};

struct Observed {
    QList<qint32> loadedAtSignIn; // contacts whose history was read by the sign-in
    QList<QByteArray> files;      // per contact of contactIds; empty when missing
    QList<bool> unread;
    QList<QStringList> entries; // "id|time|text" per entry
    QList<qint32> flagged;
    QStringList hostCalls;
    QString conversation;
    QStringList commands;
};

QByteArray fileOf(const QString &folder, qint32 id)
{
    QFile file(HistoryFilePath(folder, id));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

Q_DECLARE_METATYPE(Action)

class TestHistoryOnDemand : public QObject
{
    Q_OBJECT
private slots:
    void sameAsReadAtSignIn_data();
    void sameAsReadAtSignIn();
    void signInReadsOnlyTheHistoriesThatChange();

private:
    // Signs in with histories loaded the given way, does the action and looks.
    Observed run(SandboxFixture &sandbox, MessageHistory::Loading loading, Action action);
};

Observed TestHistoryOnDemand::run(SandboxFixture &sandbox, MessageHistory::Loading loading,
                                  Action action)
{
    Observed seen;
    WiredClient client(&sandbox);
    const QString folder = client.session.DataFolder;
    if (!QDir(folder).mkpath(QStringLiteral("Messages")))
        return seen;
    for (const auto &[id, messages] : seededHistories()) {
        QFile file(HistoryFilePath(folder, id));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(FormatHistory(messages, client.session.codePage)) < 0)
            return seen;
    }

    // The flows again, around a history with a fixed clock and the way of loading.
    client.replySync.reset();
    client.signIn.reset();
    client.history = std::make_unique<MessageHistory>(client.session, [] { return clockNow; });
    client.history->setLoading(loading);
    QObject::connect(client.history.get(), &MessageHistory::replyFiled, client.history.get(),
                     [&seen](qint32 id) { seen.flagged << id; });
    client.signIn = std::make_unique<SignInFlow>(client.session, *client.settings, *client.channel,
                                                 client.feedback, *client.history,
                                                 *client.updateCheck, *client.contactTree);
    client.replySync =
        std::make_unique<ReplySync>(client.session, *client.settings, *client.channel,
                                    client.feedback, *client.history, *client.contactTree);
    RecordingMessagingHost host;
    client.replySync->setHost(&host);
    SendFlow send(client.session, *client.settings, *client.channel, client.feedback,
                  *client.history);
    send.setHost(&host);
    QObject window;

    if (!sandbox.forceAnswer(QStringLiteral("get_replies"), QStringLiteral("E_OK"), signInReplies))
        return seen;
    if (client.signInAsDemo(&window) != QLatin1String("E_OK"))
        return seen;
    for (const auto &entry : client.session.ContactList) {
        if (entry.record->messages.isLoaded())
            seen.loadedAtSignIn << entry.record->id;
    }
    if (!sandbox.clearRequests())
        return seen;

    ContactData *shown = nullptr;
    switch (action) {
    case Action::Conversation: shown = client.session.findContactById(1001); break;
    case Action::Send:
        send.Send(&window, {1001, 1003}, QStringLiteral("On my way"));
        shown = host.shownContact;
        break;
    case Action::Reply:
    case Action::ReplyDuplicate: {
        // A new reply, or one held already with the same text.
        const QString line = action == Action::Reply
                                 ? QStringLiteral("505\t1700000500\t1003\tSee you there")
                                 : QStringLiteral("503\t1700000300\t1003\t") +
                                       QString::fromUtf8("Merci ! \xC3\x80 bient\xC3\xB4t.");
        if (!sandbox.forceAnswer(QStringLiteral("get_replies"), QStringLiteral("E_OK"), {line}))
            return seen;
        client.replySync->Run(&window);
        shown = client.session.findContactById(1003);
        break;
    }
    }

    // The files first: looking at the entries below reads any history still unread.
    for (const qint32 id : contactIds)
        seen.files << fileOf(folder, id);
    for (const qint32 id : contactIds) {
        const ContactData *contact = client.session.findContactById(id);
        if (!contact)
            return seen;
        seen.unread << contact->hasUnread;
        QStringList entries;
        for (const MessageData &message : contact->messages)
            entries
                << QStringLiteral("%1|%2|%3").arg(message.id).arg(message.time).arg(message.text);
        seen.entries << entries;
    }
    seen.hostCalls = host.calls;
    if (shown) {
        const ConversationDocument document(client.webUrl, QTimeZone::utc());
        seen.conversation = document.html(*shown, QDateTime::fromSecsSinceEpoch(clockNow, Qt::UTC));
    }
    for (const SandboxFixture::LoggedRequest &request : sandbox.requests())
        seen.commands << request.command;
    return seen;
}

void TestHistoryOnDemand::sameAsReadAtSignIn_data()
{
    QTest::addColumn<Action>("action");
    QTest::newRow("conversation") << Action::Conversation;
    QTest::newRow("send") << Action::Send;
    QTest::newRow("reply") << Action::Reply;
    QTest::newRow("reply duplicate") << Action::ReplyDuplicate;
}

void TestHistoryOnDemand::sameAsReadAtSignIn()
{
    QFETCH(Action, action);
    SandboxFixture sandbox;
    QVERIFY2(sandbox.start(), qPrintable(sandbox.errorString()));

    const Observed atSignIn = run(sandbox, MessageHistory::Loading::AtSignIn, action);
    const Observed onDemand = run(sandbox, MessageHistory::Loading::OnDemand, action);
    QCOMPARE(atSignIn.entries.size(), contactIds.size());
    QVERIFY(!atSignIn.conversation.isEmpty());

    QCOMPARE(onDemand.files, atSignIn.files);
    QCOMPARE(onDemand.unread, atSignIn.unread);
    QCOMPARE(onDemand.entries, atSignIn.entries);
    QCOMPARE(onDemand.flagged, atSignIn.flagged);
    QCOMPARE(onDemand.hostCalls, atSignIn.hostCalls);
    QCOMPARE(onDemand.conversation, atSignIn.conversation);
    QCOMPARE(onDemand.commands, atSignIn.commands);
}

void TestHistoryOnDemand::signInReadsOnlyTheHistoriesThatChange()
{
    SandboxFixture sandbox;
    QVERIFY2(sandbox.start(), qPrintable(sandbox.errorString()));

    const Observed atSignIn = run(sandbox, MessageHistory::Loading::AtSignIn, Action::Conversation);
    const Observed onDemand = run(sandbox, MessageHistory::Loading::OnDemand, Action::Conversation);
    // Read at sign-in: every contact. On demand: only those whose reply was new
    // (1005) or replaced a held one (1002); the held reply of 1001 was found in its
    // file without reading it.
    QVERIFY(atSignIn.loadedAtSignIn.size() > 4);
    QCOMPARE(onDemand.loadedAtSignIn, (QList<qint32>{1002, 1005}));
    // The sign-in's marks: the changed and the new reply are unread, the held one not.
    QCOMPARE(onDemand.unread, (QList<bool>{false, true, false, true}));
    QCOMPARE(onDemand.unread, atSignIn.unread);
}

QTEST_GUILESS_MAIN(TestHistoryOnDemand)
#include "tst_historyondemand.moc"
