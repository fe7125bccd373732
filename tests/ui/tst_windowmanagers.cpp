// The main window under the window managers people use, on a private X server with
// a notification area: it comes up after signing in, the window manager's minimize
// puts it into the tray, a click on the tray icon brings it back painted, and the
// program ends on SIGTERM whatever it shows.

#include "xsession.h"

#include "support/sandboxfixture.h"
#include "support/uiclient.h"
#include "ui/tformmain.h"
#include "ui/traypresence.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <csignal>
#include <cstdio>

namespace {
XSession *s_x = nullptr;

// The program's service address is fixed when it is built (this machine, a fixed
// port), and another program may hold that port: the program and its sandbox get a
// network of their own, with only the loopback device. The X server is reached
// through its socket file, which the private network does not hide.
class PrivateNetwork
{
public:
    ~PrivateNetwork()
    {
        for (QProcess *process : {&m_sandbox, &m_holder}) {
            process->kill();
            process->waitForFinished(5000);
        }
    }

    bool start(const QUrl &service)
    {
        m_holder.start(QStringLiteral("unshare"),
                       {QStringLiteral("-n"), QStringLiteral("sh"), QStringLiteral("-c"),
                        QStringLiteral("ip link set lo up && echo up && exec sleep 100000")});
        if (!m_holder.waitForReadyRead(10000) || !m_holder.readAll().startsWith("up"))
            return false;
        if (!m_data.isValid())
            return false;
        m_sandbox.setProcessChannelMode(QProcess::SeparateChannels);
        m_sandbox.start(
            QStringLiteral("nsenter"),
            wrap({QStringLiteral(OVIK_SANDBOX_PROGRAM), QStringLiteral("--port"),
                  QString::number(service.port(443)), QStringLiteral("--data"), m_data.path()}));
        // The sandbox prints its port once it listens.
        return m_sandbox.waitForReadyRead(20000) &&
               m_sandbox.readLine().trimmed() == QByteArray::number(service.port(443));
    }

    // The arguments of nsenter that run a command inside this network.
    QStringList wrap(const QStringList &command) const
    {
        return QStringList{QStringLiteral("-t"), QString::number(m_holder.processId()),
                           QStringLiteral("-n"), QStringLiteral("--")} +
               command;
    }

private:
    QProcess m_holder;
    QProcess m_sandbox;
    QTemporaryDir m_data;
};

constexpr int viewableState = 2;
const QString mainTitle = QStringLiteral(" - @demo$");

// Share of (nearly) black pixels: a frame nobody paints is black on Xvfb.
double blackShare(const QImage &image)
{
    if (image.isNull())
        return 1.0;
    qint64 black = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            black += qRed(line[x]) + qGreen(line[x]) + qBlue(line[x]) < 24;
    }
    return double(black) / double(qint64(image.width()) * image.height());
}
} // namespace

class TestWindowManagers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void minimizeToTrayAndBack_data();
    void minimizeToTrayAndBack();
    void programUnderWindowManager_data();
    void programUnderWindowManager();

private:
    void windowManagers();
    bool useWindowManager();
    bool painted(const QWidget &window);
    void saveShot(const QString &name);
    quint32 waitForViewable(const QString &titlePattern, int timeoutMs);

    SandboxFixture m_sandbox;
    std::unique_ptr<PrivateNetwork> m_network;
};

void TestWindowManagers::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
    m_network = std::make_unique<PrivateNetwork>();
    if (!m_network->start(QUrl(QStringLiteral(OVIK_SERVICE_URL))))
        m_network.reset();
    QVERIFY2(s_x->startTray(), qPrintable(s_x->errorString()));
}

void TestWindowManagers::cleanupTestCase()
{
    s_x->stopWindowManager();
}

