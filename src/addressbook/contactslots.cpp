#include "addressbook/contactslots.h"

#include "addressbook/parallelwalk.h"
#include "addressbook/recordprefetch.h"

#include <QHash>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// From this many contacts on, a layout copies the labels on a second thread.
constexpr size_t ParallelLabels = 20000;

// The texts of a sort entry a layout comes to next.
void prefetchTexts(const ContactSortTable::Entry &entry)
{
    RecordPrefetch::address(entry.label.text.constData());
    RecordPrefetch::address(entry.phone.constData());
}

// How long an entry's name is in lower case.
size_t lowerLength(const ContactSortTable::Entry &entry)
{
    const QStringView name = entry.name();
    return size_t(entry.lowersInPlace ? name.size() : name.toString().toLower().size());
}

// Writes an entry's name in lower case, lowerLength() units, and returns where it
// ended. The search texts are made this way rather than kept lowered beside every
// name: at 100,000 contacts those copies cost megabytes.
char16_t *writeLower(const ContactSortTable::Entry &entry, char16_t *at)
{
    const QStringView name = entry.name();
    if (!entry.lowersInPlace) {
        const QString lower = name.toString().toLower();
        return std::copy_n(lower.utf16(), lower.size(), at);
    }
    for (const QChar c : name) {
        const char16_t unit = c.unicode();
        if (unit < 0x80)
            *at++ = unit >= u'A' && unit <= u'Z' ? char16_t(unit | 0x20) : unit;
        else
            *at++ = c.toLower().unicode();
    }
    return at;
}

// Whether needle occurs in haystack, code unit for code unit: names are short, and
// a plain loop beats the general search on them.
bool occursIn(QStringView haystack, QStringView needle)
{
    const qsizetype last = haystack.size() - needle.size();
    if (last < 0)
        return false;
    if (needle.isEmpty())
        return true;
    const char16_t first = needle.front().unicode();
    const char16_t *hay = haystack.utf16();
    const char16_t *rest = needle.utf16();
    const qsizetype length = needle.size();
    for (qsizetype i = 0; i <= last; ++i) {
        if (hay[i] != first)
            continue;
        qsizetype j = 1;
        while (j < length && hay[i + j] == rest[j])
            ++j;
        if (j == length)
            return true;
    }
    return false;
}

// Whether the filter occurs in "+" followed by the phone, without building that text:
// either inside the phone, or at the "+" with the rest of the filter opening the phone.
bool phoneMatches(QStringView phone, QStringView filter)
{
    if (occursIn(phone, filter))
        return true;
    return filter.startsWith(u'+') && phone.startsWith(filter.mid(1));
}

} // namespace

void ContactSlots::invalidate()
{
    m_valid = false;
    m_scanned = false;
}

void ContactSlots::beginScan(size_t listSize)
{
    m_scanned = m_valid && m_placed.size() == listSize;
}

// One step of a scan: false when the record is not the one its slot was made from.
// Writes only the position's own slot, so that stretches of a walk may run at once.
bool ContactSlots::note(size_t position, const ContactData &record)
{
    if (!m_scanned)
        return false;
    const Placed &placed = m_placed[position];
    if (placed.record != &record || placed.parentId != record.parentId)
        return false;
    m_state[position] =
        quint8((record.nodeFlags & TickBits) | (record.hasUnread ? UnreadState : 0));
    return true;
}

void ContactSlots::refresh(const KeyedList<ContactData> &contacts, const ContactSortTable &table)
{
    if (!m_valid || !(std::exchange(m_scanned, false) || scan(contacts))) {
        layout(contacts, table);
        scan(contacts);
    }
}

// Reads what may change on a record at any time into the slots' state, in list
// order, which is the records' order in memory; a big list in stretches on a few
// threads. False when a record or its group is no longer what the slots were made
// from.
bool ContactSlots::scan(const KeyedList<ContactData> &contacts)
{
    const auto count = size_t(contacts.size());
    m_scanned = count == m_placed.size();
    if (!m_scanned)
        return false;
    std::atomic<bool> fits = true;
    ParallelWalk::run(count, [&](size_t, size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            if (const size_t ahead = i + RecordPrefetch::Distance; ahead < end)
                RecordPrefetch::record(contacts.recordAt(qsizetype(ahead)));
            if (!note(i, *contacts.recordAt(qsizetype(i)))) {
                fits = false;
                return;
            }
            if ((i & 4095) == 0 && !fits.load(std::memory_order_relaxed))
                return;
        }
    });
    m_scanned = false;
    return fits;
}

