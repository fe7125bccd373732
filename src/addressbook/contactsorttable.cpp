#include "addressbook/contactsorttable.h"

#include "addressbook/addressbooklookup.h"
#include "addressbook/collationkeys.h"
#include "addressbook/parallelwalk.h"
#include "addressbook/recordprefetch.h"
#include "core/backgroundwork.h"

#include <QCollatorSortKey>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <utility>

namespace {

// Orders as like does, ignoring case.
QCollator sortingCollator(const QCollator &like)
{
    QCollator collator(like.locale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(like.numericMode());
    collator.setIgnorePunctuation(like.ignorePunctuation());
    return collator;
}

// The record at position i of a walk that ends at end, told to seen; the records
// further on are asked for early.
const ContactData &recordOnWalk(const KeyedList<ContactData> &list, size_t i, size_t end,
                                const ContactSortTable::RecordSeen &seen)
{
    if (const size_t ahead = i + RecordPrefetch::Distance; ahead < end)
        RecordPrefetch::record(list.recordAt(qsizetype(ahead)));
    const ContactData &record = *list.recordAt(qsizetype(i));
    if (seen)
        seen(i, record);
    return record;
}

} // namespace

QString ContactSortTable::labelOf(const ContactData &record)
{
    return record.isGroup ? record.name : ContactCaption(record);
}

// The entries of the table that no longer fit their record, with copies of what
// a new entry is made from, so that the work can go to another thread. A big list is
// walked by a few threads at once (see ParallelWalk), each with its own stretch.
std::vector<ContactSortTable::StaleEntry>
ContactSortTable::staleEntries(const ContactSortTable &table, const KeyedList<ContactData> &list,
                               const RecordSeen &seen)
{
    // Most texts are the very ones the entry copied: telling that needs no look at
    // the characters, which lie all over the heap.
    const auto same = [](const QString &a, const QString &b) {
        return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
    };
    const auto count = size_t(list.size());
    // A new address book makes every entry stale: each is made at its place.
    if (table.entries.size() < count / 2)
        return allEntries(list, seen);
    std::vector<std::vector<StaleEntry>> parts(ParallelWalk::stretches(count));
    ParallelWalk::run(count, [&](size_t part, size_t begin, size_t end) {
        std::vector<StaleEntry> &stale = parts[part];
        for (size_t i = begin; i < end; ++i) {
            const ContactData &record = recordOnWalk(list, i, end, seen);
            // A named record's label is its name: no need to make it for the check.
            const bool labelIsName = record.isGroup || !record.name.isEmpty();
            if (i < table.entries.size()) {
                const Entry &entry = table.entries[i];
                if (entry.named == labelIsName && same(entry.phone, record.phone) &&
                    (labelIsName ? same(entry.label.text, record.name)
                                 : entry.label.text == labelOf(record))) {
                    continue;
                }
            }
            stale.push_back(StaleEntry{i, labelIsName, record.phone, labelOf(record)});
        }
    });
    if (parts.size() == 1)
        return std::move(parts.front());
    size_t total = 0;
    for (const std::vector<StaleEntry> &part : parts)
        total += part.size();
    std::vector<StaleEntry> stale;
    stale.reserve(total);
    for (std::vector<StaleEntry> &part : parts)
        std::move(part.begin(), part.end(), std::back_inserter(stale));
    return stale;
}

// Every list position as stale, for a table made anew.
std::vector<ContactSortTable::StaleEntry>
ContactSortTable::allEntries(const KeyedList<ContactData> &list, const RecordSeen &seen)
{
    const auto count = size_t(list.size());
    std::vector<StaleEntry> all(count);
    ParallelWalk::run(count, [&](size_t, size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            const ContactData &record = recordOnWalk(list, i, end, seen);
            const bool labelIsName = record.isGroup || !record.name.isEmpty();
            all[i] = StaleEntry{i, labelIsName, record.phone, labelOf(record)};
        }
    });
    return all;
}

// The new entries for the stale positions, made with a collator of their own (this
// may run on another thread), in label order, equal labels in list order.
bool ContactSortTable::LowersInPlace(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() == 0x130 || c.isSurrogate())
            return false;
    }
    return true;
}

