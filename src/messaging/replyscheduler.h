#pragma once
// The reply timer (`Timer2`): runs the periodic reply synchronisation every so many
// minutes, and keeps a second run (a tick or the Refresh button) from starting while
// one still waits for the service. A tick that comes while a user flow runs (the
// session's `Flows`) is held and runs once when the last flow has ended.

#include <QObject>
#include <QTimer>

class ReplySync;
class Session;

class ReplyScheduler : public QObject
{
    Q_OBJECT

public:
    struct Options {
        // One minute of the timer; tests shorten it.
        int minuteMs = 60000;
    };

    // sync may be null where a test does without it; owner carries the notices and the
    // busy window.
    ReplyScheduler(Session &session, ReplySync *sync, QObject *owner, Options options,
                   QObject *parent = nullptr);

    // Every `minutes` minutes from now; 0 (or less) stops the timer.
    void setMinutes(int minutes);
    void stop();
    // The session is gone: the timer stops and no run starts any more.
    void release();
    bool isReleased() const { return m_released; }

    // One periodic run, skipped while another one waits.
    void Timer2Timer();
    // The Refresh button: one run under the busy text, skipped like a tick.
    void RefreshReplies();
    bool isSynchronising() const { return m_synchronising; }
    // A tick came while a user flow ran; it runs when the flows end.
    bool isHeld() const { return m_held; }

    QTimer &timer() { return m_timer; }
    const QTimer &timer() const { return m_timer; }

private:
    template <typename Run> void guarded(Run run);

    Session &m_session;
    ReplySync *m_sync;
    QObject *m_owner;
    Options m_options;
    QTimer m_timer;
    bool m_released = false;
    bool m_synchronising = false;
    bool m_held = false;
};
