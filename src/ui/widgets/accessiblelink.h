#pragma once
// The accessible face of the controls that open an address when clicked, the link labels
// and the banner: a link named by its text, or by the first line of its hint, that can be
// pressed.

#include <QAccessibleWidget>

class AccessibleLink : public QAccessibleWidget
{
public:
    explicit AccessibleLink(QWidget *widget);
    // For widgets with a clicked() signal.
    static QAccessibleInterface *create(QObject *object);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
};
