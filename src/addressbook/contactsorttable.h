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
#include <vector>

// A label as siblings are ordered by it: the text and its collation key.
struct ContactLabel {
    QString text;
    std::optional<QCollatorSortKey> key;
};

class ContactSortTable
{
public:
    struct Entry {
        QString name;
        QString phone; // what the filter looks at besides the name
        QString lowerName;
        ContactLabel label;
    };

    // Called with each list position and its record as the check comes by.
    using RecordSeen = std::function<void(size_t, const ContactData &)>;

    // More stale entries than this are made on a worker thread.
    static constexpr size_t BackgroundEntries = 5000;

    // What a node shows: a group's name, a contact's caption.
    static QString labelOf(const ContactData &record);

    // The table made to fit the list, or none when it fits already. Keys are made
    // like collator's, ignoring case. With mayWait a big change is worked out on a
    // worker thread while events go on (waited is set then).
    std::optional<ContactSortTable> updated(const KeyedList<ContactData> &list,
                                            const QCollator &collator, bool mayWait, bool &waited,
                                            const RecordSeen &seen = {}) const;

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
    static ContactSortTable remade(ContactSortTable table, size_t count,
                                   const std::vector<StaleEntry> &stale, const QCollator &like);
};
