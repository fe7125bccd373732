// The main window against a real ovik-sandbox: the extension data and the Plus
// look, the close rules with and without the notification area, the tray menu,
// the timers, the page keys and the end of the desktop session.

#include "messaging/replyscheduler.h"
#include "protocol/messagetexts.h"
#include "protocol/resultcodes.h"
#include "support/windowsclient.h"
#include "ui/bannerarea.h"
#include "ui/controlpanel/tframecontrolpanel.h"
#include "ui/messagecenter/tframemessagecenter.h"
#include "ui/signinhost.h"
#include "ui/tformlogin.h"
#include "ui/tformmain.h"
#include "ui/tframehome.h"
#include "ui/traypresence.h"
#include "ui/widgets/gifcontrol.h"
#include "ui/widgets/ownerdrawnmenu.h"
#include "ui/widgets/toolbar.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {
// Runs the main window against a sandbox service and checks its look, closing, timers and
// requests. For each test init resets the account, signs in and then clears the request log, so a
// test counts only what the window itself sends. Tests change the account, the settings or
// m_options first and then call makeWindow, which builds the window and asks for the extension
// data without showing it. The tray and the exit question are replaced by hooks that read m_tray
// and m_exitAnswers. Short intervals in the options let the timer tests finish quickly.
const QString demo = QString::fromLatin1(SandboxFixture::demoLogin);
const QString demoPassword = QString::fromLatin1(SandboxFixture::demoPassword);

// Runs an action from inside a window's own loop once the window shows.
class WhenShown : public QObject
{
public:
    WhenShown(QWidget *window, std::function<void()> action) : m_action(std::move(action))
    {
        // Only this window is watched, so Show events of its children or of other windows do not
        // start the action.
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The action is queued rather than called, so it runs after the Show event has been
        // handled, from whatever loop is running by then. The window is the timer's context: if it
        // is destroyed first, the action is dropped.
        if (event->type() == QEvent::Show)
            QTimer::singleShot(0, watched, m_action);
        // Lets every event go on to the window, which therefore shows normally.
        return false;
    }

private:
    std::function<void()> m_action;
};
} // namespace

class TestFormMain : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void ordinaryAccount();
    void plusAccount();
    void extDataOfFourLines();
    void failedExtDataKeepsDefaults();
    void extDataOnceShown_data();
    void extDataOnceShown();
    void closeRules_data();
    void closeRules();
    void trayExitEndsWithoutQuestion();
    void showFromTrayBringsWindowBack();
    void designSize();
    void storedSizeStillApplies();
    void minimize_data();
    void minimize();
    void pageKeys();
    void replyTimerFromSettings_data();
    void replyTimerFromSettings();
    void replyTimerSynchronises();
    void disabledReplyServiceStopsTimer();
    void slowSynchronisationIsNotEnteredTwice();
    void bannerTimerOnlyWhileVisible();
    void serviceBannerShownCentredAndClickable();
    void blinkingWhileRepliesUnread();
    void sizeFromAndToSettings();
    void endOfDesktopSession();
    void captionSurvivesSigningInAgain_data();
    void captionSurvivesSigningInAgain();

private:
    void signIn();
    TFormMain &makeWindow();

    // The order of these members matters: they are destroyed in reverse, so the window goes before
    // its client and the client before the sandbox.
    SandboxFixture m_sandbox;
    std::unique_ptr<WindowsClient> m_client;
    std::unique_ptr<TFormMain> m_window;
    TFormMain::Options m_options;
    bool m_tray = true;
    // Answers to the exit question, used up from the front. When none are left the answer is No,
    // so an unexpected question leaves the window open.
    QList<bool> m_exitAnswers;
    int m_questions = 0;
};

void TestFormMain::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
}

