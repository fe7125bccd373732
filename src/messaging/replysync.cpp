#include "messaging/replysync.h"

#include "addressbook/answerreaders.h"
#include "addressbook/contactindex.h"
#include "addressbook/contacttreemodel.h"
#include "addressbook/parallelwalk.h"
#include "addressbook/recordprefetch.h"
#include "core/logcategories.h"
#include "core/session.h"
#include "core/userfeedback.h"
#include "messaging/messagehistory.h"
#include "messaging/messaginghost.h"
#include "messaging/replyanswer.h"
#include "protocol/commandcatalogue.h"
#include "protocol/commandchannel.h"
#include "protocol/messagetexts.h"
#include "protocol/resultcodes.h"
#include "settings/oviksettings.h"

#include <QHash>

#include <memory>
#include <vector>

ReplySync::ReplySync(Session &session, const OvikSettings &settings, CommandChannel &channel,
                     UserFeedback &feedback, MessageHistory &history, ContactTreeModel &contacts,
                     QObject *parent)
    : QObject(parent), m_session(session), m_settings(settings), m_channel(channel),
      m_feedback(feedback), m_history(history), m_contacts(contacts)
{
}

ReplySync::Reaction ReplySync::reactionTo(const QString &result, bool popupLostConnection)
{
    Reaction reaction;
    if (result == ResultCode::OK) {
        reaction.synchronise = true;
    } else if (result == ResultCode::Sequence) {
        // Only told: the next command that needs the session signs in again.
        reaction.notice = MessageText::LostSession;
    } else if (result == ResultCode::ServiceDisabled) {
        reaction.disableSync = true;
        reaction.notice = MessageText::RepliesDisabled;
    } else {
        reaction.balloon = popupLostConnection;
    }
    return reaction;
}

QString ReplySync::Run(QObject *owner)
{
    if (!m_session.ReplySyncEnabled) {
        qCDebug(lcSync) << "reply synchronisation is off: the timer stops";
        if (m_host)
            m_host->StopReplyTimer();
        return {};
    }
    qCDebug(lcSync) << "synchronising the replies";
    QueueProcessorCommand command = Commands::getReplies(m_session, false);
    m_channel.ProcessCommand(command);

    const Reaction reaction =
        reactionTo(command.result, m_settings.generalSettings.popupLostConnection);
    if (reaction.disableSync) {
        qCInfo(lcSync) << "the service has no reply service for this account: synchronisation off";
        m_session.ReplySyncEnabled = false;
    }
    if (!reaction.synchronise && !reaction.disableSync)
        qCInfo(lcSync) << "no replies this time: the command failed";
    if (reaction.synchronise)
        SyncReplies(command.lines);
    if (!reaction.notice.isEmpty())
        m_feedback.ShowNotice(owner, reaction.notice);
    if (reaction.balloon)
        emit trayBalloonRequested(MessageText::ConnectionProblemsTitle, MessageText::Connection);
    return command.result;
}

QString ReplySync::Refresh(QObject *owner)
{
    if (!m_session.ReplySyncEnabled)
        return Run(owner);
    m_feedback.ShowBusy(owner, MessageText::BusyReplies);
    // Cancel fails the command that waits, as a lost connection.
    m_feedback.SetBusyCancel([this] { m_channel.CancelCommands(); });
    const QString result = Run(owner);
    m_feedback.HideBusy();
    return result;
}

