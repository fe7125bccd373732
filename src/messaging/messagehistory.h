#pragma once
// Keeps the contacts' message histories: adds sent messages and replies, files the
// service's replies under their contacts, and reads and writes the history files.
//
// Reply lines ("get_replies") need four fields and a reply id that is a positive
// decimal integer; other lines are skipped: they go neither into a history nor
// into ReplyList. A reply time that is not an unsigned decimal integer is taken
// as "now", so the reply is still kept. A reply's contact id is read by its leading
// decimal digits, the same way wherever a reply is matched to its contact.

#include "addressbook/answerreaders.h"
#include "core/contactdata.h"
#include "core/damagedfilenotice.h"
#include "core/replydata.h"
#include "core/savefailurenotice.h"
#include "core/session.h"
#include "messaging/historyfile.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

class MessageHistory : private MessageList::Source
{
public:
    // Marks a contact's node as holding a new reply; set by the message center
    // while it exists.
    using FlagNewReplyById = std::function<void(qint32 contactId)>;
    // Seconds since 1970-01-01 00:00 UTC.
    using Clock = std::function<quint32()>;

    enum class ReplyText {
        RoundTrip,  // as the history file will keep it: through the code page and back
        AsReceived, // untouched
    };

    // Defers the file writes of AddMessage while it lives: each contact that got
    // a message is written once when the last open batch ends, in the order the
    // contacts were first touched, with the same bytes as the single writes
    // would have left. A batch must end before ContactList is read again;
    // contacts no longer in ContactList then are not written. A big batch (the
    // replies of a long absence) is written on a worker thread while events go on.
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
    explicit MessageHistory(Session &session, Clock clock = {});
    // Histories not read by now stay empty: nothing reads them after this.
    ~MessageHistory() override;
    MessageHistory(const MessageHistory &) = delete;
    MessageHistory &operator=(const MessageHistory &) = delete;

    void setLoading(Loading loading) { m_loading = loading; }

    void setFlagNewReplyById(FlagNewReplyById flag) { m_flagNewReplyById = std::move(flag); }
    // Told of every reply newly added to a history, after it is flagged: the
    // desktop notifications.
    using ReplyAdded = std::function<void(const ContactData &contact, const ReplyData &reply)>;
    void setReplyAdded(ReplyAdded added) { m_replyAdded = std::move(added); }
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
    // user (the first time in a run) when it cannot be written. While a batch of
    // files is being written on a worker thread, a contact of that batch is written
    // again once the batch is done, so that its file ends with the newest bytes.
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
    void ReadReplies(const QStringList &lines);

    // Reads each line into a reply, attaches it and appends it to ReplyList (not
    // emptied), writing each touched history file once at the end.
    void AddReplies(const QStringList &lines, ReplyText text);

    // The reply one "get_replies" line holds, or none for a line that is skipped.
    static std::optional<ReplyData> ReadReplyLine(const QString &line);

    // The contact id of a reply's third field: its leading decimal digits, 0 when
    // there are none or they do not fit.
    static qint32 leadingContactId(QStringView field);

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
    // The contacts' files formatted here and written on a worker thread.
    void saveInBackground(const QList<const ContactData *> &contacts);

    Session &m_session;
    Clock m_clock;
    FlagNewReplyById m_flagNewReplyById;
    ReplyAdded m_replyAdded;
    Loading m_loading = Loading::OnDemand;
    // The last file asked about a reply while a batch of replies is filed.
    qint32 m_scannedId = 0;
    QByteArray m_scanned;
    // A history file found damaged while it was read (see loadMessages).
    mutable DamagedFileNotice m_damaged;
    SaveFailureNotice m_saveFailure;
    int m_batchDepth = 0;
    QList<const ContactData *> m_pendingSaves;
    QSet<const ContactData *> m_pendingSet;
    // Contacts whose files a worker thread is writing, and those of them saved
    // again meanwhile.
    QSet<qint32> m_writing;
    QList<qint32> m_writeAgain;
};
