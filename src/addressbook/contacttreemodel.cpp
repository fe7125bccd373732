#include "addressbook/contacttreemodel.h"

#include "addressbook/addressbooklookup.h"
#include "addressbook/contacttreerecords.h"
#include "addressbook/parallelwalk.h"
#include "addressbook/recordprefetch.h"
#include "core/countrydata.h"
#include "settings/oviksettings.h"
#include "settings/usersettings.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <utility>

using namespace ContactTreeRecords;

namespace {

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
    : RecordTree(parent), m_session(session), m_settings(settings),
      m_collator(caseInsensitive(collator))
{
    m_rootRecord.isGroup = true;
    m_rootRecord.nodeFlags = ContactData::RootFlag;
    m_rootLabel.text = tr("Root");
    m_root.record = &m_rootRecord;
    m_root.label = &m_rootLabel;
    // A flow may have changed records in place.
    connect(&m_session.Flows, &FlowGate::idle, this, &ContactTreeModel::recordsEdited);
}

ContactTreeModel::~ContactTreeModel() = default;

// --- the item model ---------------------------------------------------------------

QVariant ContactTreeModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole) {
        // The one role a view asks of every node, without the detour through a Ref.
        if (!index.isValid() || index.model() != this)
            return {};
        const quintptr id = index.internalId();
        if (!(id & ContactTag))
            return reinterpret_cast<const Node *>(id)->label->text;
        const Node *group = reinterpret_cast<const Node *>(id & ~ContactTag);
        if (size_t(index.row()) >= group->children.size())
            return {};
        return group->children[size_t(index.row())].label->text;
    }
    const Ref ref = refOf(index);
    if (!ref)
        return {};
    const ContactData &record = *ref.record;
    switch (role) {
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
    case HintRole: return record.isGroup ? QVariant() : QVariant(hintText(ref));
    default: return {};
    }
}

Qt::ItemFlags ContactTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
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
    visitBelow(&m_root, [&](const Node *, int, const Child &child) {
        if (child.node && expanded.contains(QString::number(child.record->id)))
            nodes.append(indexOf(child.node));
        return true;
    });
    return nodes;
}

QModelIndexList ContactTreeModel::groupsHoldingMatches() const
{
    QModelIndexList groups;
    if (m_filter.isEmpty())
        return groups;
    QSet<const Node *> holding;
    const Node *lastParent = nullptr; // a group's contacts come one after another
    visitBelow(&m_root, [&](const Node *parent, int, const Child &child) {
        if (child.node || parent == lastParent)
            return true;
        lastParent = parent;
        for (const Node *group = parent; group && group != &m_root && !holding.contains(group);
             group = group->parent)
            holding.insert(group);
        return true;
    });
    // In display order, which puts every group after the group that holds it.
    visitBelow(&m_root, [&](const Node *, int, const Child &child) {
        if (child.node && holding.contains(child.node))
            groups.append(indexOf(child.node));
        return true;
    });
    return groups;
}

void ContactTreeModel::TreeCollapsed(const QModelIndex &node)
{
    const Ref ref = refOf(node);
    UserSettings *user = currentUser();
    if (!ref || !ref.record->isGroup || !user)
        return;
    user->expanded.removeOne(QString::number(ref.record->id));
}

void ContactTreeModel::TreeExpanded(const QModelIndex &node)
{
    const Ref ref = refOf(node);
    UserSettings *user = currentUser();
    if (!ref || !ref.record->isGroup || !user)
        return;
    const QString id = QString::number(ref.record->id);
    if (!user->expanded.contains(id))
        user->expanded.append(id);
}

// --- ticks ------------------------------------------------------------------------

void ContactTreeModel::imageChanged(const QModelIndex &first, const QModelIndex &last)
{
    static const QList<int> roles{ImageRole};
    emit dataChanged(first, last, roles);
}

