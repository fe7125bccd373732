/*
 * Watches one window for unhandled Return, Enter and Escape presses and offers them to its buttons
 * in turn, and tells the same buttons about focus changes. The buttons are looked up afresh each
 * time, so ones added later take part without registering. What a button does with a key or a
 * focus change is decided in JButton.
 */
#include "dialogkeyrouter.h"

#include "ui/widgets/jbutton.h"

#include <QApplication>
#include <QKeyEvent>

DialogKeyRouter::DialogKeyRouter(QWidget *window) : QObject(window), m_window(window)
{
    setObjectName(QStringLiteral("DialogKeyRouter"));
    window->installEventFilter(this);
    // This signal reports focus changes in the whole application, which is why onFocusChanged()
    // filters by window.
    connect(qApp, &QApplication::focusChanged, this, &DialogKeyRouter::onFocusChanged);
}

DialogKeyRouter *DialogKeyRouter::attach(QWidget *window)
{
    if (!window)
        return nullptr;
    // Only direct children are searched, so the router of a nested dialog is not mistaken for this
    // window's own.
    auto *router = window->findChild<DialogKeyRouter *>(QString(), Qt::FindDirectChildrenOnly);
    if (!router) {
        router = new DialogKeyRouter(window);
        // Focus may have been set before the router existed, and no signal will report that again.
        updateActiveFlags(window);
    }
    return router;
}

void DialogKeyRouter::updateActiveFlags(QWidget *window)
{
    if (!window)
        return;
    QWidget *focused = window->focusWidget();
    for (JButton *button : buttonsOf(window))
        button->focusChanged(focused);
}

QList<JButton *> DialogKeyRouter::buttonsOf(QWidget *window)
{
    QList<JButton *> buttons;
    if (!window)
        return buttons;
    const auto all = window->findChildren<JButton *>();
    for (JButton *button : all) {
        // findChildren() also descends into child dialogs; their buttons have another window() and
        // are left to their own router.
        if (button->window() == window)
            buttons.append(button);
    }
    return buttons;
}

bool DialogKeyRouter::eventFilter(QObject *watched, QEvent *event)
{
    // Only keys that travelled up to the window itself: the focused control did not want them.
    if (watched != m_window || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: break;
    default: return false;
    }
    // The first button in control order that takes the key wins.
    for (JButton *button : buttonsOf(m_window)) {
        // Returning true ends the handling of the key, so at most one button acts on a press.
        if (button->dialogKey(key->key(), key->modifiers()))
            return true;
    }
    return false;
}

void DialogKeyRouter::onFocusChanged(QWidget *, QWidget *now)
{
    // A null widget means the focus left the application; the buttons then keep their flags.
    if (!now || now->window() != m_window)
        return;
    for (JButton *button : buttonsOf(m_window))
        button->focusChanged(now);
}
