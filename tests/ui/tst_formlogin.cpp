// The sign-in window against a real ovik-sandbox: the three result notices, the
// user list, the pages and their keys, focus, the welcome dialog and the password
// store notice.

#include "protocol/messagetexts.h"
#include "support/windowsclient.h"
#include "ui/tformlogin.h"
#include "ui/widgets/jbutton.h"
#include "ui/widgets/ownerdrawnmenu.h"
#include "ui/widgets/toolbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

namespace {
// Drives the sign-in window with simulated typing, clicks and keys, and checks the fields, the
// recorded feedback and the requests that reach a sandbox service. One sandbox serves the whole
// run, while init gives each test a fresh client and puts back what earlier tests changed. A test
// arranges settings, account or forced answers first and calls makeWindow afterwards, because the
// window takes its starting fields from the settings when it is built. Menus and dialogs hold
// their caller in an event loop of their own, so timers started beforehand answer them.
const QString demo = QString::fromLatin1(SandboxFixture::demoLogin);
const QString demoPassword = QString::fromLatin1(SandboxFixture::demoPassword);

// Watches the whole program: how often one widget was painted before a window of a
// given name was first shown.
class PaintsBeforeShow : public QObject
{
public:
    PaintsBeforeShow(QWidget *painted, QString shownName)
        : m_painted(painted), m_shownName(std::move(shownName))
    {
        // On the application object the filter sees the events of all objects in the main thread,
        // so it can catch a dialog that does not exist yet and is known only by its object name.
        QCoreApplication::instance()->installEventFilter(this);
    }
    int paints = 0;
    // Stays -1 until a matching window shows, which keeps "never shown" apart from 0, "shown
    // before any painting".
    int paintsWhenShown = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The count is copied at the first matching Show only, since paintsWhenShown is no longer
        // negative after that. With two paints before the dialog it becomes 2 and stays 2, however
        // often the widget is painted later.
        if (watched == m_painted && event->type() == QEvent::Paint)
            ++paints;
        else if (event->type() == QEvent::Show && paintsWhenShown < 0 &&
                 watched->objectName() == m_shownName)
            paintsWhenShown = paints;
        // The base filter returns false, so the events still reach their targets and the watched
        // program runs as usual.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_painted;
    QString m_shownName;
};

} // namespace

class TestFormLogin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void signInAcceptsWindow();
    void failedSignInShowsNotice_data();
    void failedSignInShowsNotice();
    void blankLoginDoesNothing();
    void lastUserFillsFields();
    void userListIsSortedAndPicks();
    void ctrlTabFlipsPages_data();
    void ctrlTabFlipsPages();
    void registerOpensRegistrationPage();
    void focusGoesToFirstEmptyField();
    void tabGoesFromLoginToPassword();
    void altDownOpensUserList();
    void noMinimizeButtonAfterFirstClose();
    void welcomeOnFirstShowingOnly();
    void passwordStoreNoticeOnce();

private:
    QLineEdit *edit(const char *name) const;
    JButton *button(const char *name) const;
    QCheckBox *savePassword() const;
    void makeWindow();
    // Opens the user list with `open`, picks the item captioned `pick` (if any) and
    // returns the captions in menu order; none when no list came up.
    QStringList openUserList(const QString &pick, const std::function<void()> &open);
    // The same, opened with a click on the button beside the login.
    QStringList openUserList(const QString &pick);

    // Members are destroyed in reverse order, so the window goes before the client it was built
    // from, and the client before the sandbox.
    SandboxFixture m_sandbox;
    std::unique_ptr<WindowsClient> m_client;
    std::unique_ptr<TFormLogin> m_window;
};

void TestFormLogin::initTestCase()
{
    // Test mode points the standard paths at separate test locations, so it has to be on before
    // anything asks for a path.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
}

void TestFormLogin::init()
{
    // The sandbox outlives each test. Without these two calls a forced failure would spill into
    // the next test, and tests that expect an empty request list would find old traffic in it.
    QVERIFY(m_sandbox.clearForced());
    QVERIFY(m_sandbox.clearRequests());
    SandboxFixture::AccountFields reset;
    // The "suspended" row of failedSignInShowsNotice leaves the account suspended, so it is lifted
    // here for whichever test comes next.
    reset.suspended = false;
    QVERIFY(m_sandbox.setAccount(demo, reset));
    m_client = std::make_unique<WindowsClient>(&m_sandbox);
}

void TestFormLogin::cleanup()
{
    // The window was built from the client's context and sign-in object, so it has to go first.
    m_window.reset();
    m_client.reset();
}