void ContactTreeModel::setSubtreeState(const Ref &ref, bool on)
{
    const qint32 bits = on ? ContactData::CheckedFlag : 0;
    setTickBits(*ref.record, bits);
    if (ref.node) {
        // The group nodes below, each with where its children begin among all of
        // theirs: a big subtree's records, which lie all over memory, are ticked by a
        // few threads at once while this one waits (nothing else runs meanwhile).
        std::vector<const Node *> groups{ref.node};
        visitBelow(ref.node, [&groups](const Node *, int, const Child &child) {
            if (child.node)
                groups.push_back(child.node);
            return true;
        });
        std::vector<size_t> starts;
        starts.reserve(groups.size() + 1);
        size_t total = 0;
        for (const Node *group : groups) {
            starts.push_back(total);
            total += group->children.size();
        }
        starts.push_back(total);
        std::atomic<bool> allKnown = true;
        ParallelWalk::run(total, [&](size_t, size_t begin, size_t end) {
            auto group =
                size_t(std::upper_bound(starts.cbegin(), starts.cend(), begin) - starts.cbegin()) -
                1;
            for (size_t i = begin; i < end; ++i) {
                while (i >= starts[group + 1])
                    ++group;
                const std::vector<Child> &children = groups[group]->children;
                const size_t row = i - starts[group];
                if (const size_t ahead = row + RecordPrefetch::Distance; ahead < children.size())
                    RecordPrefetch::address(children[ahead].record);
                const Child &child = children[row];
                setTickBits(*child.record, bits);
                if (!child.node && !m_slots.setState(child.label, *child.record))
                    allKnown = false;
            }
        });
        if (!allKnown)
            m_checked.valid = false;
        const auto changed = [this](const Node *group) {
            if (!group->children.empty())
                imageChanged(childIndex(group, 0),
                             childIndex(group, int(group->children.size()) - 1));
        };
        changed(ref.node);
        visitBelow(ref.node, [&changed](const Node *, int, const Child &child) {
            if (child.node)
                changed(child.node);
            return true;
        });
    }
    if (!ref.node && ref.parent)
        slotStateChanged(ref.parent->children[size_t(ref.row)]);
    const QModelIndex index = indexOf(ref);
    imageChanged(index, index);
}

// The slots keep each contact's state for the next rebuild; a contact they do not
// know makes it look at every record.
void ContactTreeModel::slotStateChanged(const Child &child)
{
    if (!m_slots.setState(child.label, *child.record))
        m_checked.valid = false;
}

void ContactTreeModel::SetCheckState(const QModelIndex &node, bool on)
{
    if (const Ref ref = refOf(node)) {
        setSubtreeState(ref, on);
        emit ticksChanged();
    }
}

// A group is ticked when some child is, and partly ticked when some other child is
// not, or when a child is partly ticked itself; a group without children is neither.
qint32 ContactTreeModel::childrenTickBits(const Node *group)
{
    bool someTicked = false;
    bool someUnticked = false;
    for (const Child &child : group->children) {
        const qint32 flags = child.record->nodeFlags;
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
            const QModelIndex index = indexOf(group);
            imageChanged(index, index);
        }
    }
}

void ContactTreeModel::UpdateGroupCheckState(const QModelIndex &group)
{
    if (Node *node = groupNodeOf(group))
        updateGroupUpwards(node);
}

void ContactTreeModel::toggleCheck(const QModelIndex &node)
{
    const Ref ref = refOf(node);
    if (!ref)
        return;
    ContactData &record = *ref.record;
    if (record.isGroup) {
        const bool allTicked =
            isTicked(record) && !(record.nodeFlags & ContactData::PartlyCheckedFlag);
        setSubtreeState(ref, !allTicked);
    } else {
        record.nodeFlags ^= ContactData::CheckedFlag;
        slotStateChanged(ref.parent->children[size_t(ref.row)]);
        const QModelIndex index = indexOf(ref);
        imageChanged(index, index);
    }
    updateGroupUpwards(ref.parent);
    emit ticksChanged();
}

