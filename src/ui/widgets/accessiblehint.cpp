/*
 * Presents a hint window to accessibility as a tool tip and turns its text into one line.
 */
#include "accessiblehint.h"

#include "ui/widgets/hintwindow.h"

AccessibleHint::AccessibleHint(HintWindow *window) : QAccessibleWidget(window, QAccessible::ToolTip)
{
}

QAccessibleInterface *AccessibleHint::create(QObject *object)
{
    auto *window = qobject_cast<HintWindow *>(object);
    return window ? new AccessibleHint(window) : nullptr;
}

QString AccessibleHint::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name)
        return QAccessibleWidget::text(t);
    // The rows of a hint are read as one sentence each.
    QString hint = static_cast<const HintWindow *>(widget())->hintText();
    // "Sign in\nPress Enter" is read as "Sign in. Press Enter"; simplified() also trims the ends
    // and collapses runs of spaces.
    return hint.replace(QLatin1Char('\n'), QLatin1String(". ")).simplified();
}