void TestFormLogin::makeWindow()
{
    // On a second call within one test the new window is built while the old one still exists; the
    // assignment then destroys the old one.
    m_window = std::make_unique<TFormLogin>(*m_client->context, *m_client->signIn);
}

QLineEdit *TestFormLogin::edit(const char *name) const
{
    // Gives null when no child has this object name, so the names used in the tests must follow
    // those set in the window.
    return m_window->findChild<QLineEdit *>(QLatin1String(name));
}

JButton *TestFormLogin::button(const char *name) const
{
    return m_window->findChild<JButton *>(QLatin1String(name));
}

QCheckBox *TestFormLogin::savePassword() const
{
    return m_window->findChild<QCheckBox *>(QStringLiteral("CheckBox1"));
}

void TestFormLogin::signInAcceptsWindow()
{
    makeWindow();
    m_window->show();
    QTest::keyClicks(edit("EditLogin"), demo);
    QTest::keyClicks(edit("EditPass"), demoPassword);
    // Nothing waits after the click: the checks below rely on the handler finishing the whole
    // sign-in before it returns.
    QTest::mouseClick(button("JButton1"), Qt::LeftButton);
    QCOMPARE(m_window->result(), int(QDialog::Accepted));
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_client->feedback.notices.isEmpty());
    QCOMPARE(m_client->session.UserLogin, demo);
    QVERIFY(!m_client->session.UserId.isEmpty());
    // The busy window came and went over this window.
    QCOMPARE(m_client->feedback.busyTexts.value(0), QString(MessageText::BusyLoading));
    QVERIFY(!m_client->feedback.busyVisible);
}

void TestFormLogin::failedSignInShowsNotice_data()
{
    // Each row is one way to fail. The first five columns set up the failure, and the last is the
    // text the user must see.
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("suspended");
    QTest::addColumn<bool>("dropConnection");
    QTest::addColumn<QString>("forcedCommand");
    QTest::addColumn<QString>("forcedCode");
    QTest::addColumn<QString>("notice");
    QTest::newRow("wrong password") << QStringLiteral("nope") << false << false << QString()
                                    << QString() << QString(MessageText::WrongPassword);
    // The password is right here, so the suspension alone has to select the text.
    QTest::newRow("suspended") << demoPassword << true << false << QString() << QString()
                               << QString(MessageText::Suspended);
    QTest::newRow("no connection") << demoPassword << false << true << QString() << QString()
                                   << QString(MessageText::Connection);
    // Nothing is forced on login itself, yet one failed loading step fails the whole sign-in, and
    // it is told as connection trouble rather than as a wrong password.
    QTest::newRow("loading step fails")
        << demoPassword << false << false << QStringLiteral("get_contacts")
        << QStringLiteral("E_SEQUENCE") << QString(MessageText::Connection);
    // Only the reply service may be off for a sign-in to succeed.
    QTest::newRow("login says service disabled")
        << demoPassword << false << false << QStringLiteral("login")
        << QStringLiteral("E_SERVICE_DISABLED") << QString(MessageText::Connection);
    // The same code on a later command must not be let through either, although login is left
    // alone in this row.
    QTest::newRow("balance says service disabled")
        << demoPassword << false << false << QStringLiteral("get_balance")
        << QStringLiteral("E_SERVICE_DISABLED") << QString(MessageText::Connection);
}

void TestFormLogin::failedSignInShowsNotice()
{
    QFETCH(QString, password);
    QFETCH(bool, suspended);
    QFETCH(bool, dropConnection);
    QFETCH(QString, forcedCommand);
    QFETCH(QString, forcedCode);
    QFETCH(QString, notice);
    if (suspended) {
        SandboxFixture::AccountFields fields;
        fields.suspended = true;
        QVERIFY(m_sandbox.setAccount(demo, fields));
    }
    // The failure has to be in place before the click, since the requests go out while the click
    // is handled.
    if (dropConnection)
        QVERIFY(m_sandbox.forceDrop(QStringLiteral("login")));
    if (!forcedCommand.isEmpty())
        QVERIFY(m_sandbox.forceAnswer(forcedCommand, forcedCode));

    makeWindow();
    m_window->show();
    QTest::keyClicks(edit("EditLogin"), demo);
    QTest::keyClicks(edit("EditPass"), password);
    QTest::mouseClick(button("JButton1"), Qt::LeftButton);

    // Comparing the whole list also catches a second notice for the same failure.
    QCOMPARE(m_client->feedback.notices, QStringList{notice});
    QCOMPARE(m_client->feedback.noticeOwners.value(0), m_window.get());
    // A QDialog's result starts at 0, which is Rejected, so this shows only that the window was
    // not accepted. That it was not closed either is checked next.
    QCOMPARE(m_window->result(), int(QDialog::Rejected));
    // The window stays, with what was typed, ready for another try.
    QVERIFY(m_window->isVisible());
    QVERIFY(m_window->isEnabled());
    QCOMPARE(edit("EditLogin")->text(), demo);
    QCOMPARE(edit("EditPass")->text(), password);
}

