// The drawn controls as a screen reader reads them: gradient buttons as push buttons named
// by their captions without the mnemonic mark, the drop-down button's menu action, and the
// hint windows as tool tips that read their text.

#include "ui/widgets/accessiblebutton.h"
#include "ui/widgets/hintwindow.h"
#include "ui/widgets/infohintwindow.h"
#include "ui/widgets/jbutton.h"
#include "ui/widgets/jdropdownbutton.h"

#include <QAccessible>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

// Every control is read through QAccessible::queryAccessibleInterface, so the comparisons see what
// assistive technology is given and not the widgets' own getters. Qt owns the returned interfaces,
// so no slot deletes one. Each slot builds its own widgets and shares nothing with the others.
class TestAccessibleControls : public QObject
{
    Q_OBJECT
private slots:
    void captionWithoutMnemonicMark_data();
    void captionWithoutMnemonicMark();
    void buttonStates();
    void dropDownButtonOpensItsMenu();
    void hintWindowsAreToolTips_data();
    void hintWindowsAreToolTips();
};

// A single mark is dropped from the name and makes the next letter the Alt shortcut, wherever it
// stands; a doubled mark is a literal one. So "Save && &Close" gives the name "Save & Close" and
// the shortcut Alt+C.
void TestAccessibleControls::captionWithoutMnemonicMark_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accelerator");
    QTest::newRow("first letter") << QStringLiteral("&Sign In") << QStringLiteral("Sign In")
                                  << QStringLiteral("Alt+S");
    QTest::newRow("inner letter") << QStringLiteral("Add &Shortcuts")
                                  << QStringLiteral("Add Shortcuts") << QStringLiteral("Alt+S");
    QTest::newRow("doubled mark") << QStringLiteral("Save && &Close")
                                  << QStringLiteral("Save & Close") << QStringLiteral("Alt+C");
    QTest::newRow("none") << QStringLiteral("Check for Updates")
                          << QStringLiteral("Check for Updates") << QString();
}

// One interface pointer is kept across setText, so the last comparison shows that the name is read
// from the button at each call, not stored when the interface was made.
void TestAccessibleControls::captionWithoutMnemonicMark()
{
    QFETCH(QString, caption);
    QFETCH(QString, name);
    QFETCH(QString, accelerator);
    JButton button(caption);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&button);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::PushButton);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Accelerator), accelerator);
    // The name follows a new caption.
    button.setText(QStringLiteral("&OK"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("OK"));
}

void TestAccessibleControls::buttonStates()
{
    QWidget window;
    auto *button = new JButton(QStringLiteral("&Continue"), &window);
    // The second button is left as it is, so that the default state is shown to belong to one
    // button and not to be reported for both.
    auto *other = new JButton(QStringLiteral("&Cancel"), &window);
    button->setDefault(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
    QVERIFY(iface->state().defaultButton);
    QVERIFY(!QAccessible::queryAccessibleInterface(other)->state().defaultButton);
    QVERIFY(iface->state().focusable);
    QVERIFY(!iface->state().disabled);

    button->setEnabled(false);
    QVERIFY(iface->state().disabled);
    // A disabled button does not click, not even for a reader.
    QSignalSpy clicks(button, &JButton::clicked);
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicks.size(), 0);
    button->setEnabled(true);
    // The spy counts across both presses: 1 here means that the enabled button clicked once and
    // the disabled one added nothing.
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicks.size(), 1);

    // Press and release are sent apart so that the state can be read while the mouse button is
    // still down.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(iface->state().pressed);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!iface->state().pressed);
}

// The interface is queried before there is a menu and used unchanged afterwards. The popup state
// and the menu action must therefore appear as soon as setDropDownMenu is called, without a new
// query.
void TestAccessibleControls::dropDownButtonOpensItsMenu()
{
    QWidget window;
    auto *button = new JDropDownButton(QStringLiteral("&Presets"), &window);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
    QCOMPARE(iface->role(), QAccessible::PushButton);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Presets"));
    QVERIFY(!iface->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::showMenuAction()));
    QVERIFY(!iface->state().hasPopup);

    QMenu menu;
    menu.addAction(QStringLiteral("Load..."));
    button->setDropDownMenu(&menu);
    QVERIFY(iface->state().hasPopup);
    QVERIFY(iface->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::showMenuAction()));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The menu runs its own loop; it is closed from inside once it shows.
    int shown = 0;
    connect(&menu, &QMenu::aboutToShow, &menu, [&] {
        ++shown;
        // aboutToShow is emitted before the menu is visible, so closing it directly would be too
        // early. The zero timer fires on the next turn of the event loop, which by then is the
        // menu's own. Without it the action and the key clicks below would wait in that loop and
        // not return.
        QTimer::singleShot(0, &menu, &QMenu::close);
    });
    iface->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QCOMPARE(shown, 1);
    // The keyboard's way, as a combo box's: Alt+Down, or F4.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(shown, 2);
    QTest::keyClick(button, Qt::Key_F4);
    QCOMPARE(shown, 3);
}

// The information row shows how line breaks are read: each becomes a full stop and a space, so
// "select\nmultiple" turns into "select. multiple". The full stop that already ends the text stays
// single.
void TestAccessibleControls::hintWindowsAreToolTips_data()
{
    QTest::addColumn<bool>("info");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("name");
    QTest::newRow("hint") << false << QStringLiteral("Show user list")
                          << QStringLiteral("Show user list");
    QTest::newRow("information") << true
                                 << QStringLiteral("Use SHIFT or CTRL keys to select\nmultiple "
                                                   "contacts to delete or\nmove to group.")
                                 << QStringLiteral("Use SHIFT or CTRL keys to select. multiple "
                                                   "contacts to delete or. move to group.");
}

void TestAccessibleControls::hintWindowsAreToolTips()
{
    QFETCH(bool, info);
    QFETCH(QString, hint);
    QFETCH(QString, name);
    // Declared before the hint window and so destroyed after it, which keeps the pointer passed as
    // hint data valid for the window's whole life.
    QWidget picture;
    picture.resize(20, 18);
    std::unique_ptr<HintWindow> window;
    if (info)
        window = std::make_unique<InfoHintWindow>();
    else
        window = std::make_unique<HintWindow>();
    // The window is never shown here: calcHintRect alone must store the text that the interface
    // then reads as the name.
    window->calcHintRect(300, hint, QVariant::fromValue<QWidget *>(&picture));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(window.get());
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::ToolTip);
    QCOMPARE(iface->text(QAccessible::Name), name);
}

// The class with Q_OBJECT is defined in a source file, so its generated meta-object code has to be
// included below, after the class.
QTEST_MAIN(TestAccessibleControls)
#include "tst_accessiblecontrols.moc"
