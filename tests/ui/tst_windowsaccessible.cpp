// The sign-in window and the main window as a screen reader reads them: the page tool bar
// as a tab list of page tabs, the gradient buttons as push buttons named by their captions,
// the fields named by their labels, and the pages reachable without the mouse.

#include "support/windowsclient.h"
#include "ui/tformlogin.h"
#include "ui/tformmain.h"
#include "ui/widgets/jbutton.h"
#include "ui/widgets/linklabel.h"
#include "ui/widgets/toolbar.h"

#include <QAccessible>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Every interface below `root`, depth first.
void walk(QAccessibleInterface *root, const std::function<void(QAccessibleInterface *)> &visit)
{
    // The root itself is not visited. A child is visited before its own children, and an index
    // without an interface is skipped.
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface *child = root->child(i)) {
            visit(child);
            walk(child, visit);
        }
    }
}

// Gives the first match in depth-first order, or null if there is none. The walk does not stop at
// a match, so the test on `found` keeps later ones from replacing it. Role and name must both
// match exactly, and the window's own interface is not considered. The interface stays owned by
// QAccessible, so callers must not delete it.
QAccessibleInterface *find(QWidget *window, QAccessible::Role role, const QString &name)
{
    QAccessibleInterface *found = nullptr;
    walk(QAccessible::queryAccessibleInterface(window), [&](QAccessibleInterface *iface) {
        if (!found && iface->role() == role && iface->text(QAccessible::Name) == name)
            found = iface;
    });
    return found;
}

// The names come in child order, so comparing the list also checks the number of tabs and their
// sequence.
QStringList tabNames(QAccessibleInterface *bar)
{
    QStringList names;
    for (int i = 0; i < bar->childCount(); ++i)
        names.append(bar->child(i)->text(QAccessible::Name));
    return names;
}

// One flag per tab, so a comparison shows both that the right tab is selected and that no other
// one is.
QList<bool> tabsSelected(QAccessibleInterface *bar)
{
    QList<bool> selected;
    for (int i = 0; i < bar->childCount(); ++i)
        selected.append(bar->child(i)->state().selected);
    return selected;
}

} // namespace

// Each test gets a new client and sign-in window from init(). The main window is built only by the
// tests that call mainWindow().
class TestWindowsAccessible : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void signInWindowButtons_data();
    void signInWindowButtons();
    void signInFieldsNamedByTheirLabels();
    void signInToolBarIsATabList();
    void mainToolBarIsATabList();
    void pagesAreAKeyAway();
    void homePageLinksTakeTheKeyboard();

private:
    TFormMain &mainWindow();

    std::unique_ptr<WindowsClient> m_client;
    std::unique_ptr<TFormLogin> m_login;
    // Null until mainWindow() is called, and null again after cleanup().
    std::unique_ptr<TFormMain> m_main;
};

void TestWindowsAccessible::init()
{
    // No sandbox is passed, since none of these tests signs in.
    m_client = std::make_unique<WindowsClient>(nullptr);
    m_login = std::make_unique<TFormLogin>(*m_client->context, *m_client->signIn);
}

void TestWindowsAccessible::cleanup()
{
    // Both windows were built on objects of the client, so the client goes last. Resetting m_main
    // does nothing in tests that never made one.
    m_main.reset();
    m_login.reset();
    m_client.reset();
}

// Builds the window without showing it; tests that need screen positions, key presses or real
// visibility show it themselves. The reference is good until cleanup() or another call, which
// replaces the window.
TFormMain &TestWindowsAccessible::mainWindow()
{
    TFormMain::Options options;
    // Both answers are fixed, so the window neither depends on the desktop's tray nor waits for a
    // person to answer.
    options.trayAvailable = [] { return false; };
    options.askExit = [](QWidget *) { return true; };
    m_main = std::make_unique<TFormMain>(*m_client->context, *m_client->flows, options);
    m_main->RequestExtData();
    return *m_main;
}

