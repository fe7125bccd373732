// A user behind a proxy: the sign-in window's "Connection properties..." opens the
// connection dialog, and the very next sign-in goes through the proxy it names (a
// real tinyproxy with basic authentication) to a real ovik-sandbox. The proxy
// password then lives in the password store, never in the settings file.

#include "protocol/messagetexts.h"
#include "support/modaldriver.h"
#include "support/tinyproxyfixture.h"
#include "support/wiredclient.h"
#include "ui/dialogs/programdialogs.h"
#include "ui/dialogs/tforminternetoptions.h"
#include "ui/tformlogin.h"
#include "ui/uicontext.h"
#include "ui/widgets/jbutton.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>

namespace {
const QString demo = QString::fromLatin1(SandboxFixture::demoLogin);
const QString demoPassword = QString::fromLatin1(SandboxFixture::demoPassword);
// The proxy is started with this pair and the dialog gets the same, unless a row asks for a wrong
// password.
const QString proxyUser = QStringLiteral("ovik");
const QString proxyPassword = QStringLiteral("pr0xy-secret");
} // namespace

// Each row runs the whole path: typed login, connection dialog, settings, sign-in through or
// around the proxy, and the saved file. The service and the proxy are shared by all rows, while
// the client and its windows are new for each.
class TestConnectionFromSignIn : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void nextSignInUsesTheProxy_data();
    void nextSignInUsesTheProxy();

private:
    void setProxyInDialog(bool useProxy, bool auth, const QString &password);

    SandboxFixture m_sandbox;
    TinyproxyFixture m_proxy;
    std::unique_ptr<WiredClient> m_client;
    std::unique_ptr<ProgramDialogs> m_dialogs;
    std::unique_ptr<UiContext> m_context;
    std::unique_ptr<TFormLogin> m_window;
};

void TestConnectionFromSignIn::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
    QVERIFY(m_proxy.start(proxyUser, proxyPassword));
}

void TestConnectionFromSignIn::init()
{
    QVERIFY(m_sandbox.clearForced());
    QVERIFY(m_sandbox.clearRequests());
    m_client = std::make_unique<WiredClient>(&m_sandbox);
    m_client->settings->generalSettings.showWelcome = false;
    m_dialogs = std::make_unique<ProgramDialogs>(m_client->session, *m_client->settings,
                                                 m_client->feedback, [] { return nullptr; });
    m_context = std::make_unique<UiContext>(UiContext{.session = m_client->session,
                                                      .settings = *m_client->settings,
                                                      .feedback = m_client->feedback,
                                                      .webUrl = m_client->webUrl});
    // The window is handed a callback for its connection button and knows nothing of
    // ProgramDialogs. The callback reaches m_dialogs through this, so the dialogs must exist as
    // long as the window can be clicked.
    m_window = std::make_unique<TFormLogin>(*m_context, *m_client->signIn, [this](QWidget *owner) {
        m_dialogs->OpenConnectionDialog(owner);
    });
}

// The reverse of the order in init(): the window uses the context and the dialogs, and those refer
// to the session and settings of the client.
void TestConnectionFromSignIn::cleanup()
{
    m_window.reset();
    m_context.reset();
    m_dialogs.reset();
    m_client.reset();
}

// Works the dialog as a user would and returns after it has closed. The sign-in window must
// already be shown, since the dialog is opened from its button.
void TestConnectionFromSignIn::setProxyInDialog(bool useProxy, bool auth, const QString &password)
{
    const auto tick = [](QCheckBox *box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    };
    const auto type = [](QWidget *form, const char *name, const QString &text) {
        QTest::keyClicks(form->findChild<QLineEdit *>(QLatin1String(name)), text);
    };
    // Only registers what to do with the next such dialog. It must come before the click at the
    // end, because that click stays inside the dialog's modal loop until JButton2 closes it.
    ModalDriver::onNext<TFormInternetOptions>([=, this](TFormInternetOptions *form) {
        // The fields are typed with the proxy on, as a user would; then it may go off.
        tick(form->findChild<QCheckBox *>(QStringLiteral("proxy")));
        type(form, "host", QStringLiteral("127.0.0.1"));
        type(form, "port", QString::number(m_proxy.port()));
        // Comes before the credentials are typed, as the password field accepts keys only with
        // this box on.
        if (auth)
            tick(form->findChild<QCheckBox *>(QStringLiteral("auth")));
        type(form, "username", proxyUser);
        type(form, "password", password);
        // Switching the proxy off last keeps what was typed: the row with the box left off still
        // expects auth and the password in the settings.
        if (!useProxy)
            tick(form->findChild<QCheckBox *>(QStringLiteral("proxy")));
        QTest::mouseClick(form->findChild<JButton *>(QStringLiteral("JButton2")), Qt::LeftButton);
    });
    QTest::mouseClick(m_window->findChild<JButton *>(QStringLiteral("JButton3")), Qt::LeftButton);
}

