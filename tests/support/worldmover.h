#pragma once
// Moves the world at every wait of the program (see core/waithook.h): inside each
// one, a reply synchronisation files an answer that brings a reply from a contact
// the client does not know, so the address book is read again (every record of
// ContactList replaced) and the tree rebuilt, as a poll of the reply timer would do
// at that moment. The contacts are read from what the client holds, in the form of
// the service's "get_contacts" answer, so the test's own service sees no extra
// request and every record comes back with the same values.
//
// Set OVIK_MOVE_WORLD=1 in the environment and every WiredClient installs one; a
// test can also make its own. Only in builds with the test hooks.

#include <QStringList>

class MessageHistory;
class ReplySync;
class Session;

class WorldMover
{
public:
    WorldMover(Session &session, ReplySync &sync, MessageHistory &history);
    ~WorldMover();
    WorldMover(const WorldMover &) = delete;
    WorldMover &operator=(const WorldMover &) = delete;

    // Whether the environment asks for it (OVIK_MOVE_WORLD set to anything but 0),
    // in a build that has the hooks.
    static bool requested();
    // Whether this build can step into the waits at all.
    static bool available();

    // One move, as a wait makes it.
    void move();
    // How often the world was moved.
    int moves() const { return m_moves; }

    // ContactList as the service's "get_contacts" answer would list it.
    static QStringList contactsAnswer(const Session &session);

private:
    Session &m_session;
    ReplySync &m_sync;
    MessageHistory &m_history;
    int m_moves = 0;
};
