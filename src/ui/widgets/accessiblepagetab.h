/*
 * Stands for something that is neither a widget nor a QObject, just a position in a tool bar. It
 * therefore implements the whole accessible interface itself, with the action interface beside it,
 * and works everything out from the bar and the index.
 */
#pragma once
// One item of the page tool bar as a page tab: named by its caption, selected while its
// page shows, pressed to show it.

#include <QAccessibleInterface>
#include <QPointer>

class ToolBar;

class AccessiblePageTab : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    AccessiblePageTab(ToolBar *bar, int index);

    // AccessibleToolBar::indexOfChild() uses this to find the tab's place in its list.
    int index() const { return m_index; }

    bool isValid() const override;
    // With no QObject behind it, the tab is registered with Qt explicitly by
    // AccessibleToolBar::child().
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString &text) override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    // Becomes null when the bar is destroyed, which makes the tab invalid instead of leaving it a
    // dangling pointer.
    QPointer<ToolBar> m_bar;
    int m_index;
};
