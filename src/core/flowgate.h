#pragma once
// Which user flows are between their first and last command. The periodic reply
// synchronisation does not start inside one of them: its tick is held and runs once
// the last flow has ended (see ReplyScheduler). Every flow that sends commands or
// waits for the person takes a FlowGate::Scope for as long as it runs.

#include <QObject>

class FlowGate : public QObject
{
    Q_OBJECT

public:
    // Marks one flow as running for the scope's lifetime; scopes may nest.
    class Scope
    {
    public:
        explicit Scope(FlowGate &gate) : m_gate(gate) { m_gate.enter(); }
        ~Scope() { m_gate.leave(); }
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        FlowGate &m_gate;
    };

    using QObject::QObject;

    bool isBusy() const { return m_depth > 0; }
    int depth() const { return m_depth; }

signals:
    // The last running flow has ended.
    void idle();

private:
    void enter() { ++m_depth; }
    void leave()
    {
        if (--m_depth == 0)
            emit idle();
    }

    int m_depth = 0;
};