std::vector<ContactSortTable::FreshEntry>
ContactSortTable::freshEntries(const std::vector<StaleEntry> &stale, const QCollator &like)
{
    // The stale entries come in list order, so equal labels keep it by their places.
    std::vector<size_t> byLabel;
    std::vector<bool> tied(stale.size(), false);
    // A few new entries (a contact added, a reply's contact moved up) are sorted with
    // the collator's own keys: setting up a collator of the library's costs more.
    std::optional<CollationKeys> block;
    if (stale.size() >= BlockKeyEntries)
        block.emplace(like);
    if (block && block->isValid()) {
        // Keys in one block, sorted without a look at the heap.
        block->reserve(stale.size(), stale.size() * 24);
        for (const StaleEntry &item : stale)
            block->add(item.label);
        byLabel = block->sortedOrder();
        for (size_t k = 1; k < byLabel.size(); ++k)
            tied[k] = block->compare(byLabel[k], byLabel[k - 1]) == 0;
    } else {
        const QCollator collator = sortingCollator(like);
        std::vector<QCollatorSortKey> keys;
        keys.reserve(stale.size());
        for (const StaleEntry &item : stale)
            keys.push_back(collator.sortKey(item.label));
        byLabel.resize(stale.size());
        std::iota(byLabel.begin(), byLabel.end(), size_t(0));
        std::sort(byLabel.begin(), byLabel.end(), [&keys](size_t a, size_t b) {
            const int c = keys[a].compare(keys[b]);
            return c < 0 || (c == 0 && a < b);
        });
        for (size_t k = 1; k < byLabel.size(); ++k)
            tied[k] = keys[byLabel[k]].compare(keys[byLabel[k - 1]]) == 0;
    }
    std::vector<FreshEntry> fresh;
    fresh.reserve(stale.size());
    for (size_t k = 0; k < byLabel.size(); ++k) {
        const StaleEntry &item = stale[byLabel[k]];
        fresh.push_back({item.index,
                         Entry{item.phone, ContactLabel{item.label}, item.named,
                               !item.named || LowersInPlace(item.label)},
                         tied[k]});
    }
    return fresh;
}

// The order once the update's fresh entries (in label order) are in: the entries
// that stay keep their places relative to each other, and each fresh one goes where
// a search among them puts it. Ties are taken over where neighbours stay neighbours
// and asked of the collator where they are new.
void ContactSortTable::mergeOrder(Update &update, const QCollator &like) const
{
    const std::vector<FreshEntry> &fresh = update.m_fresh;
    const size_t count = update.m_count;
    std::vector<bool> isFresh(count, false);
    for (const FreshEntry &item : fresh)
        isFresh[item.index] = true;
    // The places in the present order of the entries that stay.
    std::vector<size_t> kept;
    kept.reserve(order.size());
    for (size_t r = 0; r < order.size(); ++r) {
        const auto i = size_t(order[r]);
        if (i < count && !isFresh[i])
            kept.push_back(r);
    }
    const QCollator collator = sortingCollator(like);
    std::vector<qsizetype> &merged = update.m_order;
    std::vector<bool> &tied = update.m_tied;
    merged.reserve(kept.size() + fresh.size());
    tied.reserve(kept.size() + fresh.size());
    const QString *previous = nullptr;   // the label put in last
    size_t previousPlace = order.size(); // its place in the present order, if it stays
    const auto putKept = [&](size_t r) {
        const QString &label = entries[size_t(order[r])].label.text;
        if (!previous)
            tied.push_back(false);
        else if (previousPlace + 1 == r)
            tied.push_back(m_tied[r]);
        else
            tied.push_back(collator.compare(*previous, label) == 0);
        merged.push_back(order[r]);
        previous = &label;
        previousPlace = r;
    };
    const auto comesBefore = [this, &collator](size_t r, const FreshEntry &item) {
        const auto stays = size_t(order[r]);
        const int c = collator.compare(entries[stays].label.text, item.entry.label.text);
        return c < 0 || (c == 0 && stays < item.index);
    };
    auto from = kept.cbegin();
    for (const FreshEntry &item : fresh) {
        for (const auto at = std::lower_bound(from, kept.cend(), item, comesBefore); from != at;
             ++from) {
            putKept(*from);
        }
        tied.push_back(previous && collator.compare(*previous, item.entry.label.text) == 0);
        merged.push_back(qsizetype(item.index));
        previous = &item.entry.label.text;
        previousPlace = order.size();
    }
    for (; from != kept.cend(); ++from)
        putKept(*from);
}

