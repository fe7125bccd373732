/*
 * Keeps a contact's history behind one tagged word that is zero, an unread source or a pointer to
 * the entries. Reads and changes go through loaded(), which takes the source out and lets it
 * append its messages before the caller sees the list. Look-ups by reply id walk a short list and
 * use a sorted index on a long one; append keeps that index in step, while removeAt drops it.
 */
#include "core/messagelist.h"

#include <algorithm>

namespace {

// Below this a walk over the contiguous entries is as quick as the index and
// costs no memory.
constexpr size_t indexFrom = 32;

} // namespace

MessageList::~MessageList()
{
    // Null while the word holds a source, so the source itself is never deleted here.
    delete entries();
}

QString MessageList::keyAt(qsizetype i) const
{
    const qint32 id = at(i).id;
    return id == 0 ? QStringLiteral("-1") : QString::number(id);
}

void MessageList::setSource(const Source *source, qint32 contactId)
{
    m_contactId = contactId;
    // With entries already there, the new source's messages will be appended behind them on the
    // next access.
    if (Entries *kept = entries())
        kept->source = source;
    else
        m_state = source ? reinterpret_cast<quintptr>(source) | SourceTag : 0;
}

// The source not yet read, which is cleared: the source appends through this very
// list.
const MessageList::Source *MessageList::takeSource() const
{
    if (m_state & SourceTag)
        return reinterpret_cast<const Source *>(std::exchange(m_state, 0) & ~SourceTag);
    Entries *kept = entries();
    return kept ? std::exchange(kept->source, nullptr) : nullptr;
}

const std::vector<MessageData> &MessageList::loaded() const
{
    if (const Source *source = takeSource())
        source->loadMessages(m_contactId, const_cast<MessageList &>(*this));
    static const std::vector<MessageData> none;
    const Entries *kept = entries();
    return kept ? kept->messages : none;
}

MessageList::Entries &MessageList::loadedForChange()
{
    loaded();
    // Still zero when there was no source or it appended nothing.
    if (m_state == 0)
        m_state = reinterpret_cast<quintptr>(new Entries);
    return *entries();
}

void MessageList::append(MessageData message)
{
    Entries &entries = loadedForChange();
    if (entries.index && message.id != 0) {
        const IdSlot slot{message.id, quint32(entries.messages.size())};
        // The new position is the highest so far, so the slot lands behind those with the same id
        // and the first match stays first.
        entries.index->insert(std::upper_bound(entries.index->begin(), entries.index->end(), slot),
                              slot);
    }
    entries.messages.push_back(std::move(message));
}

void MessageList::reserve(qsizetype count)
{
    // Even a count of zero reads the source, but allocates no entries of its own.
    if (count <= 0)
        loaded();
    else
        loadedForChange().messages.reserve(size_t(count));
}

void MessageList::removeAt(qsizetype i)
{
    Entries &entries = loadedForChange();
    entries.messages.erase(entries.messages.begin() + i);
    // Every later position moved; the next look-up builds the index again.
    entries.index.reset();
}

void MessageList::clear()
{
    // A source not yet read is forgotten without being read.
    delete entries();
    m_state = 0;
}

qsizetype MessageList::indexOfReply(qint32 id) const
{
    const std::vector<MessageData> &messages = loaded();
    if (id == 0)
        return -1;
    if (messages.size() < indexFrom) {
        const auto it = std::find_if(messages.cbegin(), messages.cend(),
                                     [id](const MessageData &m) { return m.id == id; });
        return it == messages.cend() ? -1 : qsizetype(it - messages.cbegin());
    }
    if (!entries()->index)
        buildIndex();
    const std::vector<IdSlot> &index = *entries()->index;
    // Position 0 sorts before or level with any slot of this id: with slots (7,3) and (7,40),
    // looking for (7,0) finds (7,3), the earliest entry.
    const auto it = std::lower_bound(index.cbegin(), index.cend(), IdSlot{id, 0});
    return it == index.cend() || it->first != id ? -1 : qsizetype(it->second);
}

// Only called with entries there (a long history).
void MessageList::buildIndex() const
{
    auto index = std::make_unique<std::vector<IdSlot>>();
    const std::vector<MessageData> &messages = entries()->messages;
    for (size_t i = 0; i < messages.size(); ++i) {
        if (messages[i].id != 0)
            index->emplace_back(messages[i].id, quint32(i));
    }
    std::sort(index->begin(), index->end());
    entries()->index = std::move(index);
}
