#include "messaging/messagehistory.h"

#include "protocol/answerfields.h"
#include "addressbook/contactindex.h"
#include "core/backgroundwork.h"
#include "core/privatefolder.h"
#include "core/safefile.h"
#include "messaging/historyfile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace {

// Fewer files than this are written in place: a thread costs more than they take.
constexpr qsizetype BackgroundSaves = 8;

// A reply and the key it goes under in ReplyList: its id as sent.
struct ReplyLine {
    QString key;
    ReplyData reply;
};

std::optional<ReplyLine> parseReply(const QString &line)
{
    const QStringList fields = SplitFields(line);
    if (fields.size() < 4)
        return std::nullopt;
    const std::optional<qint32> id = ParseInt32(fields.at(0));
    if (!id || *id <= 0)
        return std::nullopt;
    return ReplyLine{fields.at(0), ReplyData{*id, fields.at(1), fields.at(2), fields.at(3)}};
}

// The whole file, or nothing when it cannot be read (as a missing one).
QByteArray readHistoryFile(const QString &dataFolder, qint32 contactId)
{
    // Without a data folder the path would land in the file system's root.
    if (dataFolder.isEmpty())
        return {};
    QFile file(HistoryFilePath(dataFolder, contactId));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

MessageHistory::SaveBatch::SaveBatch(MessageHistory &history) : m_history(history)
{
    ++m_history.m_batchDepth;
}

MessageHistory::SaveBatch::~SaveBatch()
{
    m_history.endBatch();
}

MessageHistory::MessageHistory(Session &session, Clock clock)
    : m_session(session), m_clock(std::move(clock)),
      m_saveFailure(
          QCoreApplication::translate("MessageHistory", "a message history"),
          QCoreApplication::translate("MessageHistory",
                                      "The file keeps its earlier messages; the new ones are shown "
                                      "until OvikClient ends. Histories that fail to save later in "
                                      "this run are not reported again."))
{
    if (!m_clock)
        m_clock = [] { return quint32(QDateTime::currentSecsSinceEpoch()); };
}

MessageHistory::~MessageHistory()
{
    for (const auto &entry : m_session.ContactList) {
        if (!entry.record->messages.isLoaded())
            entry.record->messages.setSource(nullptr, entry.record->id);
    }
}

void MessageHistory::AppendMessage(ContactData &contact, const QString &text, qint32 id,
                                   quint32 time)
{
    contact.messages.append(MessageData{id, time == 0 ? m_clock() : time, text});
}

bool MessageHistory::AddMessage(ContactData &contact, const QString &text, qint32 id, quint32 time)
{
    if (id != 0) {
        const qsizetype held = contact.messages.indexOfReply(id);
        if (held >= 0) {
            if (contact.messages.at(held).text == text)
                return false;
            contact.messages.removeAt(held);
        }
    }
    AppendMessage(contact, text, id, time);
    if (m_batchDepth > 0) {
        if (!m_pendingSet.contains(&contact)) {
            m_pendingSet.insert(&contact);
            m_pendingSaves.append(&contact);
        }
    } else {
        SaveHistory(contact);
    }
    return true;
}

bool MessageHistory::SaveHistory(const ContactData &contact)
{
    // Without a data folder the path would land in the file system's root.
    if (m_session.DataFolder.isEmpty())
        return false;
    if (m_writing.contains(contact.id)) {
        if (!m_writeAgain.contains(contact.id))
            m_writeAgain.append(contact.id);
        return true;
    }
    const QString path = HistoryFilePath(m_session.DataFolder, contact.id);
    if (!PrivateFolder::make(QFileInfo(path).path())) {
        m_saveFailure.report(path, QCoreApplication::translate("MessageHistory",
                                                               "The folder for the message "
                                                               "histories cannot be created."));
        return false;
    }
    const SafeFile::Result written =
        SafeFile::write(path, FormatHistory(contact.messages, m_session.codePage));
    if (!written.ok())
        m_saveFailure.report(path, written.error);
    return written.ok();
}

void MessageHistory::LoadHistory(ContactData &contact)
{
    if (!contact.messages.isLoaded()) {
        contact.messages.load();
        return;
    }
    loadMessages(contact.id, contact.messages);
}

void MessageHistory::loadMessages(qint32 contactId, MessageList &into) const
{
    const QByteArray document = readHistoryFile(m_session.DataFolder, contactId);
    if (document.isEmpty())
        return;
    // One entry a line in the written form: the list is sized once.
    into.reserve(into.size() + std::count(document.cbegin(), document.cend(), '\n'));
    ReadHistoryEntries(document, m_session.codePage, [&](MessageData &&message) {
        if (message.time == 0)
            message.time = m_clock();
        into.append(std::move(message));
    });
}

HistoryLoader MessageHistory::historyLoader()
{
    if (m_loading == Loading::AtSignIn)
        return [this](ContactData &contact) { LoadHistory(contact); };
    return [this](ContactData &contact) { contact.messages.setSource(this, contact.id); };
}

bool MessageHistory::AttachReply(const ReplyData &reply)
{
    return attachReply(reply, m_session.findContactById(leadingContactId(reply.contactId)));
}

bool MessageHistory::attachReply(const ReplyData &reply, ContactData *contact, const FileScan *scan)
{
    if (reply.id == 0 || !contact)
        return false;
    // A time that is no number is taken as the time of arrival.
    const quint32 time = ParseUInt32(reply.time).value_or(0);
    // A history read meanwhile is asked itself: only read histories are written, so
    // the file of one still unread is as it was when it was scanned.
    if (!contact->messages.isLoaded() && (scan ? holds(scan->state, scan->base64, reply.text)
                                               : heldInFile(*contact, reply.id, reply.text))) {
        return true;
    }
    if (!AddMessage(*contact, reply.text, reply.id, time))
        return true;
    contact->hasUnread = true;
    if (m_flagNewReplyById)
        m_flagNewReplyById(contact->id);
    if (m_replyAdded)
        m_replyAdded(*contact, reply);
    return true;
}

bool MessageHistory::heldInFile(const ContactData &contact, qint32 id, const QString &text)
{
    QByteArray document;
    if (m_batchDepth > 0 && m_scannedId == contact.id && m_scannedId != 0) {
        document = m_scanned;
    } else {
        document = readHistoryFile(m_session.DataFolder, contact.id);
        if (m_batchDepth > 0) {
            m_scannedId = contact.id;
            m_scanned = document;
        }
    }
    const HeldReply held = FindReplyInHistory(document, id);
    return holds(held.state, held.base64, text);
}

bool MessageHistory::holds(HeldReply::State state, QByteArrayView base64, const QString &text) const
{
    return state == HeldReply::Held && m_session.codePage.decodeBase64(base64) == text;
}

void MessageHistory::ReadReplies(const QStringList &lines)
{
    m_session.ReplyList.clear();
    AddReplies(lines, ReplyText::RoundTrip);
}

void MessageHistory::AddReplies(const QStringList &lines, ReplyText text)
{
    std::vector<ReplyLine> replies;
    replies.reserve(size_t(lines.size()));
    QSet<qint32> contactIds;
    for (const QString &line : lines) {
        if (std::optional<ReplyLine> parsed = parseReply(line)) {
            contactIds.insert(leadingContactId(parsed->reply.contactId));
            replies.push_back(std::move(*parsed));
        }
    }
    // A big answer's files (most replies of a sign-in are held in them already) are
    // asked on a worker thread first, by contact id alone: the lists may change while
    // events go on meanwhile, so the contacts are looked up only afterwards.
    std::vector<FileScan> scans;
    if (replies.size() >= BackgroundScans && !m_session.DataFolder.isEmpty()) {
        std::vector<std::pair<qint32, qint32>> asked; // contact id, reply id
        asked.reserve(replies.size());
        for (const ReplyLine &parsed : replies)
            asked.emplace_back(leadingContactId(parsed.reply.contactId), parsed.reply.id);
        scans = RunInBackground([folder = m_session.DataFolder, asked = std::move(asked)] {
            std::vector<FileScan> found;
            found.reserve(asked.size());
            qint32 readId = 0;
            QByteArray document;
            for (const auto &[contactId, replyId] : asked) {
                if (contactId != readId || found.empty()) {
                    document = readHistoryFile(folder, contactId);
                    readId = contactId;
                }
                const HeldReply held = FindReplyInHistory(document, replyId);
                found.push_back(FileScan{held.state, held.base64.toByteArray()});
            }
            return found;
        });
    }
    // One walk of the list finds the contacts of the whole answer.
    const ContactIndex contacts(m_session, contactIds);
    const SaveBatch batch(*this);
    for (size_t i = 0; i < replies.size(); ++i) {
        ReplyLine &parsed = replies[i];
        ReplyData &reply = parsed.reply;
        if (text == ReplyText::RoundTrip)
            reply.text = m_session.codePage.roundTrip(reply.text);
        attachReply(reply, contacts.find(leadingContactId(reply.contactId)),
                    scans.empty() ? nullptr : &scans[i]);
        m_session.ReplyList.append(parsed.key, new ReplyData(std::move(reply)));
    }
}

std::optional<ReplyData> MessageHistory::ReadReplyLine(const QString &line)
{
    std::optional<ReplyLine> parsed = parseReply(line);
    if (!parsed)
        return std::nullopt;
    return std::move(parsed->reply);
}

qint32 MessageHistory::leadingContactId(QStringView field)
{
    qint64 value = 0;
    for (const QChar c : field) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - '0');
        if (value > std::numeric_limits<qint32>::max())
            return 0;
    }
    return qint32(value);
}

