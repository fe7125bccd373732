#pragma once
// Keeps the contacts' message histories: adds sent messages and replies, files the
// service's replies under their contacts, and reads and writes the history files.
//
// Reply lines ("get_replies") are read by ReadReplyAnswer (replyanswer.h). A reply
// time that is not an unsigned decimal integer is taken as "now", so the reply is
// still kept.

#include "addressbook/answerreaders.h"
#include "core/contactdata.h"
#include "core/damagedfilenotice.h"
#include "core/replydata.h"
#include "core/savefailurenotice.h"
#include "core/session.h"
#include "messaging/historyfile.h"
#include "messaging/replyanswer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

class MessageHistory : public QObject, private MessageList::Source
{
    Q_OBJECT

public:
    // Seconds since 1970-01-01 00:00 UTC.
    using Clock = std::function<quint32()>;

    enum class ReplyText {
        RoundTrip,  // as the history file will keep it: through the code page and back
        AsReceived, // untouched
    };

    // Defers the file writes of AddMessage while it lives: each contact that got
    // a message is written once when the last open batch ends, in the order the
    // contacts were first touched, with the same bytes as the single writes
    // would have left. Contacts are kept by id and looked up when the batch ends;
    // those no longer in ContactList then are not written. A big batch (the replies
    // of a long absence) is written on a worker thread while events go on. No code
    // inside a batch waits (no command, no dialog, no notice).
    class SaveBatch
    {
    public:
        explicit SaveBatch(MessageHistory &history);
        ~SaveBatch();
        SaveBatch(const SaveBatch &) = delete;
        SaveBatch &operator=(const SaveBatch &) = delete;

    private:
        MessageHistory &m_history;
    };

    // When the contacts' history files are read.
    enum class Loading {
        OnDemand, // the first time a history is looked at or changed
        AtSignIn, // every one as the contacts are read
    };

    // An empty clock is the system clock.
    explicit MessageHistory(Session &session, Clock clock = {}, QObject *parent = nullptr);
    // Histories not read by now stay empty: nothing reads them after this.
    ~MessageHistory() override;
    MessageHistory(const MessageHistory &) = delete;
    MessageHistory &operator=(const MessageHistory &) = delete;

    void setLoading(Loading loading) { m_loading = loading; }

    // Where a history that cannot be saved is reported, once per run; none tells
    // nobody.
    void setFeedback(UserFeedback *feedback)
    {
        m_saveFailure.setFeedback(feedback);
        m_damaged.setFeedback(feedback);
    }

    // Adds the entry at the end, keyed by its id, or "-1" for id 0 (sent by the
    // user). A time of 0 means now.
    void AppendMessage(ContactData &contact, const QString &text, qint32 id, quint32 time);

    // A reply (id not 0) already held with the same text is not added again; with
    // another text the old entry goes and the new one is added at the end. Sent
    // messages (id 0) are always added. Writes the history file when it added
    // (or leaves that to an open SaveBatch). Returns true when added.
    bool AddMessage(ContactData &contact, const QString &text, qint32 id, quint32 time);

    // Writes the contact's history file, readable by the user only, creating the
    // private "Messages" folder when missing. The old file stays whole until the
    // new one is complete. Returns false, changes nothing on disk and tells the
    // user (the first time in a run, once nothing is held) when it cannot be
    // written. Files are written by one writer at a time: a save that comes while a
    // batch of files is being written on a worker thread is queued with its bytes of
    // now and written by that writer before it ends (returning true), so every file
    // ends with the newest bytes. Until then a history read is read from those bytes.
    bool SaveHistory(const ContactData &contact);

    // Appends the entries of the contact's history file, if there is one; a file
    // that breaks off gives the entries before the break. A history still waiting
    // to be read on demand is read now instead.
    void LoadHistory(ContactData &contact);

    // For ReadContacts: LoadHistory at once, or the file named as the history's
    // source, read the first time the history is needed (see Loading).
    HistoryLoader historyLoader();
    // Where that loader may run (see ReadContacts): on demand it only names the
    // file, which any thread may do.
    LoaderThreads historyLoaderThreads() const
    {
        return m_loading == Loading::OnDemand ? LoaderThreads::Any : LoaderThreads::Caller;
    }

