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
    // A new address book makes every entry stale: the list is made once.
    if (table.entries.size() < count / 2)
        stale.reserve(count);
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

// The new entries for the stale positions, made with a collator of their own (this
// may run on another thread), in label order, equal labels in list order.
std::vector<ContactSortTable::FreshEntry>
ContactSortTable::freshEntries(const std::vector<StaleEntry> &stale, const QCollator &like)
{
    QCollator collator(like.locale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(like.numericMode());
    collator.setIgnorePunctuation(like.ignorePunctuation());
    std::vector<FreshEntry> fresh;
    fresh.reserve(stale.size());
    for (const StaleEntry &item : stale) {
        fresh.push_back(
            {item.index, Entry{item.name, item.phone,
                               ContactLabel{item.label, collator.sortKey(item.label)}}});
    }
    std::sort(fresh.begin(), fresh.end(), [](const FreshEntry &a, const FreshEntry &b) {
        const int c = a.entry.label.key->compare(*b.entry.label.key);
        return c < 0 || (c == 0 && a.index < b.index);
    });
    return fresh;
}

bool ContactSortTable::install(Update &&update)
{
    // Made against another state of the table (a rebuild ran while it was worked out).
    if (update.m_revision != m_revision)
        return false;
    ++m_revision;
    const size_t count = update.m_count;
    std::vector<bool> isFresh(count, false);
    std::vector<qsizetype> freshOrder;
    if (update.m_whole) {
        // The new table came made, its memory touched on the worker thread; only the
        // entries that stayed move over.
        freshOrder = std::move(update.m_freshOrder);
        for (const qsizetype i : freshOrder)
            isFresh[size_t(i)] = true;
        std::vector<Entry> &next = update.m_entries;
        for (size_t i = 0; i < count; ++i) {
            if (!isFresh[i])
                next[i] = std::move(entries[i]);
        }
        entries.swap(next);
    } else {
        // Room to grow, so that a contact added now and then does not move them all.
        if (count > entries.capacity())
            entries.reserve(count + count / 16 + 16);
        entries.resize(count);
        freshOrder.reserve(update.m_fresh.size());
        for (FreshEntry &item : update.m_fresh) {
            entries[item.index] = std::move(item.entry);
            isFresh[item.index] = true;
            freshOrder.push_back(qsizetype(item.index));
        }
    }
    // Label order, equal labels in list order. The entries that stayed keep their
    // places relative to each other, and the new ones come sorted, so one merge
    // gives the order without sorting the whole list again.
    order.erase(
        std::remove_if(order.begin(), order.end(),
                       [&](qsizetype i) { return size_t(i) >= count || isFresh[size_t(i)]; }),
        order.end());
    std::vector<qsizetype> merged(order.size() + freshOrder.size());
    std::merge(order.begin(), order.end(), freshOrder.begin(), freshOrder.end(), merged.begin(),
               [this](qsizetype a, qsizetype b) {
                   const int c =
                       entries[size_t(a)].label.key->compare(*entries[size_t(b)].label.key);
                   return c < 0 || (c == 0 && a < b);
               });
    order = std::move(merged);
    return true;
}

std::optional<ContactSortTable::Update>
ContactSortTable::updated(const KeyedList<ContactData> &list, const QCollator &collator,
                          bool mayWait, bool &waited, const RecordSeen &seen) const
{
    std::vector<StaleEntry> stale = staleEntries(*this, list, seen);
    const auto count = size_t(list.size());
    if (stale.empty() && entries.size() == count)
        return std::nullopt;
    Update update;
    update.m_revision = m_revision;
    update.m_count = count;
    const bool many = stale.size() >= BackgroundEntries;
    if (!mayWait || (!many && count < BackgroundEntries)) {
        update.m_fresh = freshEntries(stale, collator);
        return update;
    }
    waited = true;
    if (!many) {
        // In a big book even a few new entries are made on the worker thread: the
        // check above and the rebuild after it then fall into different turns of
        // the event loop.
        update.m_fresh = RunInBackground([stale = std::move(stale), like = QCollator(collator)] {
            return freshEntries(stale, like);
        });
        return update;
    }
    // A whole new address book: sort keys for every contact take a good while. The
    // new table is laid out there too, each new entry at its list position.
    update.m_whole = true;
    RunInBackground([&update, count, stale = std::move(stale), like = QCollator(collator)] {
        std::vector<FreshEntry> fresh = freshEntries(stale, like);
        // Room to grow, as in install().
        update.m_entries.reserve(count + count / 16 + 16);
        update.m_entries.resize(count);
        update.m_freshOrder.reserve(fresh.size());
        for (FreshEntry &item : fresh) {
            update.m_entries[item.index] = std::move(item.entry);
            update.m_freshOrder.push_back(qsizetype(item.index));
        }
        return true;
    });
    return update;
}
