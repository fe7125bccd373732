/*
 * Hooks move() into the program's waits for as long as the object lives, in builds with
 * OVIK_WAIT_HOOK. Each move turns the current contact list into answer lines, has the reply
 * synchronisation read them back, and then files one reply from an unknown sender.
 */
#include "support/worldmover.h"

#include "core/session.h"
#include "core/waithook.h"
#include "messaging/messagehistory.h"
#include "messaging/replysync.h"

#include <QHash>

WorldMover::WorldMover(Session &session, ReplySync &sync, MessageHistory &history)
    : m_session(session), m_sync(sync), m_history(history)
{
#ifdef OVIK_WAIT_HOOK
    WaitHook::set([this] { move(); });
#endif
}

WorldMover::~WorldMover()
{
#ifdef OVIK_WAIT_HOOK
    // The installed function captures this, so it must not outlast the object.
    WaitHook::set({});
#endif
}

bool WorldMover::available()
{
#ifdef OVIK_WAIT_HOOK
    return true;
#else
    return false;
#endif
}

bool WorldMover::requested()
{
    const QByteArray value = qgetenv("OVIK_MOVE_WORLD");
    // An unset or empty variable and exactly "0" mean no; other text, even "00", means yes.
    return available() && !value.isEmpty() && value != "0";
}

void WorldMover::move()
{
    ++m_moves;
    // No contact has this id: the answer names a stranger, so the contacts are read
    // again, and the reply itself is kept in ReplyList only.
    const QString stranger = QStringLiteral("2147480000");
    // The lines are complete copies before the reading starts, so they do not depend on the
    // records it replaces.
    m_sync.ReadContactsAgain(contactsAnswer(m_session));
    m_history.AddReplies(
        {QStringLiteral("2147480001\t100\t") + stranger + QStringLiteral("\tmoved")},
        MessageHistory::ReplyText::AsReceived);
}

QStringList WorldMover::contactsAnswer(const Session &session)
{
    // Contacts point at their country record while the answer carries its key, hence the reverse
    // lookup. A contact without a country gets an empty field.
    QHash<const CountryData *, QString> countryKeys;
    for (const auto &entry : session.CountryList)
        countryKeys.insert(entry.record, entry.key);
    QStringList lines;
    lines.reserve(session.ContactList.size());
    const QChar tab(QLatin1Char('\t'));
    for (const auto &entry : session.ContactList) {
        const ContactData &contact = *entry.record;
        // Seven fields separated by tabs: key, parent, an empty one, name, phone, country key, and
        // 1 or 0 for blocked.
        lines << entry.key + tab + QString::number(contact.parentId) + tab + tab + contact.name +
                     tab + contact.phone + tab + countryKeys.value(contact.country) + tab +
                     (contact.blocked ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return lines;
}
