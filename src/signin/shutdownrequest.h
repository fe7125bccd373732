#pragma once
// What the system's request to end (SIGTERM, SIGINT, SIGHUP) does to a run, from
// whatever loop it comes in: every command waiting fails as a lost connection and
// none is sent any more, every event loop returns at once (notices, dialogs, the
// busy wait, the sign-in window, the main loop) and stays so, and start-up, seeing
// requested(), opens no further window and goes on to shutdown, which writes the
// settings.

#include <QObject>

class CommandChannel;
class Session;

class ShutdownRequest : public QObject
{
    Q_OBJECT
public:
    ShutdownRequest(Session &session, CommandChannel &channel, QObject *parent = nullptr);

    // Once the request came, for the rest of the run.
    bool requested() const { return m_requested; }

public slots:
    void request();

private:
    Session &m_session;
    CommandChannel &m_channel;
    bool m_requested = false;
};
