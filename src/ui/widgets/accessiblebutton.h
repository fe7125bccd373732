#pragma once
// The accessible face of the gradient buttons: a push button named by its caption
// without the mnemonic "&" (or by its hint when it shows only a picture), pressed,
// default and disabled as drawn, with a press action and, on a drop-down button, an
// action that opens its menu.

#include <QAccessibleWidget>

class JButton;

class AccessibleButton : public QAccessibleWidget
{
public:
    explicit AccessibleButton(JButton *button);
    static QAccessibleInterface *create(QObject *object);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

    // A caption as it is read: "&Sign In" is "Sign In", "&&" stands for one "&".
    static QString strippedCaption(const QString &caption);

private:
    JButton *button() const;
    bool hasMenu() const;
};
