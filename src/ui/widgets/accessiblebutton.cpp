/*
 * Describes a JButton to screen readers and other assistive tools. create is the way in and
 * answers only for JButton objects. Name, state, actions and key bindings are worked out from the
 * button on each query, so nothing is stored here that could go stale. Whatever is not special to
 * these buttons goes on to QAccessibleWidget, and hasMenu decides wherever the drop-down menu
 * plays a part.
 */
#include "accessiblebutton.h"

#include "ui/widgets/jbutton.h"
#include "ui/widgets/jdropdownbutton.h"

#include <QKeySequence>

AccessibleButton::AccessibleButton(JButton *button) : QAccessibleWidget(button, QAccessible::Button)
{
}

QAccessibleInterface *AccessibleButton::create(QObject *object)
{
    auto *button = qobject_cast<JButton *>(object);
    return button ? new AccessibleButton(button) : nullptr;
}

JButton *AccessibleButton::button() const
{
    // The constructor takes only a JButton, so the widget's type is known.
    return static_cast<JButton *>(widget());
}

bool AccessibleButton::hasMenu() const
{
    const auto *dropDown = qobject_cast<const JDropDownButton *>(widget());
    return dropDown && dropDown->dropDownMenu();
}

QString AccessibleButton::strippedCaption(const QString &caption)
{
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // An ampersand is dropped and the character after it kept: "&OK" gives "OK", "A && B"
        // gives "A & B", and a lone one at the end disappears.
        if (caption.at(i) == QLatin1Char('&')) {
            if (i + 1 >= caption.size())
                break;
            ++i;
        }
        shown.append(caption.at(i));
    }
    return shown;
}

QString AccessibleButton::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name: {
        // A name set on the widget comes first, then the caption, then the tool tip.
        if (!widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        const QString caption = strippedCaption(button()->text());
        // A picture-only button is known by its hint.
        return caption.isEmpty() ? widget()->toolTip() : caption;
    }
    case QAccessible::Accelerator:
        return QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
    default: return QAccessibleWidget::text(t);
    }
}

QAccessible::State AccessibleButton::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.pressed = button()->isDown();
    state.defaultButton = button()->isDefault();
    state.hasPopup = hasMenu();
    return state;
}

QStringList AccessibleButton::actionNames() const
{
    QStringList names{pressAction()};
    if (hasMenu())
        names.append(showMenuAction());
    names.append(QAccessibleWidget::actionNames());
    return names;
}

void AccessibleButton::doAction(const QString &actionName)
{
    // Assistive tools can ask for an action at any time, so a disabled button has to turn it down
    // here.
    if (!widget()->isEnabled())
        return;
    // The cast to JDropDownButton relies on hasMenu() being tested first, since it checks the type
    // as well as the menu.
    if (actionName == pressAction())
        button()->click();
    else if (actionName == showMenuAction() && hasMenu())
        static_cast<JDropDownButton *>(widget())->showDropDownMenu();
    else
        QAccessibleWidget::doAction(actionName);
}

QStringList AccessibleButton::keyBindingsForAction(const QString &actionName) const
{
    if (actionName == pressAction()) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(button()->text());
        // A caption without a mnemonic falls through to the base class's answer.
        if (!mnemonic.isEmpty())
            return {mnemonic.toString(QKeySequence::NativeText)};
    }
    if (actionName == showMenuAction() && hasMenu())
        return {QKeySequence(Qt::ALT | Qt::Key_Down).toString(QKeySequence::NativeText)};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}
