#include "messaging/messagehistory.h"

#include "addressbook/addressbooklookup.h"
#include "addressbook/contactindex.h"
#include "core/backgroundwork.h"
#include "core/datafile.h"
#include "core/logcategories.h"
#include "core/privatefolder.h"
#include "core/safefile.h"
#include "messaging/historyfile.h"
#include "messaging/replyanswer.h"
#include "protocol/answerfields.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace {

// Fewer files than this are written in place: a thread costs more than they take.
constexpr qsizetype BackgroundSaves = 8;

// The whole file, or nothing when it cannot be read (as a missing one). A link
// is not followed.
QByteArray readHistoryFile(const QString &dataFolder, qint32 contactId)
{
    // Without a data folder the path would land in the file system's root.
    if (dataFolder.isEmpty())
        return {};
    return DataFile::read(HistoryFilePath(dataFolder, contactId)).bytes;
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

MessageHistory::MessageHistory(Session &session, Clock clock, QObject *parent)
    : QObject(parent), m_session(session), m_clock(std::move(clock)),
      m_damaged(QCoreApplication::translate("MessageHistory", "a message history"),
                QCoreApplication::translate(
                    "MessageHistory", "Other damaged histories found in this run are kept the "
                                      "same way without a further notice.")),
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
        if (!m_pendingSet.contains(contact.id)) {
            m_pendingSet.insert(contact.id);
            m_pendingSaves.append(contact.id);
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
    enqueueWrite(contact);
    return writeQueued();
}

void MessageHistory::enqueueWrite(const ContactData &contact)
{
    // The bytes are taken now: whatever happens to the record afterwards (a newer
    // write replaces them; the list may be read again and the record freed), the file
    // gets exactly what this save would have written.
    QByteArray bytes = FormatHistory(contact.messages, m_session.codePage);
    const auto held = m_queued.find(contact.id);
    if (held != m_queued.end()) {
        *held = std::move(bytes);
        return;
    }
    m_queued.insert(contact.id, std::move(bytes));
    m_queueOrder.append(contact.id);
}

bool MessageHistory::writeQueued()
{
    // One writer at a time: a save that comes while the files are written (from
    // whatever runs while a big batch waits for its thread) is queued, and the writer
    // takes it up before it ends, so every file ends with its newest bytes.
    if (m_writer)
        return true;
    m_writer = true;
    bool allWritten = true;
    while (!m_queueOrder.isEmpty()) {
        std::vector<Write> writes;
        writes.reserve(size_t(m_queueOrder.size()));
        for (const qint32 id : std::exchange(m_queueOrder, {}))
            writes.push_back(
                {id, HistoryFilePath(m_session.DataFolder, id), m_queued.take(id), {}});
        // Until they are on disk, a history read meanwhile is read from these bytes.
        for (const Write &write : writes)
            m_inFlight.insert(write.contactId, write.bytes);
        if (!PrivateFolder::make(QFileInfo(writes.front().path).path())) {
            const QString reason = QCoreApplication::translate(
                "MessageHistory", "The folder for the message histories cannot be created.");
            for (Write &write : writes)
                write.error = reason;
        } else if (qsizetype(writes.size()) >= BackgroundSaves) {
            // A big batch (the replies of a long absence) is written on a worker thread
            // while events go on.
            writes = RunInBackground([writes = std::move(writes)]() mutable {
                for (Write &write : writes)
                    write.error = SafeFile::write(write.path, write.bytes).error;
                return std::move(writes);
            });
        } else {
            for (Write &write : writes)
                write.error = SafeFile::write(write.path, write.bytes).error;
        }
        for (Write &write : writes) {
            // A newer version queued meanwhile keeps the place it took in the queue.
            m_inFlight.remove(write.contactId);
            if (write.error.isEmpty()) {
                m_unsaved.remove(write.contactId);
                continue;
            }
            allWritten = false;
            m_failures.append({write.path, write.error});
            // What the file should hold stays here for the rest of the run, so that a
            // history read again (the contacts read anew) still shows it.
            m_unsaved.insert(write.contactId, std::move(write.bytes));
        }
    }
    m_writer = false;
    reportFailures();
    return allWritten;
}

void MessageHistory::reportFailures()
{
    // The notice runs a loop of its own: it is shown only when no batch is open and
    // no writer runs, so nothing here holds a record or a file while it waits.
    if (m_batchDepth > 0 || m_writer || m_failures.isEmpty())
        return;
    const auto [path, error] = m_failures.takeFirst();
    m_failures.clear();
    m_saveFailure.report(path, error);
}

const QByteArray *MessageHistory::unwrittenBytes(qint32 contactId) const
{
    // Bytes waiting to be written, or being written, are what the file is about to
    // hold; those that could not be written are what it should hold.
    for (const QHash<qint32, QByteArray> *held : {&m_queued, &m_inFlight, &m_unsaved}) {
        const auto found = held->constFind(contactId);
        if (found != held->cend())
            return &*found;
    }
    return nullptr;
}

QByteArray MessageHistory::currentFile(qint32 contactId) const
{
    if (const QByteArray *unwritten = unwrittenBytes(contactId))
        return *unwritten;
    return readHistoryFile(m_session.DataFolder, contactId);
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
    // Without a data folder the path would land in the file system's root.
    if (m_session.DataFolder.isEmpty())
        return;
    // Bytes still to be written (or that could not be written) are what the file holds
    // for this run: our own writer's, whole.
    if (const QByteArray *unwritten = unwrittenBytes(contactId)) {
        into.reserve(into.size() + std::count(unwritten->cbegin(), unwritten->cend(), '\n'));
        ReadHistoryEntries(*unwritten, m_session.codePage, [&](MessageData &&message) {
            if (message.time == 0)
                message.time = m_clock();
            into.append(std::move(message));
        });
        return;
    }
    const QString path = HistoryFilePath(m_session.DataFolder, contactId);
    const DataFile::Contents file = DataFile::read(path);
    if (file.state == DataFile::Contents::Missing || file.state == DataFile::Contents::NotAFile)
        return;
    const QByteArray &document = file.bytes;
    // One entry a line in the written form: the list is sized once.
    into.reserve(into.size() + std::count(document.cbegin(), document.cend(), '\n'));
    QList<MessageData> read;
    const bool complete =
        file.state == DataFile::Contents::Read &&
        ReadHistoryEntries(document, m_session.codePage, [&](MessageData &&message) {
            if (message.time == 0)
                message.time = m_clock();
            read.append(message);
            into.append(std::move(message));
        });
    if (complete)
        return;
    // A damaged or unreadable file is never written over: it is moved aside whole,
    // and what could be read from it becomes the new file at once, so the next run
    // finds it. When it cannot be moved, it stays as it is and is not written.
    const QString kept = DataFile::keepAside(path);
    if (kept.isEmpty())
        DataFile::hold(path);
    else if (!read.isEmpty())
        (void)SafeFile::write(path, FormatHistory(read, m_session.codePage));
    m_damaged.report(path, kept);
}

HistoryLoader MessageHistory::historyLoader()
{
    if (m_loading == Loading::AtSignIn)
        return [this](ContactData &contact) { LoadHistory(contact); };
    return [this](ContactData &contact) { contact.messages.setSource(this, contact.id); };
}

bool MessageHistory::AttachReply(const ReplyData &reply)
{
    return attachReply(reply, m_session.findContactById(LeadingContactId(reply.contactId)));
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
    emit replyFiled(contact->id, ContactCaption(*contact), reply.text);
    return true;
}

bool MessageHistory::heldInFile(const ContactData &contact, qint32 id, const QString &text)
{
    QByteArray document;
    if (m_batchDepth > 0 && m_scannedId == contact.id && m_scannedId != 0) {
        document = m_scanned;
    } else {
        document = currentFile(contact.id);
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

void MessageHistory::ReadReplies(const AnswerLines &lines)
{
    m_session.ReplyList.clear();
    AddReplies(ReadReplyAnswer(lines), ReplyText::RoundTrip);
}

void MessageHistory::AddReplies(const QStringList &lines, ReplyText text)
{
    AddReplies(ReadReplyAnswer(lines), text);
}

void MessageHistory::AddReplies(ReplyAnswer replies, ReplyText text)
{
    QSet<qint32> contactIds;
    for (const ReplyLine &parsed : replies)
        contactIds.insert(parsed.contactId);
    // A big answer's files (most replies of a sign-in are held in them already) are
    // asked on a worker thread first, by contact id alone: the lists may change while
    // events go on meanwhile, so the contacts are looked up only afterwards.
    std::vector<FileScan> scans;
    if (replies.size() >= BackgroundScans && !m_session.DataFolder.isEmpty()) {
        std::vector<std::pair<qint32, qint32>> asked; // contact id, reply id
        asked.reserve(replies.size());
        for (const ReplyLine &parsed : replies)
            asked.emplace_back(parsed.contactId, parsed.reply.id);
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
    qsizetype unlisted = 0;
    for (size_t i = 0; i < replies.size(); ++i) {
        ReplyLine &parsed = replies[i];
        ReplyData &reply = parsed.reply;
        if (text == ReplyText::RoundTrip)
            reply.text = m_session.codePage.roundTrip(reply.text);
        // A file with bytes still to be written was read too early by the worker.
        const bool scanned = !scans.empty() && !hasUnwrittenBytes(parsed.contactId);
        ContactData *contact = contacts.find(parsed.contactId);
        unlisted += contact ? 0 : 1;
        attachReply(reply, contact, scanned ? &scans[i] : nullptr);
        m_session.ReplyList.append(parsed.key, new ReplyData(std::move(reply)));
    }
    qCDebug(lcSync) << replies.size() << "replies of" << contactIds.size() << "contacts filed,"
                    << unlisted << "of them from contacts not in the address book";
}

void MessageHistory::endBatch()
{
    if (--m_batchDepth > 0)
        return;
    m_scannedId = 0;
    m_scanned.clear();
    if (!m_pendingSaves.isEmpty() && !m_session.DataFolder.isEmpty()) {
        // The contacts are looked up by id: one walk of the list, asking the small
        // set. Contacts no longer listed are not written.
        const QList<qint32> pending = std::exchange(m_pendingSaves, {});
        QHash<qint32, const ContactData *> listed;
        listed.reserve(m_pendingSet.size());
        for (const auto &entry : m_session.ContactList) {
            const ContactData *contact = entry.record;
            if (!contact->isGroup && m_pendingSet.contains(contact->id) &&
                !listed.contains(contact->id))
                listed.insert(contact->id, contact);
        }
        for (const qint32 id : pending) {
            if (const ContactData *contact = listed.value(id, nullptr))
                enqueueWrite(*contact);
        }
        m_pendingSet.clear();
        writeQueued();
    } else {
        m_pendingSaves.clear();
        m_pendingSet.clear();
    }
    reportFailures();
}
