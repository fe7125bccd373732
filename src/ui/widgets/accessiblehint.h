#pragma once
// The accessible face of the hint windows: a tool tip whose name is the hint's text.

#include <QAccessibleWidget>

class HintWindow;

class AccessibleHint : public QAccessibleWidget
{
public:
    explicit AccessibleHint(HintWindow *window);
    static QAccessibleInterface *create(QObject *object);

    QString text(QAccessible::Text t) const override;
};
