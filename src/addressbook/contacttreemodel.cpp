#include "addressbook/contacttreemodel.h"

#include "addressbook/addressbooklookup.h"
#include "core/backgroundwork.h"
#include "core/countrydata.h"
#include "settings/oviksettings.h"
#include "settings/usersettings.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

constexpr qint32 TickBits = ContactData::CheckedFlag | ContactData::PartlyCheckedFlag;

QString labelOf(const ContactData &record)
{
    return record.isGroup ? record.name : ContactCaption(record);
}

bool isTicked(const ContactData &record)
{
    return record.nodeFlags & ContactData::CheckedFlag;
}

void setTickBits(ContactData &record, qint32 bits)
{
    record.nodeFlags = (record.nodeFlags & ~TickBits) | bits;
}

// Whether the filter occurs in "+" followed by the phone, without building that text:
// either inside the phone, or at the "+" with the rest of the filter opening the phone.
bool phoneMatches(QStringView phone, QStringView filter)
{
    if (phone.contains(filter))
        return true;
    return filter.startsWith(u'+') && phone.startsWith(filter.mid(1));
}

QCollator caseInsensitive(QCollator collator)
{
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

ContactTreeModel::ContactTreeModel(Session &session, OvikSettings &settings, QObject *parent)
    : ContactTreeModel(session, settings, QCollator(QLocale()), parent)
{
}

ContactTreeModel::ContactTreeModel(Session &session, OvikSettings &settings,
                                   const QCollator &collator, QObject *parent)
    : QAbstractItemModel(parent), m_session(session), m_settings(settings),
      m_collator(caseInsensitive(collator))
{
    m_rootRecord.isGroup = true;
    m_rootRecord.nodeFlags = ContactData::RootFlag;
    m_rootEntry.label = tr("Root");
    m_root.record = &m_rootRecord;
    m_root.entry = &m_rootEntry;
}

ContactTreeModel::~ContactTreeModel() = default;

// --- the item model ---------------------------------------------------------------

QModelIndex ContactTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    if (!parent.isValid())
        return indexOf(&m_root);
    return indexOf(nodeOf(parent)->children.at(row));
}

QModelIndex ContactTreeModel::parent(const QModelIndex &child) const
{
    const Node *node = nodeOf(child);
    return node ? indexOf(node->parent) : QModelIndex();
}

int ContactTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return 1;
    if (parent.column() != 0)
        return 0;
    return int(nodeOf(parent)->children.size());
}

int ContactTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant ContactTreeModel::data(const QModelIndex &index, int role) const
{
    const Node *node = nodeOf(index);
    if (!node)
        return {};
    const ContactData &record = *node->record;
    switch (role) {
    case Qt::DisplayRole: return node->entry->label;
    case ImageRole: {
        if (record.isGroup) {
            if (record.nodeFlags & ContactData::PartlyCheckedFlag)
                return int(GroupPartlyTicked);
            return int(isTicked(record) ? GroupAllTicked : GroupNoneTicked);
        }
        const int base = record.hasUnread ? UnreadUnticked : ContactUnticked;
        return base + (isTicked(record) ? 1 : 0);
    }
    case IdRole: return record.id;
    case IsGroupRole: return record.isGroup;
    case HintRole: return record.isGroup ? QVariant() : QVariant(hintText(node));
    default: return {};
    }
}

Qt::ItemFlags ContactTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QModelIndex ContactTreeModel::rootIndex() const
{
    return indexOf(&m_root);
}

ContactData *ContactTreeModel::record(const QModelIndex &node) const
{
    const Node *n = nodeOf(node);
    return n ? n->record : nullptr;
}

ContactTreeModel::Node *ContactTreeModel::nodeOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<Node *>(index.internalPointer());
}

QModelIndex ContactTreeModel::indexOf(const Node *node) const
{
    return node ? createIndex(node->row, 0, const_cast<Node *>(node)) : QModelIndex();
}

// The node after this one in display order, staying inside top's subtree.
ContactTreeModel::Node *ContactTreeModel::nextPreOrder(const Node *node, const Node *top) const
{
    if (!node->children.isEmpty())
        return node->children.first();
    while (node != top && node->parent) {
        const QList<Node *> &siblings = node->parent->children;
        if (node->row + 1 < siblings.size())
            return siblings.at(node->row + 1);
        node = node->parent;
    }
    return nullptr;
}

// --- building ---------------------------------------------------------------------

