// The contact tree model's building: the tree emptied and made anew from the lists,
// with the sort tables worked out (a big book's on worker threads while events go on)
// and the slots of a new book laid out before the reset.

#include "addressbook/contacttreemodel.h"
#include "addressbook/contacttreerecords.h"
#include "addressbook/parallelwalk.h"
#include "core/backgroundwork.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>
#include <numeric>
#include <utility>

using namespace ContactTreeRecords;

// --- building ---------------------------------------------------------------------

void ContactTreeModel::ClearTree()
{
    ++m_generation;
    beginResetModel();
    dropTree();
    m_built = false;
    setTickBits(m_rootRecord, 0);
    endResetModel();
    emit ticksChanged();
}

void ContactTreeModel::RebuildTree(const QString &filterText)
{
    // Before the reset: the view keeps showing the old tree while a new address
    // book's sort keys are worked out.
    prepareSortTables();
    ++m_generation;
    beginResetModel();
    dropTree();
    m_filter = filterText.toLower();
    const QModelIndex firstUnread = buildNodes();
    m_built = true;
    endResetModel();

    // The unread marks shown again keep the tray blinking; one notice is enough, as
    // nothing is selected right after a reset.
    if (firstUnread.isValid())
        emit replyFlagged(firstUnread);
    emit ticksChanged();
}

void ContactTreeModel::RebuildTree()
{
    // The filter is kept in lower case, which is all the matching looks at.
    const QString filter = m_filter;
    RebuildTree(filter);
    emit listsRebuilt();
}

void ContactTreeModel::dropTree()
{
    dropNodes();
    m_editedLabels.clear();
}

ContactTreeModel::Checked ContactTreeModel::listsNow() const
{
    return Checked{true, m_session.ContactList.releases(), m_session.ContactList.size(),
                   m_session.CountryList.releases(), m_session.CountryList.size()};
}

bool ContactTreeModel::listsAsChecked() const
{
    const Checked now = listsNow();
    return m_checked.valid && m_checked.contactReleases == now.contactReleases &&
           m_checked.contacts == now.contacts && m_checked.countryReleases == now.countryReleases &&
           m_checked.countries == now.countries;
}

void ContactTreeModel::recordsEdited()
{
    m_checked.valid = false;
}

