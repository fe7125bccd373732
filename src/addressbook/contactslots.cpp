#include "addressbook/contactslots.h"

#include "addressbook/recordprefetch.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// The sort entries and their texts, which a layout visits in label order.
void prefetchEntry(const ContactSortTable::Entry *entry, const void *listEntry)
{
    RecordPrefetch::address(entry);
    RecordPrefetch::address(reinterpret_cast<const char *>(entry) +
                            sizeof(ContactSortTable::Entry) - 1);
    RecordPrefetch::address(listEntry);
}

void prefetchTexts(const ContactSortTable::Entry &entry)
{
    RecordPrefetch::address(entry.label.text.constData());
    RecordPrefetch::address(entry.lowerName.constData());
    RecordPrefetch::address(entry.phone.constData());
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

// One step of a scan: ends it when the record is not the one its slot was made from.
void ContactSlots::note(size_t position, const ContactData &record)
{
    if (!m_scanned)
        return;
    const Placed &placed = m_placed[position];
    if (placed.record != &record || placed.parentId != record.parentId) {
        m_scanned = false;
        return;
    }
    m_state[placed.slot] =
        quint8((record.nodeFlags & TickBits) | (record.hasUnread ? UnreadState : 0));
}

void ContactSlots::refresh(const KeyedList<ContactData> &contacts, const ContactSortTable &table)
{
    if (!m_valid || !(std::exchange(m_scanned, false) || scan(contacts))) {
        layout(contacts, table);
        scan(contacts);
    }
}

// Reads what may change on a record at any time into the slots' state, in list
// order, which is the records' order in memory. False when a record or its group
// is no longer what the slots were made from.
bool ContactSlots::scan(const KeyedList<ContactData> &contacts)
{
    const auto count = size_t(contacts.size());
    m_scanned = count == m_placed.size();
    for (size_t i = 0; i < count && m_scanned; ++i)
        note(i, *contacts.recordAt(qsizetype(i)));
    return std::exchange(m_scanned, false);
}

// Lays the contacts out by group, each group's in label order (the sort table's
// order, kept by a stable sort), with fresh copies of the labels and search texts.
void ContactSlots::layout(const KeyedList<ContactData> &contacts, const ContactSortTable &table)
{
    const size_t count = table.order.size();
    // The groups read in list order, the records' order in memory.
    std::vector<qint32> parentOf(count);
    for (size_t i = 0; i < count; ++i) {
        if (const size_t ahead = i + RecordPrefetch::Distance; ahead < count)
            RecordPrefetch::record(contacts.recordAt(qsizetype(ahead)));
        parentOf[i] = contacts.recordAt(qsizetype(i))->parentId;
    }
    // A group and a place in label order make one number; sorted, those keep each
    // group's contacts in label order.
    std::vector<quint64> byGroup;
    byGroup.reserve(count);
    for (size_t rank = 0; rank < count; ++rank) {
        const quint32 group = quint32(parentOf[size_t(table.order[rank])]) ^ 0x80000000u;
        byGroup.push_back(quint64(group) << 32 | rank);
    }
    std::sort(byGroup.begin(), byGroup.end());
    const auto positionAt = [&](size_t k) {
        return size_t(table.order[size_t(byGroup[k] & 0xffffffffu)]);
    };

    m_records.clear();
    m_records.reserve(count);
    m_positions.clear();
    m_positions.reserve(count);
    m_placed.assign(count, Placed{});
    m_runs.clear();
    m_texts.clear();
    m_texts.reserve(count);
    // Sized once: grown step by step, the texts of a big book would be copied over
    // and over and held twice at the end.
    size_t textLength = 0;
    for (const ContactSortTable::Entry &entry : table.entries)
        textLength += size_t(entry.lowerName.size() + entry.phone.size());
    m_searchText.clear();
    m_searchText.shrink_to_fit();
    m_searchText.reserve(textLength);
    for (size_t k = 0; k < count; ++k) {
        // The entries come in no order of memory: ask for them, then for their texts,
        // some steps ahead.
        if (const size_t ahead = k + 2 * RecordPrefetch::Distance; ahead < count) {
            const size_t position = positionAt(ahead);
            prefetchEntry(&table.entries[position], &contacts.at(qsizetype(position)));
        }
        if (const size_t ahead = k + RecordPrefetch::Distance; ahead < count)
            prefetchTexts(table.entries[positionAt(ahead)]);
        const size_t i = positionAt(k);
        const qint32 parentId = parentOf[i];
        const ContactSortTable::Entry &entry = table.entries[i];
        ContactData *record = contacts.recordAt(qsizetype(i));
        m_positions.push_back(quint32(i));
        m_records.push_back(record);
        m_texts.push_back(SearchText{quint32(m_searchText.size()), quint32(entry.lowerName.size()),
                                     quint32(entry.phone.size())});
        m_searchText.insert(m_searchText.end(), entry.lowerName.utf16(),
                            entry.lowerName.utf16() + entry.lowerName.size());
        m_searchText.insert(m_searchText.end(), entry.phone.utf16(),
                            entry.phone.utf16() + entry.phone.size());
        m_placed[i] = Placed{record, parentId, quint32(k)};
        if (m_runs.empty() || m_runs.back().parentId != parentId)
            m_runs.push_back(Run{parentId, quint32(k), quint32(k)});
        m_runs.back().end = quint32(k + 1);
    }
    m_table = &table;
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

const QCollatorSortKey *ContactSlots::keyOf(const ContactLabel *label)
{
    return label->key ? &*label->key : nullptr;
}