void TestWindowsAccessible::signInWindowButtons_data()
{
    // The first column finds the widget; the other two are what its interface is expected to
    // report.
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isDefault");
    QTest::newRow("sign in") << QStringLiteral("JButton1") << QStringLiteral("Sign In") << true;
    // Two rows expect the default flag, so it is not exclusive to one button in this window.
    QTest::newRow("register") << QStringLiteral("JButton2") << QStringLiteral("Register") << true;
    QTest::newRow("connection") << QStringLiteral("JButton3")
                                << QStringLiteral("Connection properties...") << false;
    // A button that shows only a triangle is known by its hint.
    QTest::newRow("user list") << QStringLiteral("more") << QStringLiteral("Show user list")
                               << false;
}

void TestWindowsAccessible::signInWindowButtons()
{
    QFETCH(QString, objectName);
    QFETCH(QString, name);
    QFETCH(bool, isDefault);
    // Looks through the object tree, so the button is found although the window is not shown.
    auto *button = m_login->findChild<JButton *>(objectName);
    QVERIFY(button);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::PushButton);
    QCOMPARE(iface->text(QAccessible::Name), name);
    // The state flag is a one-bit integer field; the cast gives QCOMPARE two values of the same
    // type.
    QCOMPARE(bool(iface->state().defaultButton), isDefault);
    QVERIFY(!iface->state().disabled);
    // Reached from the window down.
    QCOMPARE(find(m_login.get(), QAccessible::PushButton, name), iface);

    // The interface fetched earlier is asked again, which shows that the state is read from the
    // widget at each call and not kept from the first query.
    button->setEnabled(false);
    QVERIFY(iface->state().disabled);
    button->setEnabled(true);

    // The button is enabled again by now. One press action must give exactly one clicked signal,
    // the same signal the window's code can listen to.
    QSignalSpy clicks(button, &JButton::clicked);
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicks.size(), 1);
}

void TestWindowsAccessible::signInFieldsNamedByTheirLabels()
{
    m_login->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_login.get()));
    auto *login = m_login->findChild<QLineEdit *>(QStringLiteral("EditLogin"));
    auto *password = m_login->findChild<QLineEdit *>(QStringLiteral("EditPass"));
    QAccessibleInterface *loginIface = QAccessible::queryAccessibleInterface(login);
    QAccessibleInterface *passwordIface = QAccessible::queryAccessibleInterface(password);
    QCOMPARE(loginIface->role(), QAccessible::EditableText);
    // The name is the label's caption with its colon, so a changed caption changes what is
    // expected here.
    QCOMPARE(loginIface->text(QAccessible::Name), QStringLiteral("Login:"));
    QCOMPARE(passwordIface->text(QAccessible::Name), QStringLiteral("Password:"));
    QVERIFY(passwordIface->state().passwordEdit);
    // The field knows its label.
    const auto labels = loginIface->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    // A relation is a pair of interface and relation flags, so the second `first` picks the
    // interface, whose object must be the label widget.
    QCOMPARE(labels.first().first->object(),
             m_login->findChild<QObject *>(QStringLiteral("Label1")));
    QCOMPARE(find(m_login.get(), QAccessible::CheckBox, QStringLiteral("Save password"))->object(),
             m_login->findChild<QObject *>(QStringLiteral("CheckBox1")));
}

void TestWindowsAccessible::signInToolBarIsATabList()
{
    auto *bar = m_login->findChild<ToolBar *>(QStringLiteral("PageToolBar"));
    QAccessibleInterface *tabs = QAccessible::queryAccessibleInterface(bar);
    QVERIFY(tabs);
    QCOMPARE(tabs->role(), QAccessible::PageTabList);
    QCOMPARE(tabNames(tabs), QStringList({QStringLiteral("Login"), QStringLiteral("New User")}));
    QCOMPARE(tabsSelected(tabs), QList<bool>({true, false}));
    // Checks the way down, up and back: child(i) must name the bar as its parent, and the bar must
    // give i again for that child. A reader uses both directions to move between tabs.
    for (int i = 0; i < tabs->childCount(); ++i) {
        QCOMPARE(tabs->child(i)->role(), QAccessible::PageTab);
        QCOMPARE(tabs->child(i)->parent(), tabs);
        QCOMPARE(tabs->indexOfChild(tabs->child(i)), i);
    }
    // Comparing pointers also requires the bar to hand out the same interface each time it is
    // asked for a child.
    QCOMPARE(find(m_login.get(), QAccessible::PageTab, QStringLiteral("New User")), tabs->child(1));

    // A reader's press shows the page, as a click does.
    tabs->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press must reach the bar's index, the reported states and the panels; checking just one
    // could miss the others lagging behind.
    QCOMPARE(bar->selectedIndex(), 1);
    QCOMPARE(tabsSelected(tabs), QList<bool>({false, true}));
    // The window is never shown in this test, so isVisible() would be false for both panels.
    // isVisibleTo() tells whether a panel would show if the window did.
    QVERIFY(
        !m_login->findChild<QWidget *>(QStringLiteral("PanelLogin"))->isVisibleTo(m_login.get()));
    QVERIFY(m_login->findChild<QWidget *>(QStringLiteral("PanelNew"))->isVisibleTo(m_login.get()));
}