void MessageHistory::endBatch()
{
    if (--m_batchDepth > 0)
        return;
    m_scannedId = 0;
    m_scanned.clear();
    if (m_pendingSaves.isEmpty())
        return;
    // Which of them are still listed: one walk of the list, asking the small set.
    QSet<const ContactData *> listed;
    listed.reserve(m_pendingSet.size());
    for (const auto &entry : m_session.ContactList) {
        if (m_pendingSet.contains(entry.record))
            listed.insert(entry.record);
    }
    QList<const ContactData *> pending = std::exchange(m_pendingSaves, {});
    m_pendingSet.clear();
    pending.removeIf([&listed](const ContactData *contact) { return !listed.contains(contact); });
    if (pending.size() >= BackgroundSaves && !m_session.DataFolder.isEmpty()) {
        saveInBackground(pending);
        return;
    }
    for (const ContactData *contact : std::as_const(pending))
        SaveHistory(*contact);
}

void MessageHistory::saveInBackground(const QList<const ContactData *> &contacts)
{
    struct Write {
        QString path;
        QByteArray bytes;
        QString error;
    };
    std::vector<Write> writes;
    writes.reserve(size_t(contacts.size()));
    for (const ContactData *contact : contacts) {
        writes.push_back({HistoryFilePath(m_session.DataFolder, contact->id),
                          FormatHistory(contact->messages, m_session.codePage),
                          {}});
        m_writing.insert(contact->id);
    }
    const QString folder = QFileInfo(writes.front().path).path();
    if (!PrivateFolder::make(folder)) {
        m_writing.clear();
        m_saveFailure.report(writes.front().path,
                             QCoreApplication::translate("MessageHistory",
                                                         "The folder for the message "
                                                         "histories cannot be created."));
        return;
    }
    // The bytes were taken above, so whatever runs meanwhile may change the
    // histories; a contact saved again meanwhile is written once more below.
    writes = RunInBackground([writes = std::move(writes)]() mutable {
        for (Write &write : writes)
            write.error = SafeFile::write(write.path, write.bytes).error;
        return std::move(writes);
    });
    m_writing.clear();
    for (const Write &write : writes) {
        if (!write.error.isEmpty())
            m_saveFailure.report(write.path, write.error);
    }
    for (const qint32 id : std::exchange(m_writeAgain, {})) {
        if (const ContactData *contact = m_session.findContactById(id))
            SaveHistory(*contact);
    }
}