void ContactTreeModel::prepareSortTables()
{
    bool waited = false;
    m_pendingGroupKeys = m_groupKeys.updated(m_session.GroupsByParent, m_collator, true, waited);
    // A big book as the last rebuild checked it: its table and slots fit, and the
    // slots' states are the ones this model gave the records since. A flow that ran
    // meanwhile (its end, or it is running now) may have changed records in place.
    if (m_session.ContactList.size() >= TrustedFrom && !waited && !m_session.Flows.isBusy() &&
        listsAsChecked() && m_slots.trust(size_t(m_session.ContactList.size()))) {
        m_pendingContactKeys.reset();
        m_pendingNeedsCheck = false;
        return;
    }
    m_checked.valid = false;
    // One walk over the contacts both checks the table and reads what the rebuild
    // needs of each record: they lie all over memory.
    m_slots.beginScan(size_t(m_session.ContactList.size()));
    // A big book's walk also takes each record and its group, for slots laid out on
    // a worker thread when its table is made anew or its records were replaced.
    const KeyedList<ContactData> &contacts = m_session.ContactList;
    const auto count = size_t(contacts.size());
    const bool big = count >= ContactSortTable::BackgroundEntries;
    // A new book's walk takes them at once (only then: a keystroke's walk stays light).
    const bool takeRecords = big && m_contactKeys.entries.size() < count / 2;
    const quint64 releases = contacts.releases();
    // This call's own: a rebuild in a wait below has its own.
    std::vector<ContactData *> records(takeRecords ? count : 0);
    std::vector<qint32> parents(takeRecords ? count : 0);
    // The walk may be shared among threads: each writes only its positions.
    std::atomic<bool> slotsFit = true;
    m_pendingContactKeys = m_contactKeys.updated(
        contacts, m_collator, true, waited, [&](size_t position, const ContactData &record) {
            if (slotsFit.load(std::memory_order_relaxed) && !m_slots.note(position, record))
                slotsFit = false;
            if (takeRecords) {
                records[position] = contacts.recordAt(qsizetype(position));
                parents[position] = record.parentId;
            }
        });
    if (!slotsFit)
        m_slots.dropScan();
    // The records were replaced by ones with the same texts (the book read again),
    // moved between groups, renamed or added: the table fits, or nearly, the slots do
    // not. They are laid out on a worker thread from a whole copy of the table (with
    // the few new entries in it), if the records the walk took are still the list's.
    if (big && (!slotsFit || m_pendingContactKeys) &&
        (!m_pendingContactKeys || !m_pendingContactKeys->isWhole()) &&
        contacts.releases() == releases && size_t(contacts.size()) == count) {
        takeLayoutRecords(records, parents);
        std::optional<ContactSortTable::Update> whole =
            m_contactKeys.asWhole(std::move(m_pendingContactKeys), records, !waited);
        if (whole)
            m_pendingContactKeys = std::move(whole);
    }
    // A whole new table whose walk did not take the records (the table was big
    // enough): they are taken now, while they are still the list's.
    if (big && m_pendingContactKeys && m_pendingContactKeys->isWhole() &&
        contacts.releases() == releases && size_t(contacts.size()) == count)
        takeLayoutRecords(records, parents);
    if (big && m_pendingContactKeys && m_pendingContactKeys->isWhole() && records.size() == count)
        waited = prepareSlots(std::move(records), std::move(parents), releases) || waited;
    // Whatever ran meanwhile may have changed the lists again.
    m_pendingNeedsCheck = waited;
    if (waited)
        m_slots.dropScan();
}

// Each list position's record and group, for a layout on a worker thread, unless the
// walk took them already.
void ContactTreeModel::takeLayoutRecords(std::vector<ContactData *> &records,
                                         std::vector<qint32> &parents) const
{
    const KeyedList<ContactData> &contacts = m_session.ContactList;
    const auto count = size_t(contacts.size());
    if (records.size() == count)
        return;
    records.resize(count);
    parents.resize(count);
    ParallelWalk::run(count, [&](size_t, size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            records[i] = contacts.recordAt(qsizetype(i));
            parents[i] = records[i]->parentId;
        }
    });
}

// Lays out the slots of a whole new contact table on a worker thread, from the
// records and groups the check took on its walk, while events go on. Everything
// the work reads is this call's own meanwhile: a rebuild that runs in the wait finds
// no pending table, and the slots made here are taken only if the table they were
// made from is the one installed. True when it waited.
bool ContactTreeModel::prepareSlots(std::vector<ContactData *> records, std::vector<qint32> parents,
                                    quint64 releases)
{
    m_preparedSlots.reset();
    if (!m_pendingContactKeys || !m_pendingContactKeys->isWhole())
        return false;
    ContactSortTable::Update update = std::move(*m_pendingContactKeys);
    m_pendingContactKeys.reset();
    // The worker only files the record pointers away; whether they still name records
    // of the list after the wait is told by the list itself (releases: as it was when
    // they were taken).
    ContactSlots laid = RunInBackground([&update, &records, &parents] {
        ContactSlots laidOut;
        laidOut.layoutFrom(records, parents, update.wholeEntries(), update.newOrder());
        return laidOut;
    });
    if (m_pendingContactKeys) {
        // A rebuild meanwhile worked out a table of its own: ours is older.
        retire(std::move(laid));
        return true;
    }
    if (m_contactKeys.revision() + 1 != update.installedRevision()) {
        // A rebuild meanwhile installed a table of its own: ours will be refused, and
        // the slots name entries that go with it.
        retire(std::move(laid));
        m_pendingContactKeys = std::move(update);
        return true;
    }
    if (m_session.ContactList.releases() != releases) {
        // The contacts were read again meanwhile without a rebuild (a sign-in that
        // leaves the tree empty): the slots name records that are gone. The table
        // is checked again as after any wait.
        retire(std::move(laid));
        m_pendingContactKeys = std::move(update);
        return true;
    }
    m_preparedRevision = update.installedRevision();
    m_preparedSlots = std::move(laid);
    m_pendingContactKeys = std::move(update);
    return true;
}