void TestFormMain::init()
{
    // Forced answers must be gone before signIn() below, or one left by an earlier test would fail
    // the sign-in of this one.
    QVERIFY(m_sandbox.clearForced());
    SandboxFixture::AccountFields reset;
    // Tests switch the account to Plus and do not switch it back, so each one starts again from an
    // ordinary account with the reply service on.
    reset.plus = false;
    reset.replyService = true;
    QVERIFY(m_sandbox.setAccount(demo, reset));
    m_client = std::make_unique<WindowsClient>(&m_sandbox);
    m_tray = true;
    m_exitAnswers.clear();
    m_questions = 0;
    m_options = TFormMain::Options();
    // Reads m_tray at the time of the call, so a test can take the notification area away by
    // changing the member alone.
    m_options.trayAvailable = [this] { return m_tray; };
    m_options.askExit = [this](QWidget *) {
        ++m_questions;
        return m_exitAnswers.isEmpty() ? false : m_exitAnswers.takeFirst();
    };
    signIn();
    // The sign-in has sent requests of its own. Clearing them here lets tests expect exdata as the
    // very first entry.
    QVERIFY(m_sandbox.clearRequests());
}

void TestFormMain::cleanup()
{
    // The window was made from the client's context and flows, so it is destroyed before them.
    m_window.reset();
    m_client.reset();
}

void TestFormMain::signIn()
{
    QCOMPARE(m_client->signIn->SignIn(nullptr, demo, demoPassword, false), QString(ResultCode::OK));
}

TFormMain &TestFormMain::makeWindow()
{
    // The options are handed over at construction, so a test has to change m_options before it
    // calls this.
    m_window = std::make_unique<TFormMain>(*m_client->context, *m_client->flows, m_options);
    // Asked for directly, so tests can check the result without showing the window.
    // extDataOnceShown builds its window by hand to see the request come from the first showing.
    m_window->RequestExtData();
    return *m_window;
}

void TestFormMain::ordinaryAccount()
{
    TFormMain &window = makeWindow();
    // Taken before anything lets events run: the first banner's picture arrives from
    // the event loop, and then it names the banner's own address.
    const QString clickUrl = window.bannerArea()->bannerClickUrl();
    const QString bannerTip =
        window.findChild<GIFControl *>(QStringLiteral("ImageBanner"))->toolTip();
    QVERIFY(!window.plusAccount());
    QCOMPARE(window.windowTitle(), QStringLiteral("OvikClient v1.0.0.0 - @demo"));
    QCOMPARE(window.trayPresence()->trayIcon()->toolTip(), window.windowTitle());
    QCOMPARE(m_sandbox.requests().value(0).command, QStringLiteral("exdata"));
    // The sandbox's country list and web site.
    QCOMPARE(window.frameHome()->countriesUrl(),
             m_sandbox.webUrl().toString() + QStringLiteral("/countries.html"));
    QVERIFY(!window.findChild<QLabel *>(QStringLiteral("Label2"))->isHidden());
    QVERIFY(!window.findChild<QWidget *>(QStringLiteral("Panel2"))->isHidden());
    QCOMPARE(clickUrl, window.bannerArea()->defaultClickUrl());
    // The tip ends with a line break and the click address, after the hint text.
    QVERIFY(bannerTip.endsWith(QLatin1Char('\n') + window.bannerArea()->defaultClickUrl()));
    QCOMPARE(m_client->session.AccountExtData.incomingAll, true); // the demo account's
}

void TestFormMain::plusAccount()
{
    SandboxFixture::AccountFields plus;
    plus.plus = true;
    QVERIFY(m_sandbox.setAccount(demo, plus));
    TFormMain &window = makeWindow();
    QVERIFY(window.plusAccount());
    QCOMPARE(window.applicationTitle(), QStringLiteral("OvikClient Plus v1.0.0.0"));
    QCOMPARE(window.windowTitle(), QStringLiteral("OvikClient Plus v1.0.0.0 - @demo"));
    // For a Plus account the tray hint is the title without the user name, while the caption
    // carries " - @demo". For an ordinary account the two are equal.
    QCOMPARE(window.trayPresence()->trayIcon()->toolTip(),
             QStringLiteral("OvikClient Plus v1.0.0.0"));
    QVERIFY(window.findChild<QWidget *>(QStringLiteral("Panel2"))->isHidden());
    // Hiding the panel is not enough: no banner may be requested for a Plus account either.
    QVERIFY(m_sandbox.requests(QStringLiteral("banner")).isEmpty());
}

