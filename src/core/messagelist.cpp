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
    return m_messages;
}

std::vector<MessageData> &MessageList::loadedForChange()
{
    loaded();
    return m_messages;
}

void MessageList::append(MessageData message)
{
    std::vector<MessageData> &messages = loadedForChange();
    if (m_index && message.id != 0) {
        const IdSlot slot{message.id, quint32(messages.size())};
        m_index->insert(std::upper_bound(m_index->begin(), m_index->end(), slot), slot);
    }
    messages.push_back(std::move(message));
}

void MessageList::reserve(qsizetype count)
{
    loadedForChange().reserve(size_t(count));
}

void MessageList::removeAt(qsizetype i)
{
    std::vector<MessageData> &messages = loadedForChange();
    messages.erase(messages.begin() + i);
    // Every later position moved; the next look-up builds the index again.
    m_index.reset();
}

void MessageList::clear()
{
    m_source = nullptr;
    m_messages.clear();
    m_messages.shrink_to_fit();
    m_index.reset();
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
    if (!m_index)
        buildIndex();
    const auto it = std::lower_bound(m_index->cbegin(), m_index->cend(), IdSlot{id, 0});
    return it == m_index->cend() || it->first != id ? -1 : qsizetype(it->second);
}

void MessageList::buildIndex() const
{
    auto index = std::make_unique<std::vector<IdSlot>>();
    for (size_t i = 0; i < m_messages.size(); ++i) {
        if (m_messages[i].id != 0)
            index->emplace_back(m_messages[i].id, quint32(i));
    }
    std::sort(index->begin(), index->end());
    m_index = std::move(index);
}