void TestWindowManagers::windowManagers()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<bool>("displayBus");
    QTest::newRow("openbox") << QStringList{QStringLiteral("openbox")} << false;
    QTest::newRow("icewm") << QStringList{QStringLiteral("icewm")} << false;
    QTest::newRow("xfwm4") << QStringList{QStringLiteral("xfwm4")} << true;
    QTest::newRow("kwin") << QStringList{QStringLiteral("kwin_x11")} << false;
    QTest::newRow("mutter") << QStringList{QStringLiteral("mutter"), QStringLiteral("--x11"),
                                           QStringLiteral("--replace")}
                            << false;
}

bool TestWindowManagers::useWindowManager()
{
    QFETCH(QStringList, command);
    QFETCH(bool, displayBus);
    if (QStandardPaths::findExecutable(command.first()).isEmpty()) {
        qWarning("%s is not installed (scripts/bootstrap installs it)",
                 qPrintable(command.first()));
        return false;
    }
    if (!s_x->startWindowManager(command, displayBus)) {
        qWarning("%s", qPrintable(s_x->errorString()));
        return false;
    }
    // A window manager with a notification area of its own (IceWM) takes the tray
    // over and leaves none behind when it ends: trayer comes back then.
    if (!s_x->ensureTray()) {
        qWarning("%s", qPrintable(s_x->errorString()));
        return false;
    }
    return true;
}

bool TestWindowManagers::painted(const QWidget &window)
{
    const QRect area(window.mapToGlobal(QPoint()), window.size());
    return blackShare(s_x->grabScreen(area)) < 0.2;
}

void TestWindowManagers::saveShot(const QString &name)
{
    // OVIK_WM_SHOTS=<folder> keeps what the screen showed, to look at.
    const QString folder = qEnvironmentVariable("OVIK_WM_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    s_x->grabScreen().save(folder + QLatin1Char('/') +
                           QString::fromLatin1(QTest::currentDataTag()) + QLatin1Char('-') + name +
                           QStringLiteral(".png"));
}

quint32 TestWindowManagers::waitForViewable(const QString &titlePattern, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const quint32 id = s_x->findClient(titlePattern);
        if (id && s_x->mapState(id) == viewableState)
            return id;
        QTest::qWait(50);
    }
    return 0;
}

void TestWindowManagers::minimizeToTrayAndBack_data()
{
    windowManagers();
}

namespace {

// Asks the window manager to minimize the window. A loaded window manager now and
// then drops the request while it is still settling a window it has just managed;
// it is asked again only while it has visibly done nothing (the window still shown
// and still in the normal state), so what the program does once it has acted is
// tested as before.
void iconifyOnce(XSession &x, quint32 id, const QWidget &window)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        x.iconify(id);
        if (QTest::qWaitFor([&] { return !window.isVisible() || x.wmState(id) != 1; }, 3000))
            return;
    }
}

} // namespace