void TestFormMain::extDataOfFourLines()
{
    // A shorter answer than the window can use. The country address and the closing "1" for Plus
    // take effect, and the values that would follow are simply absent.
    QVERIFY(m_sandbox.forceAnswer(QStringLiteral("exdata"), QStringLiteral("E_OK"),
                                  {QStringLiteral("https://example.com/countries.html"),
                                   QStringLiteral("https://example.com/click"),
                                   QStringLiteral("A hint"), QStringLiteral("1")}));
    TFormMain &window = makeWindow();
    QVERIFY(window.plusAccount());
    // A reference into the session, read after makeWindow has processed the answer. The flags past
    // the fourth line must stay off.
    const ExtData &ext = m_client->session.AccountExtData;
    QVERIFY(!ext.forwardReplies && !ext.incomingAll && !ext.emailOnResponse);
    QVERIFY(ext.repliesNumber.isEmpty());
    // The click address and hint from the answer are not taken over here; the built-in defaults
    // stay.
    QCOMPARE(window.bannerArea()->defaultClickUrl(), m_client->webUrl.toString());
    QCOMPARE(window.bannerArea()->defaultHint(), QStringLiteral("OvikClient"));
    QCOMPARE(window.frameHome()->countriesUrl(),
             QStringLiteral("https://example.com/countries.html"));
}

void TestFormMain::failedExtDataKeepsDefaults()
{
    // The request fails but the window stays usable: it looks like an ordinary account's, keeps
    // the built-in banner address and hint, and tells the user nothing.
    QVERIFY(m_sandbox.forceAnswer(QStringLiteral("exdata"), QStringLiteral("E_SEQUENCE")));
    TFormMain &window = makeWindow();
    QVERIFY(!window.plusAccount());
    QVERIFY(window.findChild<QLabel *>(QStringLiteral("Label2"))->isHidden());
    QCOMPARE(window.bannerArea()->defaultClickUrl(), m_client->webUrl.toString());
    QCOMPARE(window.bannerArea()->defaultHint(), QStringLiteral("OvikClient"));
    QVERIFY(!m_client->session.AccountExtData.incomingAll);
    QVERIFY(m_client->feedback.notices.isEmpty());
}

void TestFormMain::extDataOnceShown_data()
{
    QTest::addColumn<bool>("plus");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("banner");
    QTest::newRow("ordinary") << false << QStringLiteral("OvikClient v1.0.0.0 - @demo") << true;
    QTest::newRow("plus") << true << QStringLiteral("OvikClient Plus v1.0.0.0 - @demo") << false;
}

void TestFormMain::extDataOnceShown()
{
    QFETCH(bool, plus);
    QFETCH(QString, title);
    QFETCH(bool, banner);
    SandboxFixture::AccountFields account;
    account.plus = plus;
    QVERIFY(m_sandbox.setAccount(demo, account));
    m_window = std::make_unique<TFormMain>(*m_client->context, *m_client->flows, m_options);
    // Making the window sends nothing.
    QVERIFY(m_sandbox.requests().isEmpty());
    QVERIFY(!m_window->extDataRequested());
    // Before the answer is in, the caption is the ordinary one, for a Plus account too.
    QCOMPARE(m_window->windowTitle(), QStringLiteral("OvikClient v1.0.0.0 - @demo"));

    m_window->show();
    // The request starts from the showing and is answered while events run, so the caption has to
    // be waited for.
    QTRY_COMPARE(m_window->windowTitle(), title);
    // In the ordinary row this waits until a banner request has gone out. In the Plus row the list
    // is empty from the start and the check passes at once.
    QTRY_COMPARE(m_sandbox.requests(QStringLiteral("banner")).isEmpty(), !banner);
    QCOMPARE(m_sandbox.requests().value(0).command, QStringLiteral("exdata"));
    QCOMPARE(m_window->plusAccount(), plus);
    QCOMPARE(m_window->bannerArea()->isHidden(), plus);

    // Shown again (back from the tray), or asked again: nothing more goes out.
    const qsizetype sent = m_sandbox.requests().size();
    m_window->hide();
    m_window->show();
    m_window->RequestExtData();
    // Gives a request queued by the second showing the chance to go out before the log is counted.
    // The banner timer's 15 seconds are too long to add one meanwhile.
    QCoreApplication::processEvents();
    QCOMPARE(m_sandbox.requests(QStringLiteral("exdata")).size(), qsizetype(1));
    QCOMPARE(m_sandbox.requests().size(), sent);
}