std::optional<ContactSortTable::Update>
ContactSortTable::asWhole(std::optional<Update> &&partial,
                          const std::vector<ContactData *> &records, bool fitting) const
{
    const bool checked = !fitting;
    if (partial && (partial->m_whole || partial->m_revision != m_revision))
        return std::nullopt;
    Update update;
    update.m_revision = m_revision;
    update.m_count = partial ? partial->m_count : entries.size();
    update.m_whole = true;
    const size_t count = update.m_count;
    if (records.size() != count || (partial ? partial->m_order.size() : order.size()) != count)
        return std::nullopt;
    update.m_entries.reserve(count + count / 16 + 16);
    update.m_entries.resize(count);
    // Copying a text counts a reference in its block, which lies all over the heap.
    const size_t kept = std::min(count, entries.size());
    ParallelWalk::run(kept, [&](size_t, size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            if (const size_t ahead = i + RecordPrefetch::Distance; ahead < end)
                RecordPrefetch::record(records[ahead]);
            const Entry &from = entries[i];
            Entry &to = update.m_entries[i];
            const ContactData &record = *records[i];
            // Without a wait since the check, a position it found fitting still does.
            // Each text is taken once: a copy counts a reference in a block that lies
            // all over the heap.
            to.named = from.named;
            to.lowersInPlace = from.lowersInPlace;
            to.phone = !checked || from.phone == record.phone ? record.phone : from.phone;
            to.label.text = from.named && (!checked || from.label.text == record.name)
                                ? record.name
                                : from.label.text;
        }
    });
    if (partial) {
        for (FreshEntry &item : partial->m_fresh)
            update.m_entries[item.index] = std::move(item.entry);
        update.m_order = std::move(partial->m_order);
        update.m_tied = std::move(partial->m_tied);
    } else {
        update.m_order = order;
        update.m_tied = m_tied;
    }
    return update;
}

bool ContactSortTable::install(Update &&update)
{
    // Made against another state of the table (a rebuild ran while it was worked out).
    if (update.m_revision != m_revision)
        return false;
    ++m_revision;
    const size_t count = update.m_count;
    if (update.m_whole) {
        // The new table came made, its memory touched on the worker thread.
        entries.swap(update.m_entries);
    } else {
        // Room to grow, so that a contact added now and then does not move them all.
        if (count > entries.capacity())
            entries.reserve(count + count / 16 + 16);
        entries.resize(count);
        for (FreshEntry &item : update.m_fresh)
            entries[item.index] = std::move(item.entry);
    }
    order = std::move(update.m_order);
    m_tied = std::move(update.m_tied);
    rank.resize(count);
    quint32 next = 0;
    for (size_t r = 0; r < order.size(); ++r) {
        if (r > 0 && !m_tied[r])
            ++next;
        rank[size_t(order[r])] = next;
    }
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
    update.m_whole = stale.size() > PlacedEntries || stale.size() * 4 > count;
    if (update.m_whole && stale.size() < count)
        stale = allEntries(list);
    const bool inPlace = !mayWait || count < BackgroundEntries;
    if (!update.m_whole) {
        // A few new entries take a moment here; the caller of a big book lays its
        // slots out on a worker thread afterwards, which is where the time goes.
        update.m_fresh = freshEntries(stale, collator);
        mergeOrder(update, collator);
        return update;
    }
    // A new address book (or much of one): sort keys for every contact take a good
    // while. The new table is laid out there too, each entry at its list position.
    const auto makeWhole = [&update, count, &stale, like = QCollator(collator)] {
        std::vector<FreshEntry> fresh = freshEntries(stale, like);
        // Let go here rather than on the calling thread: a text each to release.
        stale = {};
        // Room to grow, as in install().
        update.m_entries.reserve(count + count / 16 + 16);
        update.m_entries.resize(count);
        update.m_order.reserve(fresh.size());
        update.m_tied.reserve(fresh.size());
        for (FreshEntry &item : fresh) {
            update.m_entries[item.index] = std::move(item.entry);
            update.m_order.push_back(qsizetype(item.index));
            update.m_tied.push_back(item.tied);
        }
        return true;
    };
    if (inPlace) {
        makeWhole();
    } else {
        waited = true;
        RunInBackground(makeWhole);
    }
    return update;
}