// --- unread marks and order -------------------------------------------------------

bool ContactTreeModel::TreeCompare(const Child &left, const Child &right) const
{
    const ContactData &a = *left.record;
    const ContactData &b = *right.record;
    if (a.isGroup != b.isGroup)
        return !a.isGroup;
    if (!a.isGroup && a.hasUnread != b.hasUnread)
        return a.hasUnread;
    const std::optional<quint32> l = m_slots.rankOf(left.label, m_contactKeys);
    const std::optional<quint32> r = m_slots.rankOf(right.label, m_contactKeys);
    if (l && r)
        return *l < *r;
    return m_collator.compare(left.label->text, right.label->text) < 0;
}

void ContactTreeModel::sortChildren(Node *parent)
{
    if (parent && parent->children.size() >= 2)
        sortInOrder({parent});
}

void ContactTreeModel::sortInOrder(const QList<Node *> &parents)
{
    sortNodes(parents, [this](const Child &a, const Child &b) { return TreeCompare(a, b); });
}

bool ContactTreeModel::clearUnread(const QModelIndex &node)
{
    const Ref ref = refOf(node);
    if (!ref || !ref.record->hasUnread)
        return false;
    ref.record->hasUnread = false;
    if (!ref.node)
        slotStateChanged(ref.parent->children[size_t(ref.row)]);
    imageChanged(node, node);
    // The sort moves the node: its index afterwards is found by its record.
    const QPersistentModelIndex moved(node);
    sortChildren(ref.parent);
    emit unreadCleared(QModelIndex(moved));
    return true;
}

void ContactTreeModel::FlagNewReply(const QModelIndex &node, bool quiet)
{
    if (const Ref ref = refOf(node); ref && !ref.record->isGroup) {
        ref.record->hasUnread = true;
        if (!ref.node)
            slotStateChanged(ref.parent->children[size_t(ref.row)]);
        imageChanged(node, node);
        emit replyFlagged(node);
    }
    if (!quiet && m_settings.generalSettings.sound)
        emit soundRequested();
}

void ContactTreeModel::FlagNewReplyById(qint32 contactId)
{
    Node *parent = nullptr;
    int row = 0;
    visitBelow(&m_root, [&](const Node *group, int at, const Child &child) {
        if (child.record->isGroup || child.record->id != contactId)
            return true;
        parent = const_cast<Node *>(group);
        row = at;
        return false;
    });
    if (parent) {
        // Sorted before the notice, so that the index it carries names the contact
        // for as long as nothing else changes.
        ContactData *record = parent->children[size_t(row)].record;
        record->hasUnread = true;
        sortChildren(parent);
        const auto moved =
            std::find_if(parent->children.cbegin(), parent->children.cend(),
                         [record](const Child &child) { return child.record == record; });
        FlagNewReply(childIndex(parent, int(moved - parent->children.cbegin())), false);
        return;
    }
    // The search may hide the contact, but not its new reply: it rings and blinks now,
    // and the record keeps the mark for the node that a later rebuild makes. While
    // the tree is cleared for new lists, the rebuild that follows does the ringing.
    ContactData *contact = m_session.findContactById(contactId);
    if (!contact)
        return;
    contact->hasUnread = true;
    recordsEdited();
    if (!m_built)
        return;
    emit replyFlagged(QModelIndex());
    FlagNewReply(QModelIndex(), false);
}

// --- changes in place -------------------------------------------------------------

const ContactTreeModel::Label *ContactTreeModel::labelFor(const ContactData &record)
{
    Label &label = m_editedLabels.emplace_back();
    label.text = ContactSortTable::labelOf(record);
    return &label;
}