void ContactTreeModel::takePreparedSlots()
{
    if (!m_preparedSlots)
        return;
    ContactSlots prepared = std::move(*m_preparedSlots);
    m_preparedSlots.reset();
    if (m_contactKeys.revision() != m_preparedRevision ||
        !prepared.laidOutFrom(m_contactKeys.entries)) {
        retire(std::move(prepared));
        return;
    }
    retire(std::exchange(m_slots, std::move(prepared)));
}

// Slots no node points into any more: a big book's are many blocks, let go on a
// pool thread.
void ContactTreeModel::retire(ContactSlots &&retired)
{
    auto old = std::make_shared<ContactSlots>(std::move(retired));
    QThreadPool::globalInstance()->start([old = std::move(old)]() mutable { old.reset(); });
}

void ContactTreeModel::installSortTables()
{
    // An update worked out while a nested rebuild installed another no longer
    // applies: the tables are then checked again here.
    bool installed = true;
    if (m_pendingGroupKeys)
        installed = m_groupKeys.install(std::move(*m_pendingGroupKeys));
    if (m_pendingContactKeys) {
        installed = m_contactKeys.install(std::move(*m_pendingContactKeys)) && installed;
        m_slots.invalidate();
        // A whole table installed leaves the old one in the update: a text to let go
        // per contact (for a book read again, the last hold on the old records' texts),
        // so on a pool thread.
        if (m_pendingContactKeys->isWhole()) {
            auto spent =
                std::make_shared<ContactSortTable::Update>(std::move(*m_pendingContactKeys));
            QThreadPool::globalInstance()->start(
                [spent = std::move(spent)]() mutable { spent.reset(); });
        }
    }
    m_pendingGroupKeys.reset();
    m_pendingContactKeys.reset();
    takePreparedSlots();
    if (!std::exchange(m_pendingNeedsCheck, false) && installed)
        return;
    bool waited = false;
    if (std::optional<ContactSortTable::Update> groups =
            m_groupKeys.updated(m_session.GroupsByParent, m_collator, false, waited)) {
        (void)m_groupKeys.install(std::move(*groups));
    }
    // The check's walk also scans the records for the slots: one walk, not two.
    const KeyedList<ContactData> &contacts = m_session.ContactList;
    m_slots.beginScan(size_t(contacts.size()));
    std::atomic<bool> slotsFit = true;
    const auto note = [this, &slotsFit](size_t position, const ContactData &record) {
        if (slotsFit.load(std::memory_order_relaxed) && !m_slots.note(position, record))
            slotsFit = false;
    };
    if (std::optional<ContactSortTable::Update> update =
            m_contactKeys.updated(contacts, m_collator, false, waited, note)) {
        (void)m_contactKeys.install(std::move(*update));
        m_slots.invalidate();
    } else if (!slotsFit) {
        m_slots.dropScan();
    }
}

