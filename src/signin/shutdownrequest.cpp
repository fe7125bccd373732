#include "signin/shutdownrequest.h"

#include "core/session.h"
#include "protocol/commandchannel.h"

#include <QCoreApplication>

ShutdownRequest::ShutdownRequest(Session &session, CommandChannel &channel, QObject *parent)
    : QObject(parent), m_session(session), m_channel(channel)
{
}

void ShutdownRequest::request()
{
    m_requested = true;
    m_session.ExitRequested = true;
    // The flows that were waiting go on from their commands with a lost
    // connection, and whatever they show next returns at once: exit() makes every
    // event loop of the thread return, and every loop started later as well, until
    // the main loop is run again, which start-up no longer does.
    m_channel.Close();
    QCoreApplication::exit(0);
}