void TestFormMain::closeRules_data()
{
    QTest::addColumn<bool>("minimizeToTray");
    QTest::addColumn<bool>("tray");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("visible");
    // The window is hidden but not closed and no question is asked, so the answer column has no
    // effect in this row.
    QTest::newRow("to tray") << true << true << false << 0 << false << false;
    // Without a notification area the window could not be brought back from it, so the setting is
    // passed over and the question decides.
    QTest::newRow("to tray, no tray, No") << true << false << false << 1 << false << true;
    QTest::newRow("to tray, no tray, Yes") << true << false << true << 1 << true << false;
    QTest::newRow("asks, No") << false << true << false << 1 << false << true;
    QTest::newRow("asks, Yes") << false << true << true << 1 << true << false;
}

void TestFormMain::closeRules()
{
    QFETCH(bool, minimizeToTray);
    QFETCH(bool, tray);
    QFETCH(bool, answer);
    QFETCH(int, questions);
    QFETCH(bool, closed);
    QFETCH(bool, visible);
    m_client->settings->generalSettings.minimizeToTray = minimizeToTray;
    m_tray = tray;
    m_exitAnswers = {answer};
    TFormMain &window = makeWindow();
    window.show();
    QSignalSpy closes(&window, &TFormMain::closed);

    window.close();
    QCOMPARE(m_questions, questions);
    QCOMPARE(closes.size(), closed ? 1 : 0);
    QCOMPARE(window.isVisible(), visible);
    // The banner timer stops only with a real close. Hidden in the tray or kept open after a No,
    // the window leaves it running.
    QCOMPARE(window.bannerArea()->timer1().isActive(), !closed);
}

void TestFormMain::trayExitEndsWithoutQuestion()
{
    m_client->settings->generalSettings.minimizeToTray = true;
    TFormMain &window = makeWindow();
    window.show();
    window.close(); // to the tray
    QVERIFY(!window.isVisible());
    // Created after the close to the tray, so it counts only what the exit item causes.
    QSignalSpy closes(&window, &TFormMain::closed);
    QAction *exit =
        window.trayPresence()->trayMenu()->findChild<QAction *>(QStringLiteral("ExitOvikClient1"));
    QVERIFY(exit);
    exit->trigger();
    QCOMPARE(closes.size(), 1);
    QCOMPARE(m_questions, 0);
    QVERIFY(m_client->session.ExitRequested);
}

void TestFormMain::showFromTrayBringsWindowBack()
{
    TFormMain &window = makeWindow();
    window.show();
    // Relies on fresh settings sending a closed window to the tray. Otherwise the question would
    // be asked, get No for lack of an answer, and the window would stay visible.
    window.close();
    QVERIFY(!window.isVisible());
    QAction *show = window.trayPresence()->trayMenu()->findChild<QAction *>(
        QStringLiteral("ShowHideOvikClient1"));
    QCOMPARE(window.trayPresence()->trayMenu()->defaultAction(), show);
    show->trigger();
    QVERIFY(window.isVisible());
}

