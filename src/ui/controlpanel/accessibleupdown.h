#pragma once
// The accessible face of the arrow pair beside the minutes box: a spin box that reads
// the number it steps, within its range, named like the box it shows the number in,
// with the increase and decrease actions of its two arrows.

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

class UpDown;

class AccessibleUpDown : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit AccessibleUpDown(UpDown *upDown);
    static QAccessibleInterface *create(QObject *object);

    void *interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

    QVariant currentValue() const override;
    // As the arrows move it: the change is announced first, and the range holds.
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    UpDown *upDown() const;
};