    // Files the reply under the first contact of ContactList with its contact id;
    // false when there is none (or the reply id is 0). A reply added to the
    // history marks the contact unread and is flagged; one already held is not.
    // Whether a history not read yet holds the reply is first asked of its file
    // without reading it into memory (see FindReplyInHistory): most replies of the
    // sign-in are held already, and their contacts need not be read for them.
    bool AttachReply(const ReplyData &reply);

    // The sign-in's full list: empties ReplyList, then AddReplies with the text
    // through the code page round trip.
    void ReadReplies(const AnswerLines &lines);

    // Attaches each reply and appends it to ReplyList (not emptied), writing each
    // touched history file once at the end.
    void AddReplies(ReplyAnswer replies, ReplyText text);
    // The same for the lines of an answer, read by ReadReplyAnswer.
    void AddReplies(const QStringList &lines, ReplyText text);

signals:
    // A reply was newly added to a contact's history (not one already held): the
    // contact is marked unread; the tree flags it, the desktop notifies of it.
    // caption is the contact's caption at that moment.
    void replyFiled(qint32 contactId, const QString &caption, const QString &text);

private:
    // What a history file says of one reply: whether it holds the id, and the text
    // it holds under it (Base64, as written).
    struct FileScan {
        HeldReply::State state = HeldReply::Unknown;
        QByteArray base64;
    };
    // From this many replies on, an answer's history files are asked about them on a
    // worker thread before the replies are filed.
    static constexpr size_t BackgroundScans = 64;

    void loadMessages(qint32 contactId, MessageList &into) const override;
    // scan: what the contact's file said of the reply, when it was asked beforehand.
    bool attachReply(const ReplyData &reply, ContactData *contact, const FileScan *scan = nullptr);
    // Whether the file of a history not read yet holds the reply with this text.
    bool heldInFile(const ContactData &contact, qint32 id, const QString &text);
    // Whether a file that said this of a reply holds it with this text.
    bool holds(HeldReply::State state, QByteArrayView base64, const QString &text) const;
    void endBatch();
    // Takes the contact's file bytes into the write queue, replacing older ones.
    void enqueueWrite(const ContactData &contact);
    // Writes the queue, unless a writer already runs (it takes the new entries up);
    // false when a file could not be written.
    bool writeQueued();
    // Shows the first failure since the last notice, once no batch and no writer is
    // open.
    void reportFailures();
    // The bytes the contact's file holds, or is about to hold.
    QByteArray currentFile(qint32 contactId) const;
    // Those bytes when they are not on disk (yet), else null.
    const QByteArray *unwrittenBytes(qint32 contactId) const;
    bool hasUnwrittenBytes(qint32 contactId) const { return unwrittenBytes(contactId) != nullptr; }

    struct Write {
        qint32 contactId = 0;
        QString path;
        QByteArray bytes;
        QString error;
    };

    Session &m_session;
    Clock m_clock;
    Loading m_loading = Loading::OnDemand;
    // The last file asked about a reply while a batch of replies is filed.
    qint32 m_scannedId = 0;
    QByteArray m_scanned;
    // A history file found damaged while it was read (see loadMessages).
    mutable DamagedFileNotice m_damaged;
    SaveFailureNotice m_saveFailure;
    int m_batchDepth = 0;
    // Contacts (by id) that got a message while a batch was open.
    QList<qint32> m_pendingSaves;
    QSet<qint32> m_pendingSet;
    // Files to be written, with their newest bytes, in the order they were first
    // queued; those the writer is writing now; whether it runs.
    QList<qint32> m_queueOrder;
    QHash<qint32, QByteArray> m_queued;
    QHash<qint32, QByteArray> m_inFlight;
    // The newest bytes of files that could not be written this run.
    QHash<qint32, QByteArray> m_unsaved;
    bool m_writer = false;
    // Files that could not be written, with why, not yet told.
    QList<std::pair<QString, QString>> m_failures;
};
