#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the event loop, so that a
// program asked to end by the system ends like a closed window: settings written,
// exit code 0.

#include <QObject>

class QSocketNotifier;

class TerminationWatcher : public QObject
{
    Q_OBJECT
public:
    // Installs the handlers (if install() has not) and listens; only one watcher may
    // exist at a time.
    explicit TerminationWatcher(QObject *parent = nullptr);
    ~TerminationWatcher() override;

    // Installs the handlers before the application object exists: a signal that
    // comes early is kept and reported once a watcher listens.
    static bool install();

signals:
    // Once per signal received.
    void terminationRequested();

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};
