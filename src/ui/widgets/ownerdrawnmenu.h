#pragma once
// A pop-up menu with the program's owner-drawn look. Any QMenu can get the same look through
// applyLook(); submenus added to such a menu, also at run time, get it by themselves.
// The default item is QMenu's defaultAction(); "Plus only" items are marked per action.

#include <QMenu>

class OwnerDrawnMenu : public QMenu
{
    Q_OBJECT

public:
    explicit OwnerDrawnMenu(QWidget *parent = nullptr);
    explicit OwnerDrawnMenu(const QString &title, QWidget *parent = nullptr);

    // Gives `menu` (and its present and future submenus) the look.
    static void applyLook(QMenu *menu);
    static bool hasLook(const QMenu *menu);

    // An item marked "Plus only" carries the red "(Plus Only)" label; mark the items while
    // the account is not a Plus account and unmark them once it is.
    static void setPlusOnly(QAction *action, bool on);
    static bool isPlusOnly(const QAction *action);

    // Runs `menu` with its top right corner at `topRight` (global), so that it hangs below a
    // point with its right edge on it, as the program's right-aligned menus do.
    static QAction *execRightAligned(QMenu *menu, const QPoint &topRight);
    // Runs `menu` right-aligned below `anchor` (a global rectangle, e.g. a button's), or
    // above it when the screen has no room below but has room above.
    static QAction *execRightAlignedBeside(QMenu *menu, const QRect &anchor);
    // Where that menu goes: its top right corner.
    static QPoint rightAlignedCorner(QMenu *menu, const QRect &anchor);
};