void ContactTreeModel::ClearTree()
{
    ++m_generation;
    beginResetModel();
    dropNodes();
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
    dropNodes();
    m_filter = filterText.toLower();
    const Node *firstUnread = buildNodes();
    m_built = true;
    endResetModel();

    // The unread marks shown again keep the tray blinking; one notice is enough, as
    // nothing is selected right after a reset.
    if (firstUnread)
        emit replyFlagged(indexOf(firstUnread));
    emit ticksChanged();
}

void ContactTreeModel::RebuildTree()
{
    // The filter is kept in lower case, which is all the matching looks at.
    const QString filter = m_filter;
    RebuildTree(filter);
    emit listsRebuilt();
}

void ContactTreeModel::dropNodes()
{
    m_root.children.clear();
    m_nodes.clear();
    m_contactNodes.clear();
    m_editedEntries.clear();
    m_nodeByRecord.clear();
    m_nodeByRecordValid = false;
}

// The entries of the table that no longer fit their record, with copies of what
// a new entry is made from, so that the work can go to another thread.
std::vector<ContactTreeModel::StaleEntry>
ContactTreeModel::staleEntries(const SortTable &table, const KeyedList<ContactData> &list)
{
    std::vector<StaleEntry> stale;
    const auto count = size_t(list.size());
    for (size_t i = 0; i < count; ++i) {
        const ContactData &record = *list.recordAt(qsizetype(i));
        // A named record's label is its name: no need to make it for the check.
        const bool labelIsName = record.isGroup || !record.name.isEmpty();
        if (i < table.entries.size()) {
            const SortEntry &entry = table.entries[i];
            if (entry.key && entry.name == record.name && entry.phone == record.phone &&
                (labelIsName ? entry.label == record.name : entry.label == labelOf(record))) {
                continue;
            }
        }
        stale.push_back(StaleEntry{i, record.name, record.phone, labelOf(record)});
    }
    return stale;
}