// Builds the whole tree already in sibling order: only the unread contacts go to
// the front of their group. Each group id hands out its children once, so a
// group listed under its own id (or under a duplicate of it) cannot make the tree
// endless, and no contact shows twice. Returns the first unread contact shown.
QModelIndex ContactTreeModel::buildNodes()
{
    const KeyedList<ContactData> &groups = m_session.GroupsByParent;
    installSortTables();
    m_slots.refresh(m_session.ContactList, m_contactKeys);
    // Nothing ran since the tables and slots were found fitting the lists.
    m_checked = listsNow();

    QHash<qint32, QList<qsizetype>> groupsUnder;
    for (const qsizetype i : m_groupKeys.order)
        groupsUnder[groups.recordAt(i)->parentId].append(i);

    // A group that shows children, with what its contacts' states add up to.
    struct Holder {
        Node *node;
        bool ticked = false;
        bool unticked = false;
        bool partly = false;
        bool unread = false;
    };
    std::vector<Holder> holders;          // in pre-order
    QHash<qint32, size_t> holderOfId;     // group id -> its holder
    std::vector<Node *> pending{&m_root}; // groups still to fill, depth first
    while (!pending.empty()) {
        Node *node = pending.back();
        pending.pop_back();
        const qint32 id = node->record->id;
        if (holderOfId.contains(id))
            continue;
        holderOfId.insert(id, holders.size());
        holders.push_back(Holder{node});
        const QList<qsizetype> children = groupsUnder.take(id);
        node->children.reserve(size_t(children.size()));
        for (const qsizetype i : children) {
            ContactData *record = groups.recordAt(i);
            appendGroupNode(node, record, &m_groupKeys.entries[size_t(i)].label);
        }
        for (auto it = node->children.crbegin(); it != node->children.crend(); ++it)
            pending.push_back(it->node);
    }

    // The matches come by group, each group's in label order: a group takes one run
    // of them, unread first, in front of its subgroups.
    m_slots.match(m_filter);
    const std::vector<quint32> &matches = m_slots.matches();
    auto run = m_slots.runs().cbegin();
    for (size_t begin = 0; begin < matches.size();) {
        while (run->end <= matches[begin])
            ++run;
        size_t end = begin + 1;
        while (end < matches.size() && matches[end] < run->end)
            ++end;
        const auto holder = holderOfId.constFind(run->parentId);
        if (holder == holderOfId.cend()) {
            begin = end;
            continue;
        }
        Holder &target = holders[*holder];
        Node *group = target.node;
        bool unread = false;
        for (size_t k = begin; k < end; ++k) {
            const quint8 state = m_slots.state(matches[k]);
            unread = unread || (state & ContactSlots::UnreadState);
            target.partly = target.partly || (state & ContactData::PartlyCheckedFlag);
            if (state & ContactData::CheckedFlag)
                target.ticked = true;
            else
                target.unticked = true;
        }
        std::vector<Child> children;
        children.reserve(end - begin + group->children.size());
        const auto take = [&](bool unreadOnes) {
            for (size_t k = begin; k < end; ++k) {
                const quint32 slot = matches[k];
                if (bool(m_slots.state(slot) & ContactSlots::UnreadState) == unreadOnes)
                    children.push_back(Child{m_slots.record(slot), m_slots.label(slot), nullptr});
            }
        };
        if (unread)
            take(true);
        take(false);
        target.unread = unread;
        children.insert(children.end(), group->children.cbegin(), group->children.cend());
        group->children.swap(children);
        renumber(group, int(end - begin));
        begin = end;
    }

    // Holders are in pre-order and a group's contacts come before its subgroups.
    QModelIndex firstUnread;
    for (const Holder &holder : holders) {
        if (holder.unread) {
            firstUnread = childIndex(holder.node, 0);
            break;
        }
    }

    // Tick states of the groups from what they show, children before parents. A group
    // that shows nothing keeps its own state, like a contact.
    for (auto it = holders.rbegin(); it != holders.rend(); ++it) {
        Node *group = it->node;
        if (group->children.empty())
            continue;
        // The contacts are counted already; the subgroups come after them.
        for (auto child = group->children.crbegin();
             child != group->children.crend() && child->node; ++child) {
            const qint32 flags = child->record->nodeFlags;
            it->partly = it->partly || (flags & ContactData::PartlyCheckedFlag);
            if (flags & ContactData::CheckedFlag)
                it->ticked = true;
            else
                it->unticked = true;
        }
        const bool partly = it->partly || (it->ticked && it->unticked);
        setTickBits(*group->record,
                    partly ? TickBits : (it->ticked ? qint32(ContactData::CheckedFlag) : 0));
    }
    return firstUnread;
}
