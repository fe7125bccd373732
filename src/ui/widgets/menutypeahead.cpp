/*
 * Filters a menu's key presses to select items by typed text. Printable keys collect in one
 * prefix, which find() compares with the captions in menu order; a pause or hiding the menu clears
 * it.
 */
#include "menutypeahead.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

MenuTypeAhead::MenuTypeAhead(QMenu *menu) : QObject(menu), m_menu(menu)
{
    menu->installEventFilter(this);
}

bool MenuTypeAhead::find(const QString &prefix)
{
    for (QAction *action : m_menu->actions()) {
        if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
            continue;
        // The caption as shown: "&&" is one "&", a single "&" marks an accelerator.
        QString caption = action->text();
        // The \x01 placeholder keeps real ampersands apart while the markers go: "R&&D" becomes
        // "R&D" and "&Save" becomes "Save".
        caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        caption.remove(QLatin1Char('&'));
        caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
        if (caption.startsWith(prefix, Qt::CaseInsensitive)) {
            m_menu->setActiveAction(action);
            return true;
        }
    }
    return false;
}

bool MenuTypeAhead::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_menu)
        return false;
    if (event->type() == QEvent::Hide) {
        m_typed.clear();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    // Arrows, Return, Escape and shortcut combinations stay with QMenu.
    if (text.isEmpty() || !text.at(0).isPrint() ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    if (!m_sinceLast.isValid() || m_sinceLast.elapsed() > pauseMs)
        m_typed.clear();
    m_sinceLast.start();
    m_typed += text;
    // "n", "no": Norway; a letter that fits no longer word starts a new one.
    if (!find(m_typed) && m_typed.size() > text.size()) {
        m_typed = text;
        find(m_typed);
    }
    // Printable keys are consumed even without a match, so QMenu doesn't also take them as
    // accelerators.
    return true;
}
