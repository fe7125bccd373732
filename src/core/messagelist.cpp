#include "core/messagelist.h"

#include <algorithm>

namespace {

// Below this a walk over the contiguous entries is as quick as the index and
// costs no memory.
constexpr size_t indexFrom = 32;

} // namespace

MessageList::~MessageList() = default;

QString MessageList::keyAt(qsizetype i) const
{
    const qint32 id = at(i).id;
    return id == 0 ? QStringLiteral("-1") : QString::number(id);
}

void MessageList::setSource(const Source *source, qint32 contactId)
{
    m_source = source;
    m_contactId = contactId;
}

const std::vector<MessageData> &MessageList::loaded() const
{
    if (m_source) {
        // Cleared first: the source appends through this very list.
        const Source *source = std::exchange(m_source, nullptr);
        source->loadMessages(m_contactId, const_cast<MessageList &>(*this));
    }
    static const std::vector<MessageData> none;
    return m_entries ? m_entries->messages : none;
}

MessageList::Entries &MessageList::loadedForChange()
{
    loaded();
    if (!m_entries)
        m_entries = std::make_unique<Entries>();
    return *m_entries;
}

void MessageList::append(MessageData message)
{
    Entries &entries = loadedForChange();
    if (entries.index && message.id != 0) {
        const IdSlot slot{message.id, quint32(entries.messages.size())};
        entries.index->insert(std::upper_bound(entries.index->begin(), entries.index->end(), slot),
                              slot);
    }
    entries.messages.push_back(std::move(message));
}

void MessageList::reserve(qsizetype count)
{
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
    m_source = nullptr;
    m_entries.reset();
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
    if (!m_entries->index)
        buildIndex();
    const std::vector<IdSlot> &index = *m_entries->index;
    const auto it = std::lower_bound(index.cbegin(), index.cend(), IdSlot{id, 0});
    return it == index.cend() || it->first != id ? -1 : qsizetype(it->second);
}

// Only called with entries there (a long history).
void MessageList::buildIndex() const
{
    auto index = std::make_unique<std::vector<IdSlot>>();
    const std::vector<MessageData> &messages = m_entries->messages;
    for (size_t i = 0; i < messages.size(); ++i) {
        if (messages[i].id != 0)
            index->emplace_back(messages[i].id, quint32(i));
    }
    std::sort(index->begin(), index->end());
    m_entries->index = std::move(index);
}
