/*
 * Presents an UpDown to assistive technology as a spin box. Values are read straight from the
 * control, and changes go through its step(), the same call for the two actions and for a value
 * set directly.
 */
#include "ui/controlpanel/accessibleupdown.h"

#include "ui/controlpanel/updown.h"

#include <QLineEdit>

AccessibleUpDown::AccessibleUpDown(UpDown *upDown) : QAccessibleWidget(upDown, QAccessible::SpinBox)
{
}

QAccessibleInterface *AccessibleUpDown::create(QObject *object)
{
    // Objects of other classes give null, so the cast in upDown() holds for an interface made
    // here.
    auto *upDown = qobject_cast<UpDown *>(object);
    return upDown ? new AccessibleUpDown(upDown) : nullptr;
}

UpDown *AccessibleUpDown::upDown() const
{
    return static_cast<UpDown *>(widget());
}

void *AccessibleUpDown::interface_cast(QAccessible::InterfaceType t)
{
    // The cast matters: the value interface is a second base class, so its address inside the
    // object differs from that of the first.
    if (t == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString AccessibleUpDown::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return QString::number(upDown()->position());
    // A name set on the arrows themselves wins; otherwise the buddy box lends its own.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty() && upDown()->buddy()) {
        if (QAccessibleInterface *box = QAccessible::queryAccessibleInterface(upDown()->buddy()))
            return box->text(QAccessible::Name);
    }
    return QAccessibleWidget::text(t);
}

QStringList AccessibleUpDown::actionNames() const
{
    return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
}

void AccessibleUpDown::doAction(const QString &actionName)
{
    if (actionName == increaseAction())
        upDown()->step(1);
    else if (actionName == decreaseAction())
        upDown()->step(-1);
    else
        QAccessibleWidget::doAction(actionName);
}

QVariant AccessibleUpDown::currentValue() const
{
    return upDown()->position();
}

void AccessibleUpDown::setCurrentValue(const QVariant &value)
{
    bool ok = false;
    const int wanted = value.toInt(&ok);
    // The wanted value is clamped first and then turned into a distance: at 5 in a range of 1 to
    // 999, asking for 2000 steps by 994. A value that is no integer changes nothing.
    if (ok)
        upDown()->step(qBound(upDown()->minimum(), wanted, upDown()->maximum()) -
                       upDown()->position());
}

QVariant AccessibleUpDown::maximumValue() const
{
    return upDown()->maximum();
}

QVariant AccessibleUpDown::minimumValue() const
{
    return upDown()->minimum();
}

QVariant AccessibleUpDown::minimumStepSize() const
{
    return 1;
}
