#include "messaging/replyscheduler.h"

#include "core/logcategories.h"
#include "core/session.h"
#include "messaging/replysync.h"

ReplyScheduler::ReplyScheduler(Session &session, ReplySync *sync, QObject *owner, Options options,
                               QObject *parent)
    : QObject(parent), m_session(session), m_sync(sync), m_owner(owner), m_options(options)
{
    m_timer.setObjectName(QStringLiteral("Timer2"));
    connect(&m_timer, &QTimer::timeout, this, &ReplyScheduler::Timer2Timer);
    // Queued: the held run starts from the event loop, never inside the stack of the
    // flow that has just ended.
    connect(
        &m_session.Flows, &FlowGate::idle, this,
        [this] {
            if (!m_held || m_session.Flows.isBusy())
                return;
            m_held = false;
            qCDebug(lcSync) << "the held reply run starts: the last flow has ended";
            Timer2Timer();
        },
        Qt::QueuedConnection);
}

void ReplyScheduler::setMinutes(int minutes)
{
    if (minutes <= 0) {
        m_timer.stop();
        return;
    }
    m_timer.setInterval(minutes * m_options.minuteMs);
    if (!m_released)
        m_timer.start();
}

void ReplyScheduler::stop()
{
    m_timer.stop();
}

void ReplyScheduler::release()
{
    m_released = true;
    m_held = false;
    m_timer.stop();
}

template <typename Run> void ReplyScheduler::guarded(Run run)
{
    // A run asked for while the previous one still waits for the service (or for the
    // user to close its notice) is skipped: two runs would file the same replies and
    // stack the same notice.
    if (m_released || m_synchronising) {
        if (m_synchronising)
            qCDebug(lcSync) << "reply run skipped: the previous one still runs";
        return;
    }
    // Inside a user flow (a send, an edit, an import, a sign-in...) the run would
    // change the lists under the flow's feet: it waits for the flow to end. At most
    // one run is held.
    if (m_session.Flows.isBusy()) {
        qCDebug(lcSync) << "reply run held until the running flow ends";
        m_held = true;
        return;
    }
    // With the synchronisation switched off (no reply service) a run only stops the
    // timer.
    if (!m_session.ReplySyncEnabled) {
        stop();
        return;
    }
    if (!m_sync)
        return;
    m_synchronising = true;
    run();
    m_synchronising = false;
}

void ReplyScheduler::Timer2Timer()
{
    guarded([this] { m_sync->Run(m_owner); });
}

void ReplyScheduler::RefreshReplies()
{
    guarded([this] { m_sync->Refresh(m_owner); });
}