void TestConnectionFromSignIn::nextSignInUsesTheProxy_data()
{
    QTest::addColumn<bool>("useProxy");
    QTest::addColumn<bool>("auth");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("signedIn");
    // Whether the sign-in asked the proxy for a tunnel to the service.
    QTest::addColumn<bool>("throughProxy");
    QTest::newRow("proxy with its credentials") << true << true << proxyPassword << true << true;
    // In the two refused rows the client does ask the proxy for a tunnel, so throughProxy is true
    // although the sign-in fails.
    QTest::newRow("proxy refuses a wrong password")
        << true << true << QStringLiteral("wrong") << false << true;
    QTest::newRow("proxy wants credentials not given")
        << true << false << proxyPassword << false << true;
    QTest::newRow("proxy box left off") << false << true << proxyPassword << true << false;
}

void TestConnectionFromSignIn::nextSignInUsesTheProxy()
{
    QFETCH(bool, useProxy);
    QFETCH(bool, auth);
    QFETCH(QString, password);
    QFETCH(bool, signedIn);
    QFETCH(bool, throughProxy);

    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The login is typed before the dialog is opened, so the window has to keep its fields and use
    // the new proxy without being made again.
    QTest::keyClicks(m_window->findChild<QLineEdit *>(QStringLiteral("EditLogin")), demo);
    QTest::keyClicks(m_window->findChild<QLineEdit *>(QStringLiteral("EditPass")), demoPassword);
    setProxyInDialog(useProxy, auth, password);
    // Without "Use authentication" the password field takes nothing.
    const QString stored = auth ? password : QString();
    // Checked before signing in, so that a fault in the dialog is not mistaken for one in the
    // connection.
    QCOMPARE(m_client->settings->proxySettings.proxy, useProxy);
    QCOMPARE(m_client->settings->proxySettings.auth, auth);
    QCOMPARE(m_client->settings->proxySettings.password, stored);

    // The proxy runs for all rows and its log keeps growing. Remembering the length lets this row
    // look at its own lines alone.
    const qsizetype logBefore = m_proxy.log().size();
    QTest::mouseClick(m_window->findChild<JButton *>(QStringLiteral("JButton1")), Qt::LeftButton);

    QCOMPARE(m_window->result() == QDialog::Accepted, signedIn);
    const QByteArray proxyLog = m_proxy.log().mid(logBefore);
    const QByteArray tunnel = "CONNECT 127.0.0.1:" + QByteArray::number(m_sandbox.port());
    // One comparison serves both cases: the line must be there when the proxy is on and absent
    // when it is off. On a failure the log is printed.
    QVERIFY2(proxyLog.contains(tunnel) == throughProxy, proxyLog.constData());
    if (signedIn) {
        QVERIFY(m_client->feedback.notices.isEmpty());
        // value(0) gives a default entry for an empty log, so a missing request fails the
        // comparison instead of reading past the end.
        QCOMPARE(m_sandbox.requests().value(0).command, QStringLiteral("login"));
    } else {
        // A wrong password and missing credentials end in the same connection notice.
        QCOMPARE(m_client->feedback.notices, QStringList{QString(MessageText::Connection)});
        // Nothing got past the proxy.
        QVERIFY(m_sandbox.requests().isEmpty());
    }

    // The proxy password is kept in the password store only.
    QVERIFY(m_client->settings->Save());
    // The file is read back from disk after an explicit save, so the check covers what really
    // stays behind, not the settings in memory.
    QFile file(m_client->settings->filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY(!content.contains(password.toLatin1()));
    // Encoded text would slip through a search for the plain password, so the base64 form is
    // looked for as well.
    QVERIFY(!content.contains(m_client->session.codePage.encodeBase64(password)));
    // value() gives an empty string for a missing key, so the row without authentication passes
    // whether an empty entry or none was stored.
    QCOMPARE(m_client->passwords.entries.value(QStringLiteral("proxy")), stored);
}

QTEST_MAIN(TestConnectionFromSignIn)
#include "tst_connectionfromsignin.moc"