QModelIndex ContactTreeModel::addNode(const QModelIndex &parent, ContactData *record)
{
    Node *p = groupNodeOf(parent);
    if (!p || !p->record->isGroup || !record)
        return {};
    const Label *label = labelFor(*record);
    recordsEdited();
    return appendChild(p, record, label, record->isGroup);
}

void ContactTreeModel::removeNode(const QModelIndex &node)
{
    const Ref ref = refOf(node);
    if (!ref || ref.node == &m_root)
        return;
    recordsEdited();
    removeChild(ref.parent, ref.row);
    emit ticksChanged();
}

void ContactTreeModel::removeChildren(const QModelIndex &group)
{
    Node *g = groupNodeOf(group);
    if (!g || g->children.empty())
        return;
    recordsEdited();
    removeAllChildren(g);
    emit ticksChanged();
}

bool ContactTreeModel::moveNode(const QModelIndex &node, const QModelIndex &newParent)
{
    const Ref ref = refOf(node);
    Node *target = groupNodeOf(newParent);
    if (!ref || ref.node == &m_root || !target || !target->record->isGroup)
        return false;
    const Move move = moveChild(ref, target);
    if (move == Move::Moved)
        recordsEdited();
    return move != Move::Refused;
}

void ContactTreeModel::relabel(const QModelIndex &node)
{
    const Ref ref = refOf(node);
    if (!ref || ref.node == &m_root)
        return;
    const Label *label = labelFor(*ref.record);
    ref.parent->children[size_t(ref.row)].label = label;
    if (ref.node)
        ref.node->label = label;
    recordsEdited();
    static const QList<int> roles{Qt::DisplayRole, HintRole};
    emit dataChanged(node, node, roles);
}

void ContactTreeModel::sortTree()
{
    // Called after every edit in place: a record may have moved to a group whose node
    // it has not.
    recordsEdited();
    sortInOrder({});
}

bool ContactTreeModel::expandsAfterAdd(const QModelIndex &group) const
{
    const Ref ref = refOf(group);
    if (!ref || !ref.record->isGroup)
        return false;
    const UserSettings *user = currentUser();
    return !user || user->expanded.isEmpty() ||
           user->expanded.contains(QString::number(ref.record->id));
}

QModelIndex ContactTreeModel::nodeOfRecord(const ContactData *record) const
{
    return record == &m_rootRecord ? rootIndex() : findNode(record);
}

// --- walks ------------------------------------------------------------------------

// Whether a contact node is ticked. In a big book the slots know it for their
// contacts (the model keeps their states, see TrustedFrom), without a look at
// records that lie all over memory.
bool ContactTreeModel::contactTicked(const Child &child) const
{
    if (child.node)
        return false;
    if (m_checked.valid && m_session.ContactList.size() >= TrustedFrom) {
        if (const std::optional<quint8> state = m_slots.stateOf(child.label))
            return *state & ContactData::CheckedFlag;
    }
    return !child.record->isGroup && isTicked(*child.record);
}

bool ContactTreeModel::hasTickedContact() const
{
    return !visitBelow(
        &m_root, [this](const Node *, int, const Child &child) { return !contactTicked(child); });
}

QList<ContactData *> ContactTreeModel::tickedContacts() const
{
    QList<ContactData *> ticked;
    visitBelow(&m_root, [this, &ticked](const Node *, int, const Child &child) {
        if (contactTicked(child))
            ticked.append(child.record);
        return true;
    });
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

QString ContactTreeModel::hintText(const Ref &ref) const
{
    const ContactData &contact = *ref.record;
    QString text;
    if (!contact.name.isEmpty())
        text += contact.name + QLatin1Char('\n');
    if (contact.country)
        text += contact.country->phonePrefix + QLatin1Char(' ');
    text += contact.phone + QLatin1String("\n\n");
    if (contact.country)
        text += tr("Country: ") + contact.country->name + QLatin1Char('\n');
    text += tr("Group: ") + (ref.parent ? ref.parent->label->text : QString());
    return text;
}