// Lays the contacts out by group, each group's in label order (the sort table's
// order, kept by dealing the contacts out in it). Everything per position is read in
// list order, the order the entries, the records and their texts lie in memory, and
// written to its slot: reading all over memory costs more than writing there.
void ContactSlots::layout(const KeyedList<ContactData> &contacts, const ContactSortTable &table)
{
    const size_t count = table.order.size();
    std::vector<ContactData *> records(count);
    std::vector<qint32> parents(count);
    for (size_t i = 0; i < count; ++i) {
        if (const size_t ahead = i + RecordPrefetch::Distance; ahead < count)
            RecordPrefetch::record(contacts.recordAt(qsizetype(ahead)));
        records[i] = contacts.recordAt(qsizetype(i));
        parents[i] = records[i]->parentId;
    }
    layoutFrom(records, parents, table.entries, table.order);
}

void ContactSlots::layoutFrom(const std::vector<ContactData *> &records,
                              const std::vector<qint32> &parents,
                              const std::vector<ContactSortTable::Entry> &entries,
                              const std::vector<qsizetype> &order)
{
    const size_t count = order.size();
    // Each position's group as a small number, in the order first met.
    const std::vector<qint32> &parentOf = parents;
    std::vector<quint32> groupOf(count);
    QHash<qint32, quint32> numberOf;
    std::vector<qint32> groupIds;
    for (size_t i = 0; i < count; ++i) {
        const qint32 parentId = parentOf[i];
        auto number = numberOf.constFind(parentId);
        if (number == numberOf.cend()) {
            number = numberOf.insert(parentId, quint32(groupIds.size()));
            groupIds.push_back(parentId);
        }
        groupOf[i] = *number;
    }
    // The groups renumbered in ascending id order, and where each one's slots begin.
    std::vector<quint32> byId(groupIds.size());
    std::iota(byId.begin(), byId.end(), quint32(0));
    std::sort(byId.begin(), byId.end(),
              [&groupIds](quint32 a, quint32 b) { return groupIds[a] < groupIds[b]; });
    std::vector<quint32> renumbered(groupIds.size());
    for (size_t n = 0; n < byId.size(); ++n)
        renumbered[byId[n]] = quint32(n);
    std::vector<quint32> next(groupIds.size() + 1, 0);
    for (quint32 &group : groupOf) {
        group = renumbered[group];
        ++next[group + 1];
    }
    std::partial_sum(next.begin(), next.end(), next.begin());
    m_runs.clear();
    for (size_t n = 0; n < byId.size(); ++n)
        m_runs.push_back(Run{groupIds[byId[n]], next[n], next[n + 1]});
    // Dealt out in label order, each group's contacts keep it.
    m_positions.resize(count);
    for (size_t rank = 0; rank < count; ++rank) {
        const auto position = quint32(order[rank]);
        m_positions[next[groupOf[position]]++] = position;
    }
    // The labels are copies made in slot order, so that they lie in it: a view reads
    // them one row after another. A big book's are made on a second thread while
    // this one does the rest; both only read the table.
    std::vector<ContactLabel> labels;
    const auto copyLabels = [&labels, &entries, this, count] {
        labels.reserve(count);
        for (size_t k = 0; k < count; ++k) {
            if (const size_t ahead = k + 2 * RecordPrefetch::Distance; ahead < count)
                RecordPrefetch::address(&entries[m_positions[ahead]].label.text);
            if (const size_t ahead = k + RecordPrefetch::Distance; ahead < count)
                RecordPrefetch::address(entries[m_positions[ahead]].label.text.constData());
            const QString &text = entries[m_positions[k]].label.text;
            labels.push_back(ContactLabel{QString(text.constData(), text.size())});
        }
    };
    std::thread copier;
    if (count >= ParallelLabels) {
        // The old labels go on that thread too; nothing points at them any more.
        try {
            copier = std::thread([copyLabels, old = std::move(m_labels)]() mutable {
                old = {};
                copyLabels();
            });
        } catch (const std::system_error &) {
            // No thread to be had: all of it here.
        }
    }

    std::vector<quint32> slotOf(count);
    for (size_t k = 0; k < count; ++k)
        slotOf[m_positions[k]] = quint32(k);

    m_records.resize(count);
    m_placed.resize(count);
    m_texts.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const quint32 k = slotOf[i];
        const ContactSortTable::Entry &entry = entries[i];
        ContactData *record = records[i];
        m_records[k] = record;
        m_placed[i] = Placed{record, parentOf[i], k};
        m_texts[k] = SearchText{0, quint32(lowerLength(entry)), quint32(entry.phone.size())};
    }
    // The texts lie in slot order, so that a search walks them forwards.
    size_t textLength = 0;
    for (SearchText &text : m_texts) {
        text.start = quint32(textLength);
        textLength += text.nameLength + text.phoneLength;
    }
    m_searchText.clear();
    m_searchText.shrink_to_fit();
    m_searchText.resize(textLength);
    for (size_t i = 0; i < count; ++i) {
        if (const size_t ahead = i + RecordPrefetch::Distance; ahead < count)
            prefetchTexts(entries[ahead]);
        const ContactSortTable::Entry &entry = entries[i];
        char16_t *at = m_searchText.data() + m_texts[slotOf[i]].start;
        at = writeLower(entry, at);
        std::copy_n(entry.phone.utf16(), entry.phone.size(), at);
    }
    if (copier.joinable())
        copier.join();
    else
        copyLabels();
    m_labels = std::move(labels);
    m_entries = entries.data();
    m_entryCount = entries.size();
    m_state.assign(count, 0);
    m_valid = true;
    m_matchesValid = false;
}