void TestWindowManagers::minimizeToTrayAndBack()
{
    QVERIFY(useWindowManager());
    UiClient client(&m_sandbox);
    client.settings->generalSettings.showWelcome = false;
    QCOMPARE(client.signInAsDemo(this), QStringLiteral("E_OK"));
    TFormMain window(*client.context, *client.flows);
    window.RequestExtData();
    window.show();
    const auto id = quint32(window.winId());
    QTRY_COMPARE_WITH_TIMEOUT(s_x->mapState(id), viewableState, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(painted(window), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(window.trayAvailable(), 10000);
    QSystemTrayIcon *icon = window.trayPresence()->trayIcon();
    QTRY_VERIFY_WITH_TIMEOUT(icon->geometry().isValid(), 10000);
    saveShot(QStringLiteral("1-shown"));
    // Managed: only then does the window manager take requests for it.
    QTRY_COMPARE_WITH_TIMEOUT(s_x->wmState(id), 1, 10000);

    // The window manager's minimize: the window goes to the tray and stays there.
    iconifyOnce(*s_x, id, window);
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(s_x->mapState(id) == 0 && s_x->wmState(id) != 1, 10000);
    // Nothing maps it again behind the window's back (an empty frame would stay).
    QTest::qWait(500);
    QCOMPARE(s_x->mapState(id), 0);
    QVERIFY(s_x->wmState(id) != 1);
    QVERIFY(icon->isVisible());
    saveShot(QStringLiteral("2-in-tray"));

    // A click on the tray icon, as a person clicks it.
    const QPoint at = icon->geometry().center();
    QVERIFY(s_x->xdotool({QStringLiteral("mousemove"), QString::number(at.x()),
                          QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")}));
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(s_x->mapState(id), viewableState, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(s_x->wmState(id), 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(painted(window), 10000);
    QVERIFY(!window.isMinimized());
    saveShot(QStringLiteral("3-back"));

    // Twice in a row works as the first time.
    iconifyOnce(*s_x, id, window);
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(s_x->mapState(id), 0, 10000);
    emit window.trayPresence()->showRequested();
    QTRY_COMPARE_WITH_TIMEOUT(s_x->mapState(id), viewableState, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(painted(window), 10000);
}

void TestWindowManagers::programUnderWindowManager_data()
{
    windowManagers();
}

void TestWindowManagers::programUnderWindowManager()
{
    if (!m_network)
        QSKIP("no private network (unshare -n, nsenter, ip): the program's service port may be "
              "taken on this machine");
    QVERIFY(useWindowManager());

    const auto run = [&](bool signIn) {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QDir(home.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner);
        QProcessEnvironment env = s_x->environment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral("nsenter"),
                      m_network->wrap({QStringLiteral(OVIKCLIENT_BINARY)}));
        QVERIFY(program.waitForStarted());
        const auto output = [&program] { return QString::fromLocal8Bit(program.readAll()); };

        // A first start greets; Return continues.
        const quint32 welcome = waitForViewable(QStringLiteral("^Welcome to OvikClient$"), 30000);
        QVERIFY2(welcome, qPrintable(output()));
        QVERIFY(s_x->xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                              QString::number(welcome), QStringLiteral("key"),
                              QStringLiteral("Return")}));
        const quint32 login = waitForViewable(QStringLiteral("^OvikClient v[0-9.]+$"), 30000);
        QVERIFY2(login, qPrintable(output()));
        if (signIn) {
            const QString id = QString::number(login);
            QVERIFY(s_x->xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id}));
            for (const auto &[y, text] : {std::pair{109, "demo"}, std::pair{157, "demo"}}) {
                QVERIFY(s_x->xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), id,
                                      QStringLiteral("60"), QString::number(y),
                                      QStringLiteral("click"), QStringLiteral("1")}));
                QVERIFY(s_x->xdotool({QStringLiteral("type"), QStringLiteral("--delay"),
                                      QStringLiteral("20"), QString::fromLatin1(text)}));
            }
            QVERIFY(s_x->xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
            // Signed in, the main window comes up and is painted.
            const quint32 main = waitForViewable(mainTitle, 30000);
            saveShot(QStringLiteral("4-program"));
            QVERIFY2(main, qPrintable(output()));
            QTRY_COMPARE_WITH_TIMEOUT(s_x->wmState(main), 1, 10000);
            s_x->iconify(main);
            QDeadlineTimer hidden(10000);
            while (s_x->mapState(main) != 0 && !hidden.hasExpired())
                QTest::qWait(50);
            QCOMPARE(s_x->mapState(main), 0);
        }
        ::kill(pid_t(program.processId()), SIGTERM);
        QVERIFY2(program.waitForFinished(15000), "the program did not end on SIGTERM");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    };
    // At the sign-in window, and in the tray after signing in.
    run(false);
    if (QTest::currentTestFailed())
        return;
    run(true);
}

int main(int argc, char **argv)
{
    // The X server comes before the application, which connects to it.
    XSession x;
    if (!x.start()) {
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(x.errorString()));
        return 1;
    }
    s_x = &x;
    qputenv("DISPLAY", x.display().toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    TestWindowManagers test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowmanagers.moc"