void TestFormLogin::blankLoginDoesNothing()
{
    makeWindow();
    m_window->show();
    // Three spaces are not an empty text, so a plain isEmpty() on the field would let them
    // through. The password is valid, which leaves the login as the only reason to stop.
    QTest::keyClicks(edit("EditLogin"), QStringLiteral("   "));
    QTest::keyClicks(edit("EditPass"), demoPassword);
    QTest::mouseClick(button("JButton1"), Qt::LeftButton);
    QVERIFY(m_client->feedback.calls.isEmpty());
    QVERIFY(m_sandbox.requests().isEmpty());
    QVERIFY(m_window->isVisible());
}

void TestFormLogin::lastUserFillsFields()
{
    OvikSettings &settings = *m_client->settings;
    // SelectUser serves here to add a user and hand back the entry. The entry is filled in before
    // the next SelectUser call, so the pointer is not used after the user list has changed.
    UserSettings *saved = settings.SelectUser(QStringLiteral("carol"));
    saved->savePassword = true;
    saved->password = QStringLiteral("secret");
    settings.SelectUser(QStringLiteral("dave"))->savePassword = false;
    settings.generalSettings.user = QStringLiteral("dave");
    makeWindow();
    QCOMPARE(edit("EditLogin")->text(), QStringLiteral("dave"));
    QCOMPARE(edit("EditPass")->text(), QString());
    QVERIFY(!savePassword()->isChecked());

    // The existing window has already read its fields, so another one is built to see carol.
    // Neither window is shown, which means the fields must be filled during construction.
    settings.generalSettings.user = QStringLiteral("carol");
    makeWindow();
    QCOMPARE(edit("EditLogin")->text(), QStringLiteral("carol"));
    QCOMPARE(edit("EditPass")->text(), QStringLiteral("secret"));
    QVERIFY(savePassword()->isChecked());
}

QStringList TestFormLogin::openUserList(const QString &pick)
{
    return openUserList(pick, [this] { QTest::mouseClick(button("more"), Qt::LeftButton); });
}

QStringList TestFormLogin::openUserList(const QString &pick, const std::function<void()> &open)
{
    QStringList captions;
    // The zero timer is queued before open() runs and fires in the menu's own loop, while open()
    // is still waiting. The lambda writes to captions by reference, so it must run before this
    // method returns.
    QTimer::singleShot(0, m_window.get(), [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            captions.append(action->text());
            if (action->text() == pick)
                chosen = action;
        }
        // Closing ends the loop that open() waits in, but that loop cannot unwind until this
        // lambda returns, so the chosen action is still there to be triggered. Its handler then
        // runs without an open popup.
        menu->close();
        if (chosen)
            chosen->trigger();
    });
    open();
    return captions;
}

void TestFormLogin::userListIsSortedAndPicks()
{
    OvikSettings &settings = *m_client->settings;
    settings.SelectUser(QStringLiteral("zed"));
    UserSettings *bob = settings.SelectUser(QStringLiteral("bob"));
    bob->savePassword = true;
    bob->password = QStringLiteral("bobs");
    settings.SelectUser(QStringLiteral("Alice"));
    // Someone else is the current user, so that picking Alice could change it.
    settings.SelectUser(QStringLiteral("zed"));
    // With no last user the login starts out empty, so a name found there later comes from the
    // pick.
    settings.generalSettings.user.clear();
    makeWindow();
    m_window->show();
    // Building and showing the window leaves the order zed, bob, Alice as it was stored. Sorting
    // is put off until the list is opened.
    QVERIFY(!settings.usersSorted());

    QCOMPARE(openUserList(QStringLiteral("bob")),
             (QStringList{QStringLiteral("Alice"), QStringLiteral("bob"), QStringLiteral("zed")}));
    QVERIFY(settings.usersSorted());
    QCOMPARE(edit("EditLogin")->text(), QStringLiteral("bob"));
    QCOMPARE(edit("EditPass")->text(), QStringLiteral("bobs"));
    QVERIFY(savePassword()->isChecked());

    // A user without a saved password empties what was typed.
    QTest::keyClicks(edit("EditPass"), QStringLiteral("typed"));
    openUserList(QStringLiteral("Alice"));
    QCOMPARE(edit("EditLogin")->text(), QStringLiteral("Alice"));
    QCOMPARE(edit("EditPass")->text(), QString());
    QVERIFY(!savePassword()->isChecked());
    // Picking only fills the fields; the current user changes at a sign-in.
    QCOMPARE(settings.currentUser()->name, QStringLiteral("zed"));
    QVERIFY(m_sandbox.requests().isEmpty());
}

