/*
 * Checks the order of the steps around the sign-in window with a recording host in place of the
 * real windows. A data row gives the way in, the host's outcome and the calls expected in order;
 * the way in is RunSignInWindow at start or ReSignInOrExit later. The session begins with filled
 * lists, so that it can be seen whether they are emptied before the window is shown.
 */
#include "addressbook/contacttreemodel.h"
#include "core/session.h"
#include "messaging/messagehistory.h"
#include "protocol/commandchannel.h"
#include "settings/oviksettings.h"
#include "signin/signinflow.h"
#include "signin/signinwindowhost.h"
#include "signin/updatecheck.h"
#include "support/memorypasswordstore.h"
#include "support/recordingsigninhost.h"
#include "support/recordinguserfeedback.h"

#include <QTemporaryDir>
#include <QTest>

class TestSignInWindowSteps : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void steps_data();
    void steps();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSignInWindowSteps::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

// An empty user makes the host act as if the person had cancelled. Cancelling at start only
// returns Cancel and leaves ExitRequested false, while cancelling a later sign-in also closes the
// main window and sets it.
void TestSignInWindowSteps::steps_data()
{
    QTest::addColumn<bool>("reSignIn");
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("exitRequested");
    const QString title = QStringLiteral("OvikClient v3.1.0.7");
    QTest::newRow("at start, signed in")
        << false << QStringLiteral("alice") << int(SignInWindowHost::OK)
        << QStringList{QStringLiteral("signin caption:") + title, QStringLiteral("show")} << false;
    QTest::newRow("at start, cancelled")
        << false << QString() << int(SignInWindowHost::Cancel)
        << QStringList{QStringLiteral("signin caption:") + title, QStringLiteral("show")} << false;
    QTest::newRow("again, signed in")
        << true << QStringLiteral("alice") << int(SignInWindowHost::OK)
        << QStringList{QStringLiteral("clear tree"), QStringLiteral("main title"),
                       QStringLiteral("show"),       QStringLiteral("main caption"),
                       QStringLiteral("refresh"),    QStringLiteral("fill")}
        << false;
    QTest::newRow("again, cancelled ends the program")
        << true << QString() << int(SignInWindowHost::Cancel)
        << QStringList{QStringLiteral("clear tree"), QStringLiteral("main title"),
                       QStringLiteral("show"), QStringLiteral("close main:exit")}
        << true;
}

void TestSignInWindowSteps::steps()
{
    QFETCH(bool, reSignIn);
    QFETCH(QString, user);
    QFETCH(int, result);
    QFETCH(QStringList, calls);
    QFETCH(bool, exitRequested);

    Session session;
    session.AppVersion = QStringLiteral("3.1.0.7");
    MemoryPasswordStore passwords;
    OvikSettings settings(m_dir->path(), session.codePage, &passwords, false);
    session.CountryList.append(QStringLiteral("1"), new CountryData);
    session.ContactList.append(QStringLiteral("1"), new ContactData);
    // One record stands in both group lists, so emptying them must delete it only once.
    auto *group = new ContactData;
    session.GroupList.append(QStringLiteral("2"), group);
    session.GroupsByParent.append(QStringLiteral("0"), group);

    CommandChannel channel(session, CommandChannel::Config{});
    RecordingUserFeedback feedback;
    MessageHistory history(session);
    UpdateCheck updateCheck(session, channel, feedback, QUrl());
    ContactTreeModel contactTree(session, settings);
    SignInFlow flow(session, settings, channel, feedback, history, updateCheck, contactTree);
    RecordingSignInHost host(session, settings);
    host.watch(contactTree);
    host.signInAs = user;
    // The flow reaches the windows through the host, so it has to be set before either call below.
    flow.setHost(&host);

    // ReSignInOrExit answers with a bool, true only for OK, while RunSignInWindow returns the
    // window's result itself.
    if (reSignIn)
        QCOMPARE(flow.ReSignInOrExit(), result == SignInWindowHost::OK);
    else
        QCOMPARE(flow.RunSignInWindow(false), result);
    QCOMPARE(host.calls, calls);
    // Checked in the rows at start too, although only signing in again records "clear tree".
    QVERIFY(host.listsEmptyWhenShown);
    QCOMPARE(session.ExitRequested, exitRequested);
}

QTEST_GUILESS_MAIN(TestSignInWindowSteps)
#include "tst_signinwindowsteps.moc"
