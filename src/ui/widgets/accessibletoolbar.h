#pragma once
// The accessible face of the page tool bar: a page tab list whose children are its items,
// one page tab each.

#include <QAccessibleWidget>
#include <QList>

class ToolBar;

class AccessibleToolBar : public QAccessibleWidget
{
public:
    explicit AccessibleToolBar(ToolBar *bar);
    ~AccessibleToolBar() override;
    static QAccessibleInterface *create(QObject *object);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

private:
    ToolBar *bar() const;

    // The tabs made so far, by item; the bar only ever gains items.
    mutable QList<QAccessible::Id> m_tabs;
};