bool ContactSlots::slotMatches(quint32 slot, QStringView filter) const
{
    const SearchText &s = m_texts[slot];
    const char16_t *text = m_searchText.data() + s.start;
    return occursIn(QStringView(text, s.nameLength), filter) ||
           phoneMatches(QStringView(text + s.nameLength, s.phoneLength), filter);
}

// A filter that holds the previous one can only match fewer contacts: it looks only
// at the previous matches.
void ContactSlots::match(const QString &filter)
{
    const auto count = quint32(m_records.size());
    std::vector<quint32> &matched = m_matchScratch;
    matched.clear();
    if (filter.isEmpty()) {
        matched.resize(count);
        std::iota(matched.begin(), matched.end(), quint32(0));
    } else if (m_matchesValid && filter.contains(m_matchFilter)) {
        for (const quint32 slot : m_matches) {
            if (slotMatches(slot, filter))
                matched.push_back(slot);
        }
    } else {
        for (quint32 slot = 0; slot < count; ++slot) {
            if (slotMatches(slot, filter))
                matched.push_back(slot);
        }
    }
    m_matches.swap(matched);
    m_matchFilter = filter;
    m_matchesValid = true;
}

// A slot's label lies in m_labels at the slot's place.
std::optional<size_t> ContactSlots::positionOf(const ContactLabel *label) const
{
    const std::less<const ContactLabel *> before;
    if (!m_valid || m_labels.empty() || before(label, m_labels.data()) ||
        !before(label, m_labels.data() + m_labels.size())) {
        return std::nullopt;
    }
    return m_positions[size_t(label - m_labels.data())];
}

std::optional<quint8> ContactSlots::stateOf(const ContactLabel *label) const
{
    const std::optional<size_t> position = positionOf(label);
    if (!position)
        return std::nullopt;
    return m_state[*position];
}

bool ContactSlots::setState(const ContactLabel *label, const ContactData &record)
{
    // A slot's label and record are its position's: no look at the position's record
    // (a read all over memory) is needed.
    const std::optional<size_t> position = positionOf(label);
    if (!position)
        return false;
    m_state[*position] =
        quint8((record.nodeFlags & TickBits) | (record.hasUnread ? UnreadState : 0));
    return true;
}

std::optional<quint32> ContactSlots::rankOf(const ContactLabel *label,
                                            const ContactSortTable &table) const
{
    const std::optional<size_t> position = positionOf(label);
    if (!position || *position >= table.rank.size())
        return std::nullopt;
    return table.rank[*position];
}