void TestFormLogin::ctrlTabFlipsPages_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // Qt reports Shift+Tab as Key_Backtab, so the backward row needs that key together with the
    // Shift modifier.
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("Ctrl+Shift+Tab")
        << int(Qt::Key_Backtab) << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier);
}

void TestFormLogin::ctrlTabFlipsPages()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    makeWindow();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    auto *loginPage = m_window->findChild<QWidget *>(QStringLiteral("PanelLogin"));
    auto *newPage = m_window->findChild<QWidget *>(QStringLiteral("PanelNew"));
    QCOMPARE(m_window->pageToolBar()->selectedIndex(), 0);

    // The key goes to the focused widget, as from a real keyboard, so the test also fails if a
    // field keeps the key for itself. With two pages both directions are the same flip: 0 to 1,
    // then back to 0.
    QTest::keyClick(m_window->focusWidget(), Qt::Key(key), modifiers);
    QCOMPARE(m_window->pageToolBar()->selectedIndex(), 1);
    QVERIFY(newPage->isVisible());
    QVERIFY(!loginPage->isVisible());

    // Sent to the window itself, so the way back does not depend on which widget took the focus on
    // the new page.
    QTest::keyClick(m_window.get(), Qt::Key(key), modifiers);
    QCOMPARE(m_window->pageToolBar()->selectedIndex(), 0);
    QVERIFY(loginPage->isVisible());
}

void TestFormLogin::registerOpensRegistrationPage()
{
    makeWindow();
    m_window->show();
    m_window->switchPage();
    QTest::mouseClick(button("JButton2"), Qt::LeftButton);
    QUrl expected = m_sandbox.webUrl();
    // setPath replaces only the path, so the expected address follows the host and port the
    // sandbox is running on.
    expected.setPath(QStringLiteral("/create_account.html"));
    QCOMPARE(m_client->feedback.calls, QStringList{QStringLiteral("open:") + expected.toString()});
    QVERIFY(m_window->isVisible());
    // The page is really there.
    QCOMPARE(m_sandbox.get(expected.path()).status, 200);
}

void TestFormLogin::focusGoesToFirstEmptyField()
{
    makeWindow();
    m_window->show();
    // focusWidget() names the window's own focus child even while the window is inactive, so no
    // wait for activation is needed.
    QCOMPARE(m_window->focusWidget(), edit("EditLogin"));

    // A selected user gives the next window a filled login, which makes the password the first
    // empty field.
    m_client->settings->SelectUser(demo);
    makeWindow();
    m_window->show();
    QCOMPARE(m_window->focusWidget(), edit("EditPass"));
}

void TestFormLogin::tabGoesFromLoginToPassword()
{
    makeWindow();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(m_window->focusWidget(), edit("EditLogin"));

    // Names are noted after each key press, so the starting field is not in the list. The list
    // button beside the login is no stop: Tab leads straight from EditLogin to EditPass.
    QStringList forward;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(m_window->focusWidget(), Qt::Key_Tab);
        forward << m_window->focusWidget()->objectName();
    }
    QCOMPARE(forward, (QStringList{QStringLiteral("EditPass"), QStringLiteral("CheckBox1"),
                                   QStringLiteral("JButton1"), QStringLiteral("JButton3")}));

    // Starts at JButton3, where the forward walk ended, so four steps lead back to EditLogin.
    QStringList backward;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(m_window->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward << m_window->focusWidget()->objectName();
    }
    QCOMPARE(backward, (QStringList{QStringLiteral("JButton1"), QStringLiteral("CheckBox1"),
                                    QStringLiteral("EditPass"), QStringLiteral("EditLogin")}));
}