void TestFormMain::designSize()
{
    // The stored size of a fresh settings file is the design size.
    TFormMain &window = makeWindow();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), TFormMain::DesignSize);
    // If the contents needed more room than the design size, the layout would push the window
    // beyond it.
    QVERIFY(window.minimumSizeHint().height() <= TFormMain::DesignSize.height());
    QVERIFY(window.minimumSizeHint().width() <= TFormMain::DesignSize.width());
    // Every page is laid out inside its room, none cut at the bottom.
    for (int index = 0; index < 3; ++index) {
        window.pageToolBar()->selectItem(index);
        for (QWidget *page : {static_cast<QWidget *>(window.frameHome()),
                              static_cast<QWidget *>(window.frameMessageCenter()),
                              static_cast<QWidget *>(window.frameControlPanel())}) {
            // Only the selected page is laid out for the current size, so the other two are passed
            // over until their turn.
            if (!page->isVisible())
                continue;
            const QWidget *room = page->parentWidget();
            QVERIFY2(room->rect().contains(page->geometry()), page->objectName().toLatin1());
            // A page without a layout has no minimum worked out from its contents and is let
            // through.
            QVERIFY(page->minimumSizeHint().height() <= page->height() ||
                    page->layout() == nullptr);
        }
    }
}

void TestFormMain::storedSizeStillApplies()
{
    m_client->settings->generalSettings.width = 720;
    m_client->settings->generalSettings.height = 560;
    TFormMain &window = makeWindow();
    // Showing must not fall back to the design size. sizeFromAndToSettings checks the size before
    // any showing.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), QSize(720, 560));
}

void TestFormMain::minimize_data()
{
    QTest::addColumn<bool>("tray");
    QTest::newRow("notification area") << true;
    QTest::newRow("none") << false;
}

void TestFormMain::minimize()
{
    QFETCH(bool, tray);
    m_tray = tray;
    TFormMain &window = makeWindow();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.showMinimized();
    if (tray) {
        // The window leaves the screen from the event loop some time after the state change, hence
        // the wait.
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 5000);
        // Back from the tray as it was before, not minimized.
        emit window.trayPresence()->showRequested();
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());
    } else {
        QVERIFY(window.isMinimized());
        // Lets a hide that was queued by mistake happen before the check. Qt counts a minimized
        // window as visible, so isVisible() must still be true.
        QCoreApplication::processEvents();
        QVERIFY(window.isVisible());
    }
}

