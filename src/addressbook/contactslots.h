#pragma once
// The contacts as the contact tree lays them out (slots): by group, then in label
// order, with labels, records and search texts each in an array of that order, so
// that building and reading the tree walk memory forwards. Made again when the sort
// table or a contact's group changed; between rebuilds only the records' ticks and
// unread marks are read again, and the search filter picks its slots from them.

#include "addressbook/contactsorttable.h"
#include "core/contactdata.h"
#include "core/keyedlist.h"

#include <QString>

#include <optional>
#include <vector>

class ContactSlots
{
public:
    // A slot's state: its record's tick bits, and UnreadState.
    static constexpr qint32 TickBits = ContactData::CheckedFlag | ContactData::PartlyCheckedFlag;
    static constexpr quint8 UnreadState = 1;
    static_assert((TickBits & UnreadState) == 0);

    // Slots [begin, end) share a group.
    struct Run {
        qint32 parentId = 0;
        quint32 begin = 0;
        quint32 end = 0;
    };

    // The slots must be made again (the sort table changed).
    void invalidate();

    // A scan of the records may ride along a walk over the list made anyway: begin
    // it with the list's size, note every record, and the next refresh takes its
    // result. note() may be called from several threads at once for different
    // positions; it returns false when the record is not the one its slot was made
    // from, and then dropScan() must follow. dropScan forgets the scan (the list may
    // have changed).
    void beginScan(size_t listSize);
    bool note(size_t position, const ContactData &record);
    void dropScan() { m_scanned = false; }
    // The caller knows that the list is as the slots last found it and that every
    // change of a state since came through setState: the next refresh takes the
    // slots as they are. False when they do not fit a list of this size.
    bool trust(size_t listSize)
    {
        m_scanned = m_valid && m_placed.size() == listSize;
        return m_scanned;
    }
    // Whether the scan that rode along found every record where the slots have it.
    bool scanned() const { return m_scanned; }

    // Makes sure the slots fit the list and hold the records' current state: takes
    // the scan that rode along, else scans now, and lays the slots out anew when a
    // record or its group is not what they were made from.
    void refresh(const KeyedList<ContactData> &contacts, const ContactSortTable &table);

    // Lays the slots out from what a list and a sort table held: the record and its
    // group per list position, and the table's entries and label order. Reads
    // nothing else, so that it can run on a worker thread on copies; refresh() then
    // finds whether the list still is what they were made from.
    void layoutFrom(const std::vector<ContactData *> &records, const std::vector<qint32> &parents,
                    const std::vector<ContactSortTable::Entry> &entries,
                    const std::vector<qsizetype> &order);

    // Whether these are the entries the slots were laid out from (their labels).
    bool laidOutFrom(const std::vector<ContactSortTable::Entry> &entries) const
    {
        return m_entries == entries.data() && m_entryCount == entries.size();
    }

    // The slots (ascending) whose lower-case name, or "+" and phone, holds filter
    // (in lower case); all of them for an empty filter.
    void match(const QString &filter);
    const std::vector<quint32> &matches() const { return m_matches; }
    const std::vector<Run> &runs() const { return m_runs; }

    quint8 state(quint32 slot) const { return m_state[m_positions[slot]]; }
    // The state of the slot with this label, as the last scan or setState left it;
    // none for a label that is no slot's.
    std::optional<quint8> stateOf(const ContactLabel *label) const;
    ContactData *record(quint32 slot) const { return m_records[slot]; }
    const ContactLabel *label(quint32 slot) const { return &m_labels[slot]; }

    // The tree changed the tick bits or the unread mark of the record whose slot
    // has this label: the slot's state follows. False when the label is no slot's
    // or the slot is not that record's (the state is then unknown until a scan).
    bool setState(const ContactLabel *label, const ContactData &record);

    // Where a slot's label stands in the label order of every contact (the table's
    // rank of its position); none for a label that is not a slot's.
    std::optional<quint32> rankOf(const ContactLabel *label, const ContactSortTable &table) const;

private:
    // Where a slot's lower-case name, then its phone, lie in m_searchText.
    struct SearchText {
        quint32 start = 0;
        quint32 nameLength = 0;
        quint32 phoneLength = 0;
    };
    // Per list position: what the slots were made from, and which slot it got.
    struct Placed {
        const ContactData *record = nullptr;
        qint32 parentId = 0;
        quint32 slot = 0;
    };

    void layout(const KeyedList<ContactData> &contacts, const ContactSortTable &table);
    // The list position of a slot's label, or none.
    std::optional<size_t> positionOf(const ContactLabel *label) const;
    bool scan(const KeyedList<ContactData> &contacts);
    bool slotMatches(quint32 slot, QStringView filter) const;

    std::vector<ContactLabel> m_labels; // copies made in slot order, so they lie in it
    // The entries laid out from, per list position.
    const ContactSortTable::Entry *m_entries = nullptr;
    size_t m_entryCount = 0;
    std::vector<ContactData *> m_records;
    std::vector<quint32> m_positions; // in the list and in the sort table
    std::vector<Placed> m_placed;
    std::vector<Run> m_runs;
    std::vector<SearchText> m_texts;
    std::vector<char16_t> m_searchText;
    // Per list position, as the last scan found the record (or setState made it):
    // unread, and its tick bits. By position, so that a scan writes it in order.
    std::vector<quint8> m_state;
    bool m_valid = false;
    // The scan that rode along found every record where the slots have it, and took
    // its state.
    bool m_scanned = false;
    // The slots that m_matchFilter matched at the last match.
    std::vector<quint32> m_matches;
    std::vector<quint32> m_matchScratch;
    QString m_matchFilter;
    bool m_matchesValid = false;
};
