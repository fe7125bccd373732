#pragma once
// A contact's message history in memory: the entries in the order they were added,
// kept in one contiguous block, read from the history file on first need.
//
// Every read of the list (size, entries, look-ups) and every change first reads the
// file when a source was set and it has not been read yet, so whoever looks at a
// history sees it whole. isLoaded() tells, without reading, whether that happened.

#include "core/messagedata.h"

#include <QtGlobal>

#include <memory>
#include <utility>
#include <vector>

class MessageList
{
public:
    // Where a history comes from: appends the entries of the contact's file.
    class Source
    {
    public:
        virtual ~Source() = default;
        virtual void loadMessages(qint32 contactId, MessageList &into) const = 0;
    };

    MessageList() = default;
    ~MessageList();
    MessageList(const MessageList &) = delete;
    MessageList &operator=(const MessageList &) = delete;

    // The entries come from the source the first time they are needed. An empty
    // source means there is nothing to read.
    void setSource(const Source *source, qint32 contactId);
    bool isLoaded() const
    {
        const Entries *kept = entries();
        return kept ? kept->source == nullptr : m_state == 0;
    }
    void load() const { loaded(); }

    qsizetype size() const { return qsizetype(loaded().size()); }
    bool isEmpty() const { return loaded().empty(); }
    const MessageData &at(qsizetype i) const { return loaded().at(size_t(i)); }
    const MessageData *recordAt(qsizetype i) const { return &at(i); }
    // The entry's key: its reply id in decimal, or "-1" for a message the user sent.
    QString keyAt(qsizetype i) const;
    const MessageData &last() const { return loaded().back(); }
    auto begin() const { return loaded().cbegin(); }
    auto end() const { return loaded().cend(); }

    void append(MessageData message);
    void reserve(qsizetype count);
    void removeAt(qsizetype i);
    void clear();

    // The first entry with this reply id (not 0), or -1. Long histories get an index of
    // their reply ids on the first look-up, so the duplicate test of a reply does
    // not walk the whole history.
    qsizetype indexOfReply(qint32 id) const;

private:
    // A reply id and where its entry is; sorted by id, then position.
    using IdSlot = std::pair<qint32, quint32>;
    // The entries once there are any, and their index once it is needed. Kept apart
    // so that an address book of histories nobody has looked at costs two words
    // per contact.
    struct Entries {
        std::vector<MessageData> messages;
        std::unique_ptr<std::vector<IdSlot>> index;
        const Source *source = nullptr; // set after entries were added, not yet read
    };

    // Either nothing, or a source not yet read (its address with the lowest bit set,
    // while there are no entries), or the entries.
    static constexpr quintptr SourceTag = 1;
    Entries *entries() const
    {
        return (m_state & SourceTag) ? nullptr : reinterpret_cast<Entries *>(m_state);
    }
    const Source *takeSource() const;

    const std::vector<MessageData> &loaded() const;
    Entries &loadedForChange();
    void buildIndex() const;

    mutable quintptr m_state = 0;
    qint32 m_contactId = 0;
};
