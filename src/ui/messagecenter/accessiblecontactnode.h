#pragma once
// One node of the contact tree as a tree item: its label as name, "checked" or not as its
// tick image shows (groups also partly checked), an unread reply in its description, and
// the actions of a click on its label and on its image.

#include <QAccessibleInterface>
#include <QPersistentModelIndex>
#include <QPointer>

class ContactTreeView;

class AccessibleContactNode : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    AccessibleContactNode(ContactTreeView *view, const QModelIndex &node);

    QModelIndex node() const { return m_node; }
    // What the description says of a contact with an unread reply.
    static QString unreadText();

    bool isValid() const override;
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
    QAccessible::Role role() const override { return QAccessible::TreeItem; }
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    int image() const;

    QPointer<ContactTreeView> m_view;
    QPersistentModelIndex m_node;
};