void TestFormLogin::altDownOpensUserList()
{
    OvikSettings &settings = *m_client->settings;
    UserSettings *bob = settings.SelectUser(QStringLiteral("bob"));
    bob->savePassword = true;
    bob->password = QStringLiteral("bobs");
    settings.SelectUser(QStringLiteral("Alice"));
    settings.generalSettings.user.clear();
    makeWindow();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(m_window->focusWidget(), edit("EditLogin"));

    // Alt+Down in the login field reaches the list that Tab passes by, and a pick must fill the
    // fields just as it does after a click on the button.
    const QStringList captions = openUserList(QStringLiteral("bob"), [this] {
        QTest::keyClick(edit("EditLogin"), Qt::Key_Down, Qt::AltModifier);
    });
    QCOMPARE(captions, (QStringList{QStringLiteral("Alice"), QStringLiteral("bob")}));
    QCOMPARE(edit("EditLogin")->text(), QStringLiteral("bob"));
    QCOMPARE(edit("EditPass")->text(), QStringLiteral("bobs"));
}

void TestFormLogin::noMinimizeButtonAfterFirstClose()
{
    makeWindow();
    QVERIFY(m_window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    // exec() does not return until the window is closed, so the reject is queued first and runs
    // inside that loop.
    QTimer::singleShot(0, m_window.get(), [this] { m_window->reject(); });
    QCOMPARE(m_window->exec(), int(QDialog::Rejected));
    QVERIFY(!m_window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(m_window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

void TestFormLogin::welcomeOnFirstShowingOnly()
{
    m_client->settings->generalSettings.showWelcome = true;
    makeWindow();
    // The sign-in window draws itself before the welcome dialog comes.
    PaintsBeforeShow paints(m_window.get(), QStringLiteral("FormWelcome"));
    // The welcome dialog runs its own loop: it is answered from inside that loop.
    QStringList welcomes;
    // Polls every 10 ms because the moment the dialog appears is not known. It keeps running to
    // the end of the test, so a second welcome would be noted too.
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, this, [&welcomes] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != QStringLiteral("FormWelcome"))
            return;
        welcomes.append(modal->windowTitle());
        // The click closes the dialog, so one dialog adds one title rather than one for each tick.
        QTest::mouseClick(modal->findChild<JButton *>(QStringLiteral("JButton1")), Qt::LeftButton);
    });
    answer.start();

    m_window->show();
    QTRY_COMPARE_WITH_TIMEOUT(welcomes, QStringList{QStringLiteral("Welcome to OvikClient")}, 5000);
    // The title is noted before the click, so the list can be complete while the dialog is still
    // up.
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, 5000);
    QVERIFY(!m_window->firstActivation());
    // Fails for 0, when the dialog came first, and also for -1, when the filter saw no dialog.
    QVERIFY2(paints.paintsWhenShown > 0, "the welcome dialog came before the window was drawn");

    // Shown again (a new sign-in after a lost session): no welcome.
    m_window->hide();
    m_window->show();
    // Three fresh ticks give a late dialog about 30 ms of running events in which to appear and be
    // recorded.
    QSignalSpy ticks(&answer, &QTimer::timeout);
    QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 3, 5000);
    QCOMPARE(welcomes.size(), 1);
}

void TestFormLogin::passwordStoreNoticeOnce()
{
    m_client->passwords.available = false;
    m_client->settings = std::make_unique<OvikSettings>(
        m_client->data.path(), m_client->session.codePage, &m_client->passwords, false);
    m_client->settings->generalSettings.showWelcome = false;
    // The old context was made with the settings object that has just been replaced, so a new one
    // is built around the new settings before the window uses it.
    m_client->context = std::make_unique<UiContext>(UiContext{.session = m_client->session,
                                                              .settings = *m_client->settings,
                                                              .feedback = m_client->feedback,
                                                              .webUrl = m_client->webUrl});
    QVERIFY(!m_client->settings->passwordStoreAvailable());
    makeWindow();
    m_window->show();
    // On, off, on: the box is ticked twice but the notice may come only once, and the missing
    // store does not keep the box from staying ticked.
    QTest::mouseClick(savePassword(), Qt::LeftButton);
    QTest::mouseClick(savePassword(), Qt::LeftButton);
    QTest::mouseClick(savePassword(), Qt::LeftButton);
    QVERIFY(savePassword()->isChecked());
    const QString told = QStringLiteral("info:Save password|") + TFormLogin::passwordStoreNotice();
    QCOMPARE(m_client->feedback.calls, QStringList{told});
}

QTEST_MAIN(TestFormLogin)
#include "tst_formlogin.moc"
