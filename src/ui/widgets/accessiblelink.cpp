/*
 * Presents a clickable widget as a link whose press action raises the widget's clicked(), with a
 * name taken from its accessible name, a label's text or the tool tip, in that order.
 */
#include "accessiblelink.h"

#include <QLabel>

AccessibleLink::AccessibleLink(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Link) {}

QAccessibleInterface *AccessibleLink::create(QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    return widget ? new AccessibleLink(widget) : nullptr;
}

QString AccessibleLink::text(QAccessible::Text t) const
{
    // A name set on the widget itself wins: the base class returns it.
    if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
        return QAccessibleWidget::text(t);
    if (const auto *label = qobject_cast<const QLabel *>(widget()))
        return label->text();
    // A picture is known by its hint's first line: the banner's title.
    return widget()->toolTip().section(QLatin1Char('\n'), 0, 0);
}

QAccessible::State AccessibleLink::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.linked = true;
    return state;
}

QStringList AccessibleLink::actionNames() const
{
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void AccessibleLink::doAction(const QString &actionName)
{
    if (actionName != pressAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    // Invoked by name because only QWidget is known here, so the class must declare clicked()
    // without arguments. A disabled widget ignores the press.
    if (widget()->isEnabled())
        QMetaObject::invokeMethod(widget(), "clicked");
}
