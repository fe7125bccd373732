#include "addressbook/contactsorttable.h"

#include "addressbook/addressbooklookup.h"
#include "addressbook/recordprefetch.h"
#include "core/backgroundwork.h"

#include <algorithm>
#include <numeric>
#include <utility>

QString ContactSortTable::labelOf(const ContactData &record)
{
    return record.isGroup ? record.name : ContactCaption(record);
}

// The entries of the table that no longer fit their record, with copies of what
// a new entry is made from, so that the work can go to another thread.
std::vector<ContactSortTable::StaleEntry>
ContactSortTable::staleEntries(const ContactSortTable &table, const KeyedList<ContactData> &list,
                               const RecordSeen &seen)
{
    // Most texts are the very ones the entry copied: telling that needs no look at
    // the characters, which lie all over the heap.
    const auto same = [](const QString &a, const QString &b) {
        return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
    };
    std::vector<StaleEntry> stale;
    const auto count = size_t(list.size());
    for (size_t i = 0; i < count; ++i) {
        if (const size_t ahead = i + RecordPrefetch::Distance; ahead < count)
            RecordPrefetch::record(list.recordAt(qsizetype(ahead)));
        const ContactData &record = *list.recordAt(qsizetype(i));
        if (seen)
            seen(i, record);
        // A named record's label is its name: no need to make it for the check.
        const bool labelIsName = record.isGroup || !record.name.isEmpty();
        if (i < table.entries.size()) {
            const Entry &entry = table.entries[i];
            if (entry.label.key && same(entry.name, record.name) &&
                same(entry.phone, record.phone) &&
                (labelIsName ? same(entry.label.text, record.name)
                             : entry.label.text == labelOf(record))) {
                continue;
            }
        }
        stale.push_back(StaleEntry{i, record.name, record.phone, labelOf(record)});
    }
    return stale;
}

// A new table: the entries that still fit taken over, the stale ones made anew with
// a collator of its own (this may run on another thread), the order worked out again.
ContactSortTable ContactSortTable::remade(ContactSortTable table, size_t count,
                                          const std::vector<StaleEntry> &stale,
                                          const QCollator &like)
{
    QCollator collator(like.locale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(like.numericMode());
    collator.setIgnorePunctuation(like.ignorePunctuation());
    table.entries.resize(count);
    for (const StaleEntry &item : stale) {
        Entry &entry = table.entries[item.index];
        entry.name = item.name;
        entry.phone = item.phone;
        entry.lowerName = item.name.toLower();
        entry.label.key = collator.sortKey(item.label);
        entry.label.text = item.label;
    }
    // Equal labels keep their list order.
    table.order.resize(count);
    std::iota(table.order.begin(), table.order.end(), qsizetype(0));
    std::stable_sort(table.order.begin(), table.order.end(), [&](qsizetype a, qsizetype b) {
        return table.entries[size_t(a)].label.key->compare(*table.entries[size_t(b)].label.key) < 0;
    });
    return table;
}

std::optional<ContactSortTable> ContactSortTable::updated(const KeyedList<ContactData> &list,
                                                          const QCollator &collator, bool mayWait,
                                                          bool &waited,
                                                          const RecordSeen &seen) const
{
    std::vector<StaleEntry> stale = staleEntries(*this, list, seen);
    const auto count = size_t(list.size());
    if (stale.empty() && entries.size() == count)
        return std::nullopt;
    if (!mayWait || stale.size() < BackgroundEntries)
        return remade(*this, count, stale, collator);
    // A whole new address book: sort keys for every contact take a good while.
    waited = true;
    return RunInBackground(
        [table = *this, count, stale = std::move(stale), like = QCollator(collator)]() mutable {
            return remade(std::move(table), count, stale, like);
        });
}