// A new table: the entries that still fit taken over, the stale ones made anew with
// a collator of its own (this may run on another thread), the order worked out again.
ContactTreeModel::SortTable ContactTreeModel::remadeTable(SortTable table, size_t count,
                                                          const std::vector<StaleEntry> &stale,
                                                          const QCollator &like)
{
    QCollator collator(like.locale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(like.numericMode());
    collator.setIgnorePunctuation(like.ignorePunctuation());
    table.entries.resize(count);
    for (const StaleEntry &item : stale) {
        SortEntry &entry = table.entries[item.index];
        entry.name = item.name;
        entry.phone = item.phone;
        entry.lowerName = item.name.toLower();
        entry.key = collator.sortKey(item.label);
        entry.label = item.label;
    }
    // Equal labels keep their list order.
    table.order.resize(count);
    std::iota(table.order.begin(), table.order.end(), qsizetype(0));
    std::stable_sort(table.order.begin(), table.order.end(), [&](qsizetype a, qsizetype b) {
        return table.entries[size_t(a)].key->compare(*table.entries[size_t(b)].key) < 0;
    });
    return table;
}

std::optional<ContactTreeModel::SortTable>
ContactTreeModel::updatedTable(const SortTable &table, const KeyedList<ContactData> &list,
                               bool mayWait, bool &waited) const
{
    std::vector<StaleEntry> stale = staleEntries(table, list);
    const auto count = size_t(list.size());
    if (stale.empty() && table.entries.size() == count)
        return std::nullopt;
    if (!mayWait || stale.size() < BackgroundEntries)
        return remadeTable(table, count, stale, m_collator);
    // A whole new address book: sort keys for every contact take a good while.
    waited = true;
    return RunInBackground(
        [table, count, stale = std::move(stale), like = QCollator(m_collator)]() mutable {
            return remadeTable(std::move(table), count, stale, like);
        });
}

void ContactTreeModel::prepareSortTables()
{
    bool waited = false;
    m_pendingGroupKeys = updatedTable(m_groupKeys, m_session.GroupsByParent, true, waited);
    m_pendingContactKeys = updatedTable(m_contactKeys, m_session.ContactList, true, waited);
    // Whatever ran meanwhile may have changed the lists again.
    m_pendingNeedsCheck = waited;
}

void ContactTreeModel::installSortTables()
{
    if (m_pendingGroupKeys)
        m_groupKeys = std::move(*m_pendingGroupKeys);
    if (m_pendingContactKeys) {
        m_contactKeys = std::move(*m_pendingContactKeys);
        m_matchesValid = false;
    }
    m_pendingGroupKeys.reset();
    m_pendingContactKeys.reset();
    if (!std::exchange(m_pendingNeedsCheck, false))
        return;
    bool waited = false;
    if (std::optional<SortTable> groups =
            updatedTable(m_groupKeys, m_session.GroupsByParent, false, waited)) {
        m_groupKeys = std::move(*groups);
    }
    if (std::optional<SortTable> contacts =
            updatedTable(m_contactKeys, m_session.ContactList, false, waited)) {
        m_contactKeys = std::move(*contacts);
        m_matchesValid = false;
    }
}

// Builds the whole tree already in sibling order: only the unread contacts go to
// the front of their group. Each group id hands out its children once, so a
// group listed under its own id (or under a duplicate of it) cannot make the tree
// endless, and no contact gets two nodes. Returns the first unread contact shown.
ContactTreeModel::Node *ContactTreeModel::buildNodes()
{
    const KeyedList<ContactData> &groups = m_session.GroupsByParent;
    const KeyedList<ContactData> &contacts = m_session.ContactList;
    installSortTables();

    QHash<qint32, QList<qsizetype>> groupsUnder;
    for (const qsizetype i : m_groupKeys.order)
        groupsUnder[groups.recordAt(i)->parentId].append(i);

    struct Holder {
        Node *node;
        QList<Node *> unread;
        QList<Node *> read;
    };
    std::vector<Holder> holders;          // the groups that show children, in pre-order
    QHash<qint32, size_t> holderOfId;     // group id -> its holder
    std::vector<Node *> pending{&m_root}; // groups still to fill, depth first
    while (!pending.empty()) {
        Node *node = pending.back();
        pending.pop_back();
        const qint32 id = node->record->id;
        if (holderOfId.contains(id))
            continue;
        holderOfId.insert(id, holders.size());
        holders.push_back(Holder{node, {}, {}});
        const QList<qsizetype> children = groupsUnder.take(id);
        for (const qsizetype i : children) {
            node->children.append(&m_nodes.emplace_back(
                Node{groups.recordAt(i), node, 0, &m_groupKeys.entries[size_t(i)], {}}));
        }
        for (auto it = node->children.crbegin(); it != node->children.crend(); ++it)
            pending.push_back(*it);
    }

    // The contacts are visited in label order, so every group's contacts arrive
    // sorted. A filter that holds the previous one can only match fewer contacts: it
    // looks only at the previous matches, as long as the lists are the same.
    const bool narrowing = m_matchesValid && m_filter.contains(m_matchFilter);
    const size_t candidates = narrowing ? m_matches.size() : m_contactKeys.order.size();
    std::vector<qsizetype> matched;
    matched.reserve(candidates);
    // One block for all contact nodes: it never grows past this, so they stay put.
    m_contactNodes.reserve(candidates);
    const auto visit = [&](qsizetype i) {
        ContactData *record = contacts.recordAt(i);
        const SortEntry &entry = m_contactKeys.entries[size_t(i)];
        if (!m_filter.isEmpty() && !entry.lowerName.contains(m_filter) &&
            !phoneMatches(record->phone, m_filter)) {
            return;
        }
        matched.push_back(i);
        const auto holder = holderOfId.constFind(record->parentId);
        if (holder == holderOfId.cend())
            return;
        Holder &target = holders[*holder];
        Node *node = &m_contactNodes.emplace_back(Node{record, target.node, 0, &entry, {}});
        (record->hasUnread ? target.unread : target.read).append(node);
    };
    if (narrowing) {
        for (const qsizetype i : m_matches)
            visit(i);
    } else {
        for (const qsizetype i : m_contactKeys.order)
            visit(i);
    }
    m_matches = std::move(matched);
    m_matchFilter = m_filter;
    m_matchesValid = true;

    Node *firstUnread = nullptr;
    for (Holder &holder : holders) {
        // Holders are in pre-order and a group's contacts come before its subgroups.
        if (!firstUnread && !holder.unread.isEmpty())
            firstUnread = holder.unread.first();
        holder.unread.append(holder.read);
        holder.unread.append(holder.node->children);
        holder.node->children.swap(holder.unread);
        for (int row = 0; row < holder.node->children.size(); ++row)
            holder.node->children.at(row)->row = row;
    }

    // Tick states of the groups from what they show, children before parents. A group
    // that shows nothing keeps its own state, like a contact.
    for (auto it = holders.crbegin(); it != holders.crend(); ++it) {
        if (!it->node->children.isEmpty())
            setTickBits(*it->node->record, childrenTickBits(it->node));
    }
    return firstUnread;
}

// --- expansion --------------------------------------------------------------------

UserSettings *ContactTreeModel::currentUser() const
{
    return m_settings.currentUser();
}

QModelIndexList ContactTreeModel::nodesToExpand() const
{
    QModelIndexList nodes{rootIndex()};
    const UserSettings *user = currentUser();
    if (!user || user->expanded.isEmpty())
        return nodes;
    const QSet<QString> expanded(user->expanded.cbegin(), user->expanded.cend());
    for (const Node *node = nextPreOrder(&m_root, &m_root); node;
         node = nextPreOrder(node, &m_root)) {
        if (node->record->isGroup && expanded.contains(QString::number(node->record->id)))
            nodes.append(indexOf(node));
    }
    return nodes;
}

void ContactTreeModel::TreeCollapsed(const QModelIndex &node)
{
    const Node *n = nodeOf(node);
    UserSettings *user = currentUser();
    if (!n || !n->record->isGroup || !user)
        return;
    user->expanded.removeOne(QString::number(n->record->id));
}

void ContactTreeModel::TreeExpanded(const QModelIndex &node)
{
    const Node *n = nodeOf(node);
    UserSettings *user = currentUser();
    if (!n || !n->record->isGroup || !user)
        return;
    const QString id = QString::number(n->record->id);
    if (!user->expanded.contains(id))
        user->expanded.append(id);
}

// --- ticks ------------------------------------------------------------------------

void ContactTreeModel::imageChanged(const Node *first, const Node *last)
{
    static const QList<int> roles{ImageRole};
    emit dataChanged(indexOf(first), indexOf(last), roles);
}

void ContactTreeModel::setSubtreeState(Node *node, bool on)
{
    const qint32 bits = on ? ContactData::CheckedFlag : 0;
    for (Node *n = node; n; n = nextPreOrder(n, node))
        setTickBits(*n->record, bits);
    for (const Node *n = node; n; n = nextPreOrder(n, node)) {
        if (!n->children.isEmpty())
            imageChanged(n->children.first(), n->children.last());
    }
    imageChanged(node, node);
}

void ContactTreeModel::SetCheckState(const QModelIndex &node, bool on)
{
    if (Node *n = nodeOf(node)) {
        setSubtreeState(n, on);
        emit ticksChanged();
    }
}

// A group is ticked when some child is, and partly ticked when some other child is
// not, or when a child is partly ticked itself; a group without children is neither.
qint32 ContactTreeModel::childrenTickBits(const Node *group)
{
    bool someTicked = false;
    bool someUnticked = false;
    for (const Node *child : group->children) {
        const qint32 flags = child->record->nodeFlags;
        if (flags & ContactData::PartlyCheckedFlag)
            return TickBits;
        if (flags & ContactData::CheckedFlag)
            someTicked = true;
        else
            someUnticked = true;
        if (someTicked && someUnticked)
            return TickBits;
    }
    return someTicked ? qint32(ContactData::CheckedFlag) : 0;
}

void ContactTreeModel::updateGroupUpwards(Node *group)
{
    for (; group; group = group->parent) {
        const qint32 bits = childrenTickBits(group);
        if ((group->record->nodeFlags & TickBits) != bits) {
            setTickBits(*group->record, bits);
            imageChanged(group, group);
        }
    }
}

void ContactTreeModel::UpdateGroupCheckState(const QModelIndex &group)
{
    Node *n = nodeOf(group);
    if (n && n->record->isGroup)
        updateGroupUpwards(n);
}

void ContactTreeModel::toggleCheck(const QModelIndex &node)
{
    Node *n = nodeOf(node);
    if (!n)
        return;
    ContactData &record = *n->record;
    if (record.isGroup) {
        const bool allTicked =
            isTicked(record) && !(record.nodeFlags & ContactData::PartlyCheckedFlag);
        setSubtreeState(n, !allTicked);
    } else {
        record.nodeFlags ^= ContactData::CheckedFlag;
        imageChanged(n, n);
    }
    updateGroupUpwards(n->parent);
    emit ticksChanged();
}

// --- unread marks and order -------------------------------------------------------

bool ContactTreeModel::TreeCompare(const Node *left, const Node *right) const
{
    const ContactData &a = *left->record;
    const ContactData &b = *right->record;
    if (a.isGroup != b.isGroup)
        return !a.isGroup;
    if (!a.isGroup && a.hasUnread != b.hasUnread)
        return a.hasUnread;
    const SortEntry &l = *left->entry;
    const SortEntry &r = *right->entry;
    if (l.key && r.key)
        return l.key->compare(*r.key) < 0;
    return m_collator.compare(l.label, r.label) < 0;
}

void ContactTreeModel::sortChildren(Node *parent)
{
    if (parent && parent->children.size() >= 2)
        sortNodes({parent});
}

// An empty list of parents sorts the children of every node.
void ContactTreeModel::sortNodes(const QList<Node *> &parents)
{
    QList<QPersistentModelIndex> changed;
    for (const Node *parent : parents)
        changed.append(indexOf(parent));
    emit layoutAboutToBeChanged(changed, VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    const auto less = [this](const Node *a, const Node *b) { return TreeCompare(a, b); };
    const auto sort = [&less, this](Node *parent) {
        // Mostly in order already (a few nodes added or marked since): looking is
        // cheaper than sorting a big group again.
        if (std::is_sorted(parent->children.begin(), parent->children.end(), less))
            return;
        std::stable_sort(parent->children.begin(), parent->children.end(), less);
        renumber(parent, 0);
    };
    if (parents.isEmpty()) {
        for (Node *n = &m_root; n; n = nextPreOrder(n, &m_root))
            sort(n);
    } else {
        for (Node *parent : parents)
            sort(parent);
    }
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before)
        after.append(createIndex(nodeOf(index)->row, index.column(), index.internalPointer()));
    changePersistentIndexList(before, after);
    emit layoutChanged(changed, VerticalSortHint);
}

void ContactTreeModel::renumber(Node *parent, int from)
{
    for (int row = from; row < parent->children.size(); ++row)
        parent->children.at(row)->row = row;
}

bool ContactTreeModel::clearUnread(const QModelIndex &node)
{
    Node *n = nodeOf(node);
    if (!n || !n->record->hasUnread)
        return false;
    n->record->hasUnread = false;
    imageChanged(n, n);
    sortChildren(n->parent);
    emit unreadCleared(indexOf(n));
    return true;
}

void ContactTreeModel::FlagNewReply(const QModelIndex &node, bool quiet)
{
    if (Node *n = nodeOf(node); n && !n->record->isGroup) {
        n->record->hasUnread = true;
        imageChanged(n, n);
        emit replyFlagged(node);
    }
    if (!quiet && m_settings.generalSettings.sound)
        emit soundRequested();
}

void ContactTreeModel::FlagNewReplyById(qint32 contactId)
{
    for (Node *n = &m_root; n; n = nextPreOrder(n, &m_root)) {
        if (!n->record->isGroup && n->record->id == contactId) {
            FlagNewReply(indexOf(n), false);
            sortChildren(n->parent);
            return;
        }
    }
    // The search may hide the contact, but not its new reply: it rings and blinks now,
    // and the record keeps the mark for the node that a later rebuild makes. While
    // the tree is cleared for new lists, the rebuild that follows does the ringing.
    ContactData *contact = m_session.findContactById(contactId);
    if (!contact)
        return;
    contact->hasUnread = true;
    if (!m_built)
        return;
    emit replyFlagged(QModelIndex());
    FlagNewReply(QModelIndex(), false);
}

QModelIndex ContactTreeModel::FindContactNode(const ContactData *record) const
{
    if (!m_nodeByRecordValid) {
        m_nodeByRecord.clear();
        for (Node *n = nextPreOrder(&m_root, &m_root); n; n = nextPreOrder(n, &m_root))
            m_nodeByRecord.insert(n->record, n); // a record has one node
        m_nodeByRecordValid = true;
    }
    return indexOf(m_nodeByRecord.value(record, nullptr));
}

// --- changes in place -------------------------------------------------------------

const ContactTreeModel::SortEntry *ContactTreeModel::entryFor(const ContactData &record)
{
    SortEntry &entry = m_editedEntries.emplace_back();
    entry.name = record.name;
    entry.label = labelOf(record);
    entry.lowerName = record.name.toLower();
    entry.key = m_collator.sortKey(entry.label);
    return &entry;
}

void ContactTreeModel::recordsChanged()
{
    m_nodeByRecord.clear();
    m_nodeByRecordValid = false;
}

QModelIndex ContactTreeModel::addNode(const QModelIndex &parent, ContactData *record)
{
    Node *p = nodeOf(parent);
    if (!p || !p->record->isGroup || !record)
        return {};
    const int row = int(p->children.size());
    beginInsertRows(indexOf(p), row, row);
    Node *node = &m_nodes.emplace_back(Node{record, p, row, entryFor(*record), {}});
    p->children.append(node);
    recordsChanged();
    endInsertRows();
    return indexOf(node);
}

void ContactTreeModel::removeNode(const QModelIndex &node)
{
    Node *n = nodeOf(node);
    if (!n || n == &m_root)
        return;
    Node *parent = n->parent;
    const int row = n->row;
    beginRemoveRows(indexOf(parent), row, row);
    // The node stays in m_nodes until the next rebuild, unreachable.
    parent->children.removeAt(row);
    renumber(parent, row);
    recordsChanged();
    endRemoveRows();
    emit ticksChanged();
}

void ContactTreeModel::removeChildren(const QModelIndex &group)
{
    Node *g = nodeOf(group);
    if (!g || g->children.isEmpty())
        return;
    beginRemoveRows(indexOf(g), 0, int(g->children.size()) - 1);
    g->children.clear();
    recordsChanged();
    endRemoveRows();
    emit ticksChanged();
}

bool ContactTreeModel::moveNode(const QModelIndex &node, const QModelIndex &newParent)
{
    Node *n = nodeOf(node);
    Node *target = nodeOf(newParent);
    if (!n || n == &m_root || !target || !target->record->isGroup)
        return false;
    for (const Node *above = target; above; above = above->parent) {
        if (above == n)
            return false;
    }
    Node *source = n->parent;
    const int row = n->row;
    if (source == target && row == int(target->children.size()) - 1)
        return true; // already the last child
    if (!beginMoveRows(indexOf(source), row, row, indexOf(target), int(target->children.size())))
        return false;
    source->children.removeAt(row);
    renumber(source, row);
    n->parent = target;
    n->row = int(target->children.size());
    target->children.append(n);
    endMoveRows();
    return true;
}

void ContactTreeModel::relabel(const QModelIndex &node)
{
    Node *n = nodeOf(node);
    if (!n || n == &m_root)
        return;
    n->entry = entryFor(*n->record);
    static const QList<int> roles{Qt::DisplayRole, HintRole};
    emit dataChanged(node, node, roles);
}

void ContactTreeModel::sortTree()
{
    sortNodes({});
}

bool ContactTreeModel::expandsAfterAdd(const QModelIndex &group) const
{
    const Node *g = nodeOf(group);
    if (!g || !g->record->isGroup)
        return false;
    const UserSettings *user = currentUser();
    return !user || user->expanded.isEmpty() ||
           user->expanded.contains(QString::number(g->record->id));
}

QModelIndex ContactTreeModel::nodeOfRecord(const ContactData *record) const
{
    return record == &m_rootRecord ? rootIndex() : FindContactNode(record);
}

// --- walks ------------------------------------------------------------------------

bool ContactTreeModel::hasTickedContact() const
{
    for (const Node *n = &m_root; n; n = nextPreOrder(n, &m_root)) {
        if (!n->record->isGroup && isTicked(*n->record))
            return true;
    }
    return false;
}

QList<ContactData *> ContactTreeModel::tickedContacts() const
{
    QList<ContactData *> ticked;
    for (const Node *n = &m_root; n; n = nextPreOrder(n, &m_root)) {
        if (!n->record->isGroup && isTicked(*n->record))
            ticked.append(n->record);
    }
    return ticked;
}

QList<qint32> ContactTreeModel::recipientIds() const
{
    // Two records may carry the same id; the service gets it once.
    QList<qint32> ids;
    QSet<qint32> seen;
    for (const ContactData *contact : tickedContacts()) {
        if (!seen.contains(contact->id)) {
            seen.insert(contact->id);
            ids.append(contact->id);
        }
    }
    return ids;
}

void ContactTreeModel::forEachNode(const NodeVisitor &visit) const
{
    for (const Node *n = &m_root; n; n = nextPreOrder(n, &m_root)) {
        if (!visit(indexOf(n), *n->record))
            return;
    }
}

QString ContactTreeModel::hintText(const Node *node) const
{
    const ContactData &contact = *node->record;
    QString text;
    if (!contact.name.isEmpty())
        text += contact.name + QLatin1Char('\n');
    if (contact.country)
        text += contact.country->phonePrefix + QLatin1Char(' ');
    text += contact.phone + QLatin1String("\n\n");
    if (contact.country)
        text += tr("Country: ") + contact.country->name + QLatin1Char('\n');
    text += tr("Group: ") + (node->parent ? node->parent->entry->label : QString());
    return text;
}
