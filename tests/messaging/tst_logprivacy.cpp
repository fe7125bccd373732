// A whole logged run against the sandbox, every category of the program switched
// on: a sign-in whose request is lost, a sign-in, a message sent, replies read with
// the address book read again. Whatever is logged never holds the password, the
// session token, a phone number or a message's text, in any form the program
// sends them.

#include "core/logcategories.h"
#include "messaging/sendflow.h"
#include "support/signedinclient.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QTest>

#include <memory>

namespace {

struct LoggedLine {
    QString category;
    QString text;
};

QMutex s_lock;
QList<LoggedLine> s_logged;
QtMessageHandler s_previous = nullptr;

// Keeps every line and hands it on, so the test's output shows the logged run.
void keepLine(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        const QMutexLocker locker(&s_lock);
        s_logged.append({QString::fromLatin1(context.category ? context.category : ""), text});
    }
    if (s_previous)
        s_previous(type, context, text);
}

} // namespace

class TestLogPrivacy : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void categoriesAreSilentByDefault();
    void loggedRunHoldsNoSecret();
};

void TestLogPrivacy::initTestCase()
{
    s_previous = qInstallMessageHandler(keepLine);
}

void TestLogPrivacy::cleanupTestCase()
{
    qInstallMessageHandler(s_previous);
    QLoggingCategory::setFilterRules(QString());
}

void TestLogPrivacy::categoriesAreSilentByDefault()
{
    if (qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        QSKIP("logging rules are set for this run");
    for (const QLoggingCategory *category : {&lcProtocol(), &lcSync(), &lcFiles()}) {
        QVERIFY2(!category->isDebugEnabled(), category->categoryName());
        QVERIFY2(!category->isInfoEnabled(), category->categoryName());
    }
}

void TestLogPrivacy::loggedRunHoldsNoSecret()
{
    QLoggingCategory::setFilterRules(QStringLiteral("ovik.*=true"));
    {
        const QMutexLocker locker(&s_lock);
        s_logged.clear();
    }

    SignedInClient client;
    QVERIFY2(client.started, qPrintable(client.sandbox.errorString()));
    const QString login = QString::fromLatin1(SandboxFixture::demoLogin);
    const QString password = QStringLiteral("Quetzal-Marmalade-7731");
    SandboxFixture::AccountFields account;
    account.password = password;
    QVERIFY(client.sandbox.setAccount(login, account));

    // The first request never arrives: what comes back is the request itself, with
    // the password in it.
    QVERIFY(client.sandbox.forceDrop(QStringLiteral("login")));
    QVERIFY(client.signIn->SignIn(&client.window, login, password, true) != ResultCode::OK);
    const QString lostToken = client.session.SessionSequence;
    QVERIFY(client.sandbox.clearForced());
    QCOMPARE(client.signIn->SignIn(&client.window, login, password, true), QString(ResultCode::OK));
    const QString token = client.session.SessionSequence;
    QVERIFY(!token.isEmpty());

    // A contact made elsewhere, whose reply makes the client read the address book again.
    const QString newPhone = QStringLiteral("2025550111");
    const QByteArray added =
        client.sandbox.send(client.sandboxSession(), QStringLiteral("add_contact"),
                            {{"group_id", "0"},
                             {"name", "Nina"},
                             {"tel", newPhone.toLatin1()},
                             {"country", "183"},
                             {"block", "0"}});
    const QList<QByteArray> addedLines = SandboxFixture::answerLines(added);
    QCOMPARE(addedLines.value(0), QByteArray("E_OK"));
    const qint64 nina = addedLines.value(1).toLongLong();
    QVERIFY(nina > 0);

    const QString sent = QStringLiteral("Parsnip soup at the old mill, seven sharp");
    SendFlow send(client.session, *client.settings, *client.channel, client.feedback,
                  *client.history);
    send.setHost(&client.host);
    QVERIFY(send.Send(&client.window, {1001, 1002}, sent).sent);

    const QString replied = QStringLiteral("Bringing the turnip bread");
    const QString repliedToo = QStringLiteral("Count me out, gooseberry");
    QVERIFY(client.sandbox.queueReply(login, nina, replied) > 0);
    QVERIFY(client.sandbox.queueReply(login, 1002, repliedToo) > 0);
    client.replySync->setHost(&client.host);
    QCOMPARE(client.replySync->Run(&client.window), QStringLiteral("E_OK"));
    QVERIFY(client.session.findContactById(qint32(nina)));

    QStringList secrets{password, token, sent, replied, repliedToo, newPhone};
    if (!lostToken.isEmpty())
        secrets << lostToken;
    for (const auto &entry : client.session.ContactList) {
        if (!entry.record->isGroup && !entry.record->phone.isEmpty())
            secrets << entry.record->phone;
    }
    // As they go on the wire, Base64 of the code page's bytes, and percent-encoded.
    for (const QString &secret : QStringList{password, token, lostToken, sent}) {
        if (secret.isEmpty())
            continue;
        const QByteArray bytes = client.session.codePage.encode(secret);
        secrets << QString::fromLatin1(bytes.toBase64())
                << QString::fromLatin1(QUrl::toPercentEncoding(secret));
    }

    QList<LoggedLine> logged;
    {
        const QMutexLocker locker(&s_lock);
        logged = s_logged;
    }
    QMap<QString, int> perCategory;
    for (const LoggedLine &line : std::as_const(logged)) {
        ++perCategory[line.category];
        for (const QString &secret : std::as_const(secrets)) {
            QVERIFY2(!line.text.contains(secret, Qt::CaseInsensitive),
                     qPrintable(line.category + QStringLiteral(": ") + line.text));
        }
    }
    for (const char *category : {"ovik.protocol", "ovik.sync", "ovik.files"})
        QVERIFY2(perCategory.value(QLatin1String(category)) > 0, category);

    // What the log does say: each command by name with its code, and the lost one.
    const auto saidOnce = [&](const QString &category, const QString &start) {
        return std::any_of(logged.cbegin(), logged.cend(), [&](const LoggedLine &line) {
            return line.category == category && line.text.startsWith(start);
        });
    };
    const QString protocol = QStringLiteral("ovik.protocol");
    QVERIFY(saidOnce(protocol, QStringLiteral("login no answer")));
    QVERIFY(saidOnce(protocol, QStringLiteral("login E_OK in ")));
    QVERIFY(saidOnce(protocol, QStringLiteral("send_sms E_OK in ")));
    QVERIFY(saidOnce(protocol, QStringLiteral("get_replies E_OK in ")));
    QVERIFY(saidOnce(QStringLiteral("ovik.files"),
                     QStringLiteral("wrote ") + client.session.DataFolder));
}

QTEST_GUILESS_MAIN(TestLogPrivacy)
#include "tst_logprivacy.moc"