void TestFormMain::pageKeys()
{
    TFormMain &window = makeWindow();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ToolBar *bar = window.pageToolBar();
    QCOMPARE(bar->selectedIndex(), 0);
    QVERIFY(window.frameHome()->isVisible());

    // Moving back from the first of three pages wraps round to the last: 0 to 2. Forward from
    // there wraps to 0 again, then goes to 1.
    QTest::keyClick(&window, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(bar->selectedIndex(), 2);
    QVERIFY(window.frameControlPanel()->isVisible());
    QVERIFY(!window.frameHome()->isVisible());

    QTest::keyClick(&window, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(bar->selectedIndex(), 0);
    QTest::keyClick(&window, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(bar->selectedIndex(), 1);
}

void TestFormMain::replyTimerFromSettings_data()
{
    QTest::addColumn<int>("minutes");
    QTest::newRow("off") << 0;
    QTest::newRow("every 7 minutes") << 7;
}

void TestFormMain::replyTimerFromSettings()
{
    QFETCH(int, minutes);
    m_client->settings->currentUser()->syncReplies = minutes;
    // Shortens the scheduler's minute to 1000 ms, so 7 minutes become an interval of 7000. With 0
    // minutes the timer must not run at all.
    m_options.minuteMs = 1000;
    TFormMain &window = makeWindow();
    QCOMPARE(window.replyScheduler()->timer().isActive(), minutes > 0);
    if (minutes > 0)
        QCOMPARE(window.replyScheduler()->timer().interval(), minutes * 1000);
    // The banner timer has its own fixed interval and runs whatever the reply setting is.
    QVERIFY(window.bannerArea()->timer1().isActive());
    QCOMPARE(window.bannerArea()->timer1().interval(), 15000);
}

void TestFormMain::replyTimerSynchronises()
{
    m_client->settings->currentUser()->syncReplies = 1;
    // One minute counts as 50 ms here, so the first tick comes soon after the window is made.
    m_options.minuteMs = 50;
    TFormMain &window = makeWindow();
    QVERIFY(m_client->session.ReplySyncEnabled);
    // Queued after the sign-in has loaded its data, so the reply can only arrive through the
    // timer. The returned number is the key it is looked up by in ReplyList.
    const qint64 reply = m_sandbox.queueReply(demo, 1002, QStringLiteral("See you at six"));
    QVERIFY(reply > 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_client->session.ReplyList.find(QString::number(reply)), 10000);
    QVERIFY(m_client->session.findContactById(1002)->hasUnread);
    QVERIFY(window.replyScheduler()->timer().isActive());
    QVERIFY(m_client->feedback.notices.isEmpty());
}

void TestFormMain::disabledReplyServiceStopsTimer()
{
    m_client->settings->currentUser()->syncReplies = 1;
    m_options.minuteMs = 50;
    QVERIFY(
        m_sandbox.forceAnswer(QStringLiteral("get_replies"), QString(ResultCode::ServiceDisabled)));
    TFormMain &window = makeWindow();
    // The notice comes from a tick of the timer, and comparing the whole list also catches a
    // repeated one.
    QTRY_COMPARE_WITH_TIMEOUT(m_client->feedback.notices,
                              QStringList{QString(MessageText::RepliesDisabled)}, 10000);
    QVERIFY(!m_client->session.ReplySyncEnabled);
    // The next tick finds the synchronisation switched off and stops the timer.
    QTRY_VERIFY_WITH_TIMEOUT(!window.replyScheduler()->timer().isActive(), 10000);
    // The tick that stops the timer sends nothing, so the refused request remains the only one.
    QCOMPARE(m_sandbox.requests(QStringLiteral("get_replies")).size(), 1);
}

void TestFormMain::slowSynchronisationIsNotEnteredTwice()
{
    // A synchronisation asked for (say by the Refresh button) while one still waits
    // for the service sends nothing of its own.
    TFormMain &window = makeWindow();
    m_client->feedback.busyTexts.clear();
    QVERIFY(m_sandbox.forceDelay(QStringLiteral("get_replies"), 1000, 2));
    int innerCalls = 0;
    // Fires while the outer call below still waits for its delayed answer. Both ways in, the
    // refresh and the timer tick, are tried at that point.
    QTimer::singleShot(200, &window, [&] {
        ++innerCalls;
        window.RefreshReplies();
        window.replyScheduler()->Timer2Timer();
    });
    window.replyScheduler()->Timer2Timer();
    // Proves that the inner calls ran before the outer one returned; otherwise the single request
    // below would show nothing.
    QCOMPARE(innerCalls, 1);
    QCOMPARE(m_sandbox.requests(QStringLiteral("get_replies")).size(), 1);
    // A synchronisation by the timer shows no busy text, and the refresh that was turned away must
    // not show one either.
    QVERIFY(m_client->feedback.busyTexts.isEmpty());
    // Once it is over the next one runs.
    window.RefreshReplies();
    QCOMPARE(m_sandbox.requests(QStringLiteral("get_replies")).size(), 2);
    // The refresh started by the user does show its text, and takes it down again when it is done.
    QCOMPARE(m_client->feedback.busyTexts, QStringList{QString(MessageText::BusyReplies)});
    QVERIFY(!m_client->feedback.busyVisible);
}

void TestFormMain::bannerTimerOnlyWhileVisible()
{
    m_options.timer1IntervalMs = 20;
    TFormMain &window = makeWindow();
    // Creation asks for the first banner, shown or not.
    QCOMPARE(m_sandbox.requests(QStringLiteral("banner")).size(), 1);
    // Drops the request made at creation, so that one sent by a tick of the hidden window stands
    // out.
    QVERIFY(m_sandbox.clearRequests());
    QSignalSpy ticks(&window.bannerArea()->timer1(), &QTimer::timeout);
    // The timer keeps ticking while the window is hidden. Three ticks without a request show that
    // the tick itself looks at visibility.
    QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 3, 5000);
    QVERIFY(m_sandbox.requests(QStringLiteral("banner")).isEmpty()); // hidden

    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(!m_sandbox.requests(QStringLiteral("banner")).isEmpty(), 5000);

    window.hide();
    const qsizetype sent = m_sandbox.requests(QStringLiteral("banner")).size();
    // Only ticks after the hide count, so the three below are new ones.
    ticks.clear();
    QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 3, 5000);
    QCOMPARE(m_sandbox.requests(QStringLiteral("banner")).size(), sent);
}

void TestFormMain::serviceBannerShownCentredAndClickable()
{
    TFormMain &window = makeWindow();
    window.resize(700, 500);
    window.show();
    auto *banner = window.findChild<GIFControl *>(QStringLiteral("ImageBanner"));
    QVERIFY(banner);
    QCOMPARE(banner->parentWidget()->objectName(), QStringLiteral("Panel2"));
    // The sandbox's first banner replaces the built-in one once its image is in.
    const QString click =
        m_sandbox.webUrl().toString() + QStringLiteral("/products/reply_to_ovik.html");
    QTRY_COMPARE_WITH_TIMEOUT(window.bannerArea()->bannerClickUrl(), click, 10000);
    QCOMPARE(banner->size(), QSize(468, 60));
    QCOMPARE(banner->toolTip(),
             QStringLiteral("Reply-to-Ovik: read the answers to your messages on your desktop\n") +
                 click);
    // With a width of 700 there are 232 pixels left over, so the banner starts at 116.
    QCOMPARE(banner->pos(), QPoint((700 - 468) / 2, 10));

    window.resize(801, 500);
    QTRY_COMPARE_WITH_TIMEOUT(banner->pos(), QPoint(166, 10), 5000); // 166.5 rounded down

    // Drops earlier entries so that the list holds only what the click causes.
    m_client->feedback.calls.clear();
    QTest::mouseClick(banner, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(m_client->feedback.calls, QStringList{QStringLiteral("open:") + click});
}

void TestFormMain::blinkingWhileRepliesUnread()
{
    m_options.blinkIntervalMs = 10;
    TFormMain &window = makeWindow();
    // The demo account's replies of the sign-in wait unread: the tray blinks at once.
    QVERIFY(window.frameMessageCenter()->unreadRepliesPending());
    QVERIFY(window.trayPresence()->isBlinking());
    // Kept for comparison: copies of one QIcon share a cache key, while icons built separately
    // have different ones.
    const QIcon waiting = window.windowIcon();

    window.setUnreadReplies(false);
    QVERIFY(!window.trayPresence()->isBlinking());
    const QIcon normal = window.windowIcon();
    QVERIFY(normal.cacheKey() != waiting.cacheKey());

    window.setUnreadReplies(true);
    QVERIFY(window.trayPresence()->isBlinking());
    // Equal keys mean that the window goes back to the same waiting icon and does not build a new
    // one for each change.
    QCOMPARE(window.windowIcon().cacheKey(), waiting.cacheKey());
}

void TestFormMain::sizeFromAndToSettings()
{
    m_client->settings->generalSettings.width = 720;
    m_client->settings->generalSettings.height = 530;
    TFormMain &window = makeWindow();
    QCOMPARE(window.size(), QSize(720, 530));
    window.resize(800, 560);
    // Resizing alone does not have to reach the settings; this call writes the current size into
    // them.
    window.storeClientSize();
    QCOMPARE(m_client->settings->generalSettings.width, 800);
    QCOMPARE(m_client->settings->generalSettings.height, 560);
}

void TestFormMain::endOfDesktopSession()
{
    m_client->settings->generalSettings.minimizeToTray = true;
    TFormMain &window = makeWindow();
    window.show();
    window.resize(700, 520);
    int freed = 0;
    // Called by EndSession as the place where shared state is let go. By then the current size
    // must already be in the settings and the exit flag set, so both are checked from inside the
    // callback.
    window.setFreeSharedState([&] {
        ++freed;
        // The settings are complete when they are written.
        QCOMPARE(m_client->settings->generalSettings.width, 700);
        QVERIFY(m_client->session.ExitRequested);
    });
    window.EndSession();
    // A second end of session must not free the shared state again, so freed stays at 1.
    window.EndSession();
    QCOMPARE(freed, 1);
    QVERIFY(window.sessionReleased());
    QVERIFY(!window.bannerArea()->timer1().isActive());
    QVERIFY(!window.replyScheduler()->timer().isActive());
    // Called directly, as a late tick would do it: after the release it must not send anything.
    window.replyScheduler()->Timer2Timer();
    QVERIFY(m_sandbox.requests(QStringLiteral("get_replies")).isEmpty());

    // Should the desktop carry on, the window closes without a question or the tray.
    QSignalSpy closes(&window, &TFormMain::closed);
    // minimizeToTray is on and a notification area is reported, so only the ended session can
    // explain a real close here.
    window.close();
    QCOMPARE(closes.size(), 1);
    QCOMPARE(m_questions, 0);
}

void TestFormMain::captionSurvivesSigningInAgain_data()
{
    QTest::addColumn<bool>("plus");
    QTest::addColumn<QString>("title");
    QTest::newRow("ordinary account") << false << QStringLiteral("OvikClient v1.0.0.0");
    QTest::newRow("Plus account") << true << QStringLiteral("OvikClient Plus v1.0.0.0");
}

void TestFormMain::captionSurvivesSigningInAgain()
{
    QFETCH(bool, plus);
    QFETCH(QString, title);
    SandboxFixture::AccountFields fields;
    fields.plus = plus;
    QVERIFY(m_sandbox.setAccount(demo, fields));
    TFormMain &window = makeWindow();
    const QString caption = title + QStringLiteral(" - @demo");
    QCOMPARE(window.windowTitle(), caption);
    // Noted before the session is lost, because the hint differs between the two kinds of account
    // and has to come back unchanged.
    const QString trayHint = window.trayPresence()->trayIcon()->toolTip();

    // The session is lost: the sign-in window comes back and the user signs in again.
    TFormLogin login(*m_client->context, *m_client->signIn);
    SignInHost host(login);
    // Tells the host which window to look after while the sign-in window is up; the caption seen
    // meanwhile is noted below.
    host.setMainWindow(&window);
    m_client->signIn->setHost(&host);
    QString captionWhileSigningIn;
    // ReSignInOrExit waits in the sign-in window's loop, so the typing and the click are done from
    // inside that loop. Only the password is filled in, as the login comes from the current user.
    WhenShown signInAgain(&login, [&] {
        captionWhileSigningIn = window.windowTitle();
        login.findChild<QLineEdit *>(QStringLiteral("EditPass"))->setText(demoPassword);
        login.JDropDownButton1Click();
        if (login.isVisible())
            login.reject(); // failed: end the loop, the checks below say why
    });
    const bool signedIn = m_client->signIn->ReSignInOrExit();
    // The host and the sign-in window are locals, so the host is detached before the first check:
    // a failed QVERIFY returns at once and would leave the sign-in object pointing at a destroyed
    // host.
    m_client->signIn->setHost(nullptr);
    QVERIFY(signedIn);
    QVERIFY(m_client->feedback.notices.isEmpty());

    // While nobody is signed in the caption loses " - @demo" but keeps the Plus in the title; the
    // user name returns with the new session.
    QCOMPARE(captionWhileSigningIn, title);
    QCOMPARE(window.windowTitle(), caption);
    QCOMPARE(window.trayPresence()->trayIcon()->toolTip(), trayHint);
}

QTEST_MAIN(TestFormMain)
#include "tst_formmain.moc"