void TestWindowsAccessible::mainToolBarIsATabList()
{
    TFormMain &window = mainWindow();
    auto *bar = window.findChild<ToolBar *>(QStringLiteral("PageToolBar"));
    QAccessibleInterface *tabs = QAccessible::queryAccessibleInterface(bar);
    QCOMPARE(tabs->role(), QAccessible::PageTabList);
    QCOMPARE(tabNames(tabs),
             QStringList({QStringLiteral("About OvikClient"), QStringLiteral("Message Center"),
                          QStringLiteral("Control Panel")}));
    QCOMPARE(tabsSelected(tabs), QList<bool>({true, false, false}));
    // The bar is expected to have no name of its own, hence the empty string.
    QCOMPARE(find(&window, QAccessible::PageTabList, QString()), tabs);

    // The tab under a screen position, as a reader's pointer finds it.
    window.show();
    // The rectangles below are in screen coordinates, so the window must be on the screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect second = tabs->child(1)->rect();
    QCOMPARE(second.size(), QSize(ToolBar::ItemSize, ToolBar::ItemSize));
    // The centre of the second tab is mapped back to an interface, so rect() and childAt() have to
    // agree.
    QCOMPARE(tabs->childAt(second.center().x(), second.center().y()), tabs->child(1));

    tabs->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(tabsSelected(tabs), QList<bool>({false, false, true}));
    // The window is shown here, so plain isVisible() is enough.
    QVERIFY(window.findChild<QWidget *>(QStringLiteral("FrameControlPanel"))->isVisible());
}

void TestWindowsAccessible::pagesAreAKeyAway()
{
    TFormMain &window = mainWindow();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *bar = window.findChild<ToolBar *>(QStringLiteral("PageToolBar"));
    QAccessibleInterface *tabs = QAccessible::queryAccessibleInterface(bar);

    // Ctrl+Tab forwards, Ctrl+Shift+Tab back; the tabs' states follow.
    QTest::keyClick(&window, Qt::Key_Tab, Qt::ControlModifier);
    // Waits for the index instead of reading it at once, so a page change that needs the event
    // loop passes too.
    QTRY_COMPARE(bar->selectedIndex(), 1);
    QCOMPARE(tabsSelected(tabs), QList<bool>({false, true, false}));
    // Qt reports Tab with Shift held as Key_Backtab, so the test sends that key along with both
    // modifiers.
    QTest::keyClick(&window, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(bar->selectedIndex(), 0);
    QCOMPARE(tabsSelected(tabs), QList<bool>({true, false, false}));
}

void TestWindowsAccessible::homePageLinksTakeTheKeyboard()
{
    TFormMain &window = mainWindow();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QList<LinkLabel *> links = window.findChildren<LinkLabel *>();
    // With an empty list the loop below would check nothing and still pass.
    QVERIFY(!links.isEmpty());
    for (LinkLabel *link : links) {
        // Tests the bit and not the whole value: a policy such as StrongFocus contains TabFocus
        // and passes.
        QVERIFY(link->focusPolicy() & Qt::TabFocus);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(link);
        QCOMPARE(iface->role(), QAccessible::Link);
        QCOMPARE(iface->text(QAccessible::Name), link->text());
        // A new spy for each link, so the three clicks are one each from Return, Space and the
        // press action. The keys are sent straight to the link, whether or not it has the focus.
        QSignalSpy clicks(link, &LinkLabel::clicked);
        QTest::keyClick(link, Qt::Key_Return);
        QTest::keyClick(link, Qt::Key_Space);
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicks.size(), 3);
    }
}

QTEST_MAIN(TestWindowsAccessible)
#include "tst_windowsaccessible.moc"
