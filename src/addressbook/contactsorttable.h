#pragma once
// What the contact tree orders siblings by, worked out once per record rather than
// on every rebuild: per list position the label and the texts the search looks at,
// with the positions in label order and each position's rank in it. Checked against
// the list before each rebuild; a whole new address book is worked out on a worker
// thread. Collation keys are made only to sort and then let go: kept, they would
// cost more than the records themselves.

#include "core/contactdata.h"
#include "core/keyedlist.h"

#include <QCollator>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// What a node shows. Siblings are ordered by it, as the sort table ranks it, or by the
// collator for a label the table does not hold.
struct ContactLabel {
    QString text;
};

class ContactSortTable
{
public:
    struct Entry {
        QString phone; // what the filter looks at besides the name
        ContactLabel label;
        // The label is the record's name (a group's, or a named contact's); a contact
        // without a name shows its caption and has no name to search.
        bool named = false;
        // The name's lower case has one code unit per code unit of the name (see
        // LowersInPlace); worked out with the entry, so that a layout need not look
        // at the name's characters to know how long its lower case is.
        bool lowersInPlace = true;

        QStringView name() const { return named ? QStringView(label.text) : QStringView(); }
    };

    // Whether a text's lower case (as QString::toLower makes it) is one code unit per
    // code unit: everything but the dotted capital I, whose lower case is two, and
    // characters outside the basic plane, which come as pairs.
    static bool LowersInPlace(QStringView text);

    // Called with each list position and its record as the check comes by; for a big
    // list from a few threads at once, each with positions of its own, while the
    // calling thread waits for them (no events run meanwhile).
    using RecordSeen = std::function<void(size_t, const ContactData &)>;

    // From this many contacts on, new entries are made on a worker thread.
    static constexpr size_t BackgroundEntries = 5000;
    // Up to this many new entries (and fewer than a quarter of the table) find their
    // places in the order by a search each; more make the whole table anew.
    static constexpr size_t PlacedEntries = 1000;
    // From this many new entries on, their collation keys are made into one block.
    static constexpr size_t BlockKeyEntries = 256;

    // What a node shows: a group's name, a contact's caption.
    static QString labelOf(const ContactData &record);

private:
    // A new entry for a list position.
    // A new entry for a list position; tied when its label collates equal to the
    // one before it in label order.
    struct FreshEntry {
        size_t index;
        Entry entry;
        bool tied = false;
    };

public:
    // What makes a table fit its list again: the list's size, new entries for the
    // positions that changed (or a whole new table) and the new label order.
    class Update
    {
        friend class ContactSortTable;

    public:
        // A whole new table: its entries per list position and its label order, as
        // install() puts them in place.
        bool isWhole() const { return m_whole; }
        const std::vector<Entry> &wholeEntries() const { return m_entries; }
        const std::vector<qsizetype> &newOrder() const { return m_order; }
        // The table's revision() once this update is installed.
        quint64 installedRevision() const { return m_revision + 1; }

    private:
        quint64 m_revision = 0;
        size_t m_count = 0;
        std::vector<FreshEntry> m_fresh;
        bool m_whole = false;
        std::vector<Entry> m_entries;
        std::vector<qsizetype> m_order;
        std::vector<bool> m_tied;
    };

    // What the table needs to fit the list, or none when it fits already; the table
    // itself is left as it is until the update is installed. Labels are ordered as
    // collator orders them, ignoring case. With mayWait a big change is worked out on a
    // worker thread while events go on (waited is set then).
    std::optional<Update> updated(const KeyedList<ContactData> &list, const QCollator &collator,
                                  bool mayWait, bool &waited, const RecordSeen &seen = {}) const;
    // The table as it is, with a partial update (one worked out against this very
    // table) applied, as a whole new table of copies: for slots to be laid out on a
    // worker thread from entries that nothing else changes meanwhile (the records
    // were replaced by ones with the same texts, or moved between groups). The
    // copies take the texts of records, the list's records per position (the ones
    // the update was worked out from), where they are the same, so that the next
    // check finds them the very same texts. fitting: nothing ran since the check
    // that found the entries the partial update leaves fitting those records (their
    // texts are taken without a look). None when partial was worked out against
    // another state of the table.
    std::optional<Update> asWhole(std::optional<Update> &&partial,
                                  const std::vector<ContactData *> &records, bool fitting) const;
    // Puts the update in place; false, changing nothing, when another update was
    // installed since this one was worked out.
    bool install(Update &&update);
    // Counts the updates installed.
    quint64 revision() const { return m_revision; }

    // Per list position.
    std::vector<Entry> entries;
    // The list positions in label order; equal labels keep their list order.
    std::vector<qsizetype> order;
    // Per list position, where its label stands in that order: labels that collate
    // equal share a rank, so ranks order as the collator does.
    std::vector<quint32> rank;

private:
    // A list position whose entry is to be made anew, and what it is made from.
    struct StaleEntry {
        size_t index = 0;
        bool named = false;
        QString phone;
        QString label;
    };

    static std::vector<StaleEntry> staleEntries(const ContactSortTable &table,
                                                const KeyedList<ContactData> &list,
                                                const RecordSeen &seen);
    static std::vector<StaleEntry> allEntries(const KeyedList<ContactData> &list,
                                              const RecordSeen &seen = {});
    static std::vector<FreshEntry> freshEntries(const std::vector<StaleEntry> &stale,
                                                const QCollator &like);
    void mergeOrder(Update &update, const QCollator &like) const;
    // Per place in order: whether its label collates equal to the one before.
    std::vector<bool> m_tied;
    // Counts the updates installed.
    quint64 m_revision = 0;
};
