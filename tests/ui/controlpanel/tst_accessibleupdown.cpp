// The arrow pair beside the minutes box as a screen reader reads it: a spin box named
// like its box, with its number, its range and the actions of its arrows.

#include "ui/controlpanel/updown.h"

#include <QAccessible>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

// Checks the UpDown only through its QAccessible interface, the way assistive software reaches it.
// The first test reads role, name, value, range and actions; the second, driven by a table,
// changes the number and compares position, box text and the emitted changing signals.
class TestAccessibleUpDown : public QObject
{
    Q_OBJECT
private slots:
    void readsAsASpinBox();
    void stepsAsTheArrowsDo_data();
    void stepsAsTheArrowsDo();
};

void TestAccessibleUpDown::readsAsASpinBox()
{
    QWidget window;
    auto *box = new QLineEdit(&window);
    box->setAccessibleName(QStringLiteral("Synchronize replies every"));
    auto *upDown = new UpDown(&window);
    upDown->setRange(0, 60);
    upDown->setBuddy(box);
    upDown->setPosition(5);

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(upDown);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::SpinBox);
    // The control has no accessible name of its own yet, so this text can only come from the buddy
    // box.
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Synchronize replies every"));
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("5"));
    QAccessibleValueInterface *value = iface->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toInt(), 5);
    QCOMPARE(value->minimumValue().toInt(), 0);
    QCOMPARE(value->maximumValue().toInt(), 60);
    QCOMPARE(value->minimumStepSize().toInt(), 1);
    QVERIFY(iface->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::increaseAction()));
    QVERIFY(iface->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::decreaseAction()));

    // A name of its own wins over the box's.
    upDown->setAccessibleName(QStringLiteral("Minutes"));
    // Asks the interface obtained earlier, so the name has to be worked out at each query and not
    // kept from the first one.
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Minutes"));
}

// Every row starts at position 10 in the range 0 to 60, and announced lists the values changing
// must carry, in order.
void TestAccessibleUpDown::stepsAsTheArrowsDo_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("setValue"); // -1: the action instead
    QTest::addColumn<int>("position");
    QTest::addColumn<QList<int>>("announced");

    const QString up = QAccessibleActionInterface::increaseAction();
    const QString down = QAccessibleActionInterface::decreaseAction();
    QTest::newRow("increase") << true << up << -1 << 11 << QList<int>{11};
    QTest::newRow("decrease") << true << down << -1 << 9 << QList<int>{9};
    QTest::newRow("a value") << true << QString() << 30 << 30 << QList<int>{30};
    // 500 lies beyond the maximum of 60: the position stops at 60, and the signal reports 60, not
    // the number asked for.
    QTest::newRow("past the end") << true << QString() << 500 << 60 << QList<int>{60};
    // Setting 10 over 10 changes nothing, so no signal is expected.
    QTest::newRow("the same value") << true << QString() << 10 << 10 << QList<int>{};
    QTest::newRow("disabled") << false << up << -1 << 10 << QList<int>{};
    // A disabled control has to refuse a direct value just as it refuses the arrow action: 30 is
    // asked for and 10 stays.
    QTest::newRow("disabled, a value") << false << QString() << 30 << 10 << QList<int>{};
}

void TestAccessibleUpDown::stepsAsTheArrowsDo()
{
    QFETCH(bool, enabled);
    QFETCH(QString, action);
    QFETCH(int, setValue);
    QFETCH(int, position);
    QFETCH(QList<int>, announced);

    QWidget window;
    auto *box = new QLineEdit(&window);
    auto *upDown = new UpDown(&window);
    upDown->setRange(0, 60);
    // The box is attached before the position is set, as rows that change nothing still expect it
    // to read 10.
    upDown->setBuddy(box);
    upDown->setPosition(10);
    upDown->setEnabled(enabled);
    // Created after the set-up, so that a signal from setPosition(10) would not count among the
    // announced values.
    QSignalSpy changing(upDown, &UpDown::changing);

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(upDown);
    QVERIFY(iface);
    if (setValue < 0)
        iface->actionInterface()->doAction(action);
    else
        iface->valueInterface()->setCurrentValue(setValue);

    QCOMPARE(upDown->position(), position);
    QCOMPARE(box->text(), QString::number(position));
    QList<int> values;
    // Comparing the collected list checks the number of signals along with their values; an empty
    // list means none was emitted.
    for (const QList<QVariant> &signal : std::as_const(changing))
        values << signal.value(0).toInt();
    QCOMPARE(values, announced);
}

QTEST_MAIN(TestAccessibleUpDown)
#include "tst_accessibleupdown.moc"