void ReplySync::SyncReplies(const AnswerLines &lines)
{
    ReplyAnswer replies = ReadReplyAnswer(lines);
    QSet<qint32> contactIds;
    for (const ReplyLine &reply : replies)
        contactIds.insert(reply.contactId);
    // One reading of the address book serves every reply from a contact this session
    // does not know: after it the list is as new as the service can make it, and a
    // contact still missing would be missing from every further reading too. (A
    // storm of replies from strangers would otherwise download the whole book once
    // for each of them.) The replies are filed afterwards, exactly as if each had
    // made its own reading.
    const bool unknownContact = [&] {
        const ContactIndex contacts(m_session, contactIds);
        for (const qint32 id : std::as_const(contactIds)) {
            if (!contacts.find(id))
                return true;
        }
        return false;
    }();
    qCDebug(lcSync) << replies.size() << "replies from" << contactIds.size() << "contacts";
    if (unknownContact) {
        qCDebug(lcSync) << "a reply from a contact not in the address book: reading it again";
        m_feedback.SetBusyText(MessageText::BusyContacts);
        QueueProcessorCommand command = Commands::getContacts(m_session);
        m_channel.ProcessCommand(command);
        if (command.result == ResultCode::OK)
            ReadContactsAgain(command.lines);
        else
            qCInfo(lcSync) << "the address book could not be read again";
    }

    m_history.AddReplies(std::move(replies), MessageHistory::ReplyText::AsReceived);

    if (lines.isEmpty())
        return;
    m_feedback.SetBusyText(MessageText::BusyBalance);
    QueueProcessorCommand balance = Commands::getBalance(m_session);
    m_channel.ProcessCommand(balance);
    const bool balanceRead =
        balance.result == ResultCode::OK && ReadBalance(m_session, balance.lines);
    qCDebug(lcSync) << (balanceRead ? "balance read again" : "balance not read");
    if (balanceRead && m_host)
        m_host->UpdateAccountLabels();
}

void ReplySync::ReadContactsAgain(const AnswerLines &lines)
{
    // The records are replaced; what the user did to them this session is not on
    // the service, so it is carried over by id.
    struct Marks {
        bool ticked = false;
        bool unread = false;
    };
    // Only the marked ones: most contacts carry nothing over. A big list is walked by
    // a few threads, each over a stretch; the first record with an id wins.
    QHash<qint32, Marks> marks;
    const KeyedList<ContactData> &old = m_session.ContactList;
    std::vector<QHash<qint32, Marks>> found(ParallelWalk::stretches(size_t(old.size())));
    ParallelWalk::run(size_t(old.size()), [&](size_t part, size_t begin, size_t end) {
        QHash<qint32, Marks> &first = found[part];
        for (size_t i = begin; i < end; ++i) {
            if (const size_t ahead = i + RecordPrefetch::Distance; ahead < end)
                RecordPrefetch::record(old.recordAt(qsizetype(ahead)));
            const ContactData &contact = *old.recordAt(qsizetype(i));
            const Marks marked{(contact.nodeFlags & ContactData::CheckedFlag) != 0,
                               contact.hasUnread};
            if ((marked.ticked || marked.unread) && !first.contains(contact.id))
                first.insert(contact.id, marked);
        }
    });
    for (const QHash<qint32, Marks> &part : found) {
        for (auto it = part.cbegin(); it != part.cend(); ++it) {
            if (!marks.contains(it.key()))
                marks.insert(it.key(), it.value());
        }
    }

    // The tree's nodes point into the list: empty it before the records go. A tree
    // that shows nothing (a sign-in runs and will build it) stays empty.
    const bool shown = m_contacts.isBuilt();
    m_contacts.ClearTree();
    ReadContacts(m_session, lines, m_history.historyLoader(), m_history.historyLoaderThreads());
    if (!marks.isEmpty()) {
        for (const auto &entry : m_session.ContactList) {
            ContactData &contact = *entry.record;
            const auto it = marks.constFind(contact.id);
            if (it == marks.cend())
                continue;
            if (it->ticked)
                contact.nodeFlags |= ContactData::CheckedFlag;
            contact.hasUnread = contact.hasUnread || it->unread;
        }
    }
    qCDebug(lcSync) << m_session.ContactList.size() << "contacts and groups read again, marks of"
                    << marks.size() << "carried over,"
                    << (shown ? "tree rebuilt" : "tree left empty");
    if (shown)
        m_contacts.RebuildTree();
}
