/*
 * Keeps a copy of one conversation, so that its HTML can still be made after the contact's record
 * has changed. take() asks continues() whether the copy is the beginning of the new list and then
 * appends only what is lacking. html() later turns any range of the copy into a document, with the
 * name and moment of the last take().
 */
#include "messaging/conversationbuild.h"

#include <span>

namespace {

bool sameMessage(const MessageData &a, const MessageData &b)
{
    // A text taken before is usually the very same shared text.
    return a.id == b.id && a.time == b.time &&
           ((a.text.constData() == b.text.constData() && a.text.size() == b.text.size()) ||
            a.text == b.text);
}

} // namespace

ConversationBuild::ConversationBuild(const ConversationDocument &document) : m_document(document) {}

bool ConversationBuild::continues(const ContactData &contact, const QDateTime &now) const
{
    if (!m_taken || m_messages.empty() || contact.id != m_contactId || contact.name != m_name ||
        m_document.dayOf(now) != m_document.dayOf(m_now))
        return false;
    const MessageList &messages = contact.messages;
    // A shorter list has lost messages; returning here also keeps at(i) below in range.
    if (messages.size() < size())
        return false;
    for (qsizetype i = 0; i < size(); ++i) {
        if (!sameMessage(messages.at(i), m_messages[size_t(i)]))
            return false;
    }
    return true;
}

ConversationBuild::Taken ConversationBuild::take(const ContactData &contact, const QDateTime &now)
{
    const bool grown = continues(contact, now);
    const MessageList &messages = contact.messages;
    if (!grown) {
        m_messages.clear();
        m_messages.reserve(size_t(messages.size()));
    }
    // Starts where the copy ends: grown from 3 messages to 5, it adds indexes 3 and 4; after the
    // clear above size() is 0 and everything is copied.
    for (qsizetype i = size(); i < messages.size(); ++i)
        m_messages.push_back(messages.at(i));
    m_taken = true;
    m_contactId = contact.id;
    m_name = contact.name;
    m_now = now;
    return grown ? Taken::Grown : Taken::Anew;
}

void ConversationBuild::clear()
{
    m_taken = false;
    m_contactId = 0;
    m_name.clear();
    m_messages.clear();
}

QString ConversationBuild::html(qsizetype from, qsizetype to) const
{
    // subspan checks nothing, so callers must keep 0 <= from <= to <= size().
    return m_document.html(
        std::span<const MessageData>(m_messages).subspan(size_t(from), size_t(to - from)), m_name,
        m_now);
}
