// The system's request to end, coming while a sign-in waits in a loop of its own
// (a notice, say): the loop returns at once, no further command goes out, every
// loop started afterwards returns at once too, and the run knows it is to end.

#include "core/terminationwatcher.h"
#include "protocol/messagetexts.h"
#include "signin/shutdownrequest.h"
#include "support/wiredclient.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <csignal>

class TestShutdownRequest : public QObject
{
    Q_OBJECT
private slots:
    void requestInsideTheSignInEndsItAndEveryLaterLoop();
};

void TestShutdownRequest::requestInsideTheSignInEndsItAndEveryLaterLoop()
{
    SandboxFixture sandbox;
    QVERIFY2(sandbox.start(), qPrintable(sandbox.errorString()));
    WiredClient client(&sandbox);
    TerminationWatcher watcher;
    ShutdownRequest shutdown(client.session, *client.channel);
    connect(&watcher, &TerminationWatcher::terminationRequested, &shutdown,
            &ShutdownRequest::request);

    // A modal box of its own while "get_groups" is about to be sent: the request to
    // end comes while it waits for the person.
    bool boxTimedOut = false;
    client.feedback.onBusyText = [&](const QString &text) {
        if (text != QString(MessageText::BusyGroups))
            return;
        QEventLoop box;
        QTimer::singleShot(10000, &box, [&] {
            boxTimedOut = true;
            box.quit();
        });
        QTimer::singleShot(50, [] { ::raise(SIGTERM); });
        box.exec();
    };
    QVERIFY(sandbox.clearRequests());
    const QString result = client.signInAsDemo(nullptr);

    QVERIFY(!boxTimedOut);
    QVERIFY(shutdown.requested());
    QVERIFY(client.session.ExitRequested);
    QVERIFY(result != QStringLiteral("E_OK"));
    QVERIFY(client.channel->closed());

    // A loop started afterwards (the next notice, the main window's) returns at once.
    QEventLoop later;
    bool laterTimedOut = false;
    QTimer::singleShot(10000, &later, [&] {
        laterTimedOut = true;
        later.quit();
    });
    later.exec();
    QVERIFY(!laterTimedOut);

    // The application runs loops again (for the fixture's own waits) only once its
    // main loop is run anew.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    QVERIFY(!sandbox.requests(QStringLiteral("get_country")).isEmpty());
    QVERIFY(sandbox.requests(QStringLiteral("get_groups")).isEmpty());
    QVERIFY(sandbox.requests(QStringLiteral("get_contacts")).isEmpty());
}

QTEST_GUILESS_MAIN(TestShutdownRequest)
#include "tst_shutdownrequest.moc"
