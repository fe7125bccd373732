/*
 * Checks that SIGTERM and SIGINT reach the program as terminationRequested signals from the event
 * loop instead of ending it, including one raised before a watcher exists.
 */
#include "core/terminationwatcher.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

class TestTerminationWatcher : public QObject
{
    Q_OBJECT
private slots:
    void signalsBecomeOneEventEach();
    void earlySignalIsKept();
};

void TestTerminationWatcher::signalsBecomeOneEventEach()
{
    TerminationWatcher watcher;
    QSignalSpy spy(&watcher, &TerminationWatcher::terminationRequested);
    ::raise(SIGTERM); // without the watcher this would end the test program
    QVERIFY(spy.wait(5000));
    ::raise(SIGINT);
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 5000);
}

void TestTerminationWatcher::earlySignalIsKept()
{
    QVERIFY(TerminationWatcher::install());
    ::raise(SIGTERM);
    // The spy connects only after construction, so the kept signal must be delivered later, from
    // the event loop, to be counted.
    TerminationWatcher watcher;
    QSignalSpy spy(&watcher, &TerminationWatcher::terminationRequested);
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
}

QTEST_GUILESS_MAIN(TestTerminationWatcher)
#include "tst_terminationwatcher.moc"
