#include "core/session.h"
#include "protocol/commandchannel.h"
#include "protocol/messagetexts.h"
#include "signin/updatecheck.h"
#include "support/recordinguserfeedback.h"
#include "support/sandboxfixture.h"

#include <QTest>

class TestUpdateCheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void answers_data();
    void answers();
    void versionTextTrimmed();

private:
    SandboxFixture m_sandbox;
    std::unique_ptr<Session> m_session;
    // Built on *m_session, so it is declared after it and destroyed before it.
    std::unique_ptr<CommandChannel> m_channel;
    RecordingUserFeedback m_feedback;
};

void TestUpdateCheck::initTestCase()
{
    QVERIFY2(m_sandbox.start({QStringLiteral("--newest-version"), QStringLiteral("1.0.0.5")}),
             qPrintable(m_sandbox.errorString()));
}

void TestUpdateCheck::init()
{
    m_session = std::make_unique<Session>();
    m_session->codePage = CodePage(1252);
    CommandChannel::Config config;
    config.baseUrl = m_sandbox.baseUrl();
    config.extraCa = m_sandbox.caCertificates();
    m_channel = std::make_unique<CommandChannel>(*m_session, config);
    // A new recorder drops the calls and prepared answers of the row before.
    m_feedback = RecordingUserFeedback();
    QVERIFY(m_sandbox.clearForced());
}

void TestUpdateCheck::answers_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("calls");

    const QString busy = QStringLiteral("busy:") + MessageText::BusyCheckingUpdates;
    // The recorder writes a notice as caption and text with '|' between them; the question below
    // has the same form.
    const QString newest = QStringLiteral("info:") + MessageText::NoUpdatesCaption +
                           QLatin1Char('|') + MessageText::NewestVersion;
    const QString question = QStringLiteral("ask:Update found|New version 1.0.0.5 of OvikClient "
                                            "is available.\r\nDo you want to update now?");
    const QString hide = QStringLiteral("hide");
    QTest::newRow("current, asked")
        << QStringLiteral("1.0.0.5") << false << false << QStringList{busy, newest, hide};
    QTest::newRow("current, silent")
        << QStringLiteral("1.0.0.5") << true << false << QStringList{busy, hide};
    // Silent suppresses only the notice that nothing was found; a newer version is still asked
    // about.
    QTest::newRow("newer, silent, no")
        << QStringLiteral("1.0.0.0") << true << false << QStringList{busy, question, hide};
    // The address comes from the running sandbox, which works because initTestCase runs before the
    // rows are built. The page is opened before the busy window is hidden.
    QTest::newRow("newer, yes") << QStringLiteral("1.0.0.0") << false << true
                                << QStringList{busy, question,
                                               QStringLiteral("open:") +
                                                   m_sandbox.webUrl().toString() +
                                                   QStringLiteral("/OvikSetup.exe"),
                                               hide};
}

void TestUpdateCheck::answers()
{
    QFETCH(QString, version);
    QFETCH(bool, silent);
    QFETCH(bool, yes);
    QFETCH(QStringList, calls);
    m_session->AppVersion = version;
    m_feedback.yesNoAnswers = {yes};
    UpdateCheck check(*m_session, *m_channel, m_feedback, m_sandbox.webUrl());
    QObject owner;
    check.CheckForUpdates(&owner, silent);
    QCOMPARE(m_feedback.calls, calls);
}

void TestUpdateCheck::versionTextTrimmed()
{
    // The two answer lines are joined with a line break and only the outer blanks go: "  2.0" and
    // "beta  " become "2.0\r\nbeta".
    QVERIFY(m_sandbox.forceAnswer(QStringLiteral("check_updates"), QStringLiteral("E_OK"),
                                  {QStringLiteral("  2.0"), QStringLiteral("beta  ")}));
    UpdateCheck check(*m_session, *m_channel, m_feedback, m_sandbox.webUrl());
    QObject owner;
    QCOMPARE(check.CheckForUpdates(&owner, true), QStringLiteral("E_OK"));
    // Entry 0 is the busy text, so the question is entry 1.
    QCOMPARE(m_feedback.calls.at(1), QStringLiteral("ask:Update found|New version 2.0\r\nbeta of "
                                                    "OvikClient is available.\r\nDo you want to "
                                                    "update now?"));
    // Any other answer shows nothing, silent or not.
    QVERIFY(m_sandbox.forceAnswer(QStringLiteral("check_updates"), QStringLiteral("E_SEQUENCE")));
    // The same recorder serves both checks, so the first one's calls have to go before the whole
    // list is compared.
    m_feedback.calls.clear();
    check.CheckForUpdates(&owner, false);
    QCOMPARE(m_feedback.calls,
             (QStringList{QStringLiteral("busy:") + MessageText::BusyCheckingUpdates,
                          QStringLiteral("hide")}));
}

QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
