#pragma once
// What the contact tree orders siblings by, worked out once per record rather than
// on every rebuild: per list position the label, the texts the search looks at and
// the collation key, with the positions in label order. Checked against the list
// before each rebuild; a whole new address book is worked out on a worker thread.

#include "core/contactdata.h"
#include "core/keyedlist.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// A label as siblings are ordered by it: the text and its collation key.
struct ContactLabel {
    ContactLabel() = default;
    ContactLabel(QString text, std::optional<QCollatorSortKey> key)
        : text(std::move(text)), key(std::move(key))
    {
    }
    ContactLabel(const ContactLabel &) = default;
    ContactLabel &operator=(const ContactLabel &) = default;
    // QCollatorSortKey has no move constructor: its copy counts a reference up, which
    // cannot throw. Said so here, a vector of labels moves them as it grows instead
    // of copying every text.
    ContactLabel(ContactLabel &&) noexcept = default;
    ContactLabel &operator=(ContactLabel &&) noexcept = default;
    ~ContactLabel() = default;

    QString text;
    std::optional<QCollatorSortKey> key;
};

class ContactSortTable
{
public:
    struct Entry {
        QString name;
        QString phone; // what the filter looks at besides the name
        ContactLabel label;
    };

    // Called with each list position and its record as the check comes by.
    using RecordSeen = std::function<void(size_t, const ContactData &)>;

    // More stale entries than this are made on a worker thread.
    static constexpr size_t BackgroundEntries = 5000;

    // What a node shows: a group's name, a contact's caption.
    static QString labelOf(const ContactData &record);

private:
    // A new entry for a list position.
    struct FreshEntry {
        size_t index;
        Entry entry;
    };

public:
    // What makes a table fit its list again: the list's size and new entries for
    // the positions that changed, either as a few entries to put in place or as a
    // whole new table that lacks only the entries that stay.
    class Update
    {
        friend class ContactSortTable;
        quint64 m_revision = 0;
        size_t m_count = 0;
        std::vector<FreshEntry> m_fresh;
        bool m_whole = false;
        std::vector<Entry> m_entries;
        std::vector<qsizetype> m_freshOrder; // the new entries' positions, in label order
    };

    // What the table needs to fit the list, or none when it fits already; the table
    // itself is left as it is until the update is installed. Keys are made like
    // collator's, ignoring case. With mayWait a big change is worked out on a
    // worker thread while events go on (waited is set then).
    std::optional<Update> updated(const KeyedList<ContactData> &list, const QCollator &collator,
                                  bool mayWait, bool &waited, const RecordSeen &seen = {}) const;
    // Puts the update in place; false, changing nothing, when another update was
    // installed since this one was worked out.
    bool install(Update &&update);

    // Per list position.
    std::vector<Entry> entries;
    // The list positions in label order; equal labels keep their list order.
    std::vector<qsizetype> order;

private:
    // A list position whose entry is to be made anew, and what it is made from.
    struct StaleEntry {
        size_t index;
        QString name;
        QString phone;
        QString label;
    };

    static std::vector<StaleEntry> staleEntries(const ContactSortTable &table,
                                                const KeyedList<ContactData> &list,
                                                const RecordSeen &seen);
    static std::vector<FreshEntry> freshEntries(const std::vector<StaleEntry> &stale,
                                                const QCollator &like);
    // Counts the updates installed.
    quint64 m_revision = 0;
};
