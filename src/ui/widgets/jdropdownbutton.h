#pragma once
// A gradient button with a 15-pixel drop-down part on its right that opens a pop-up menu,
// right-aligned under the button, when the mouse is released.

#include "ui/widgets/jbutton.h"

#include <QMenu>
#include <QPointer>

class JDropDownButton : public JButton
{
    Q_OBJECT
    Q_PROPERTY(QMenu *DropDownMenu READ dropDownMenu WRITE setDropDownMenu)

public:
    explicit JDropDownButton(QWidget *parent = nullptr);
    explicit JDropDownButton(const QString &caption, QWidget *parent = nullptr);

    // Not owned; a menu that is destroyed drops out by itself.
    QMenu *dropDownMenu() const { return m_dropDownMenu; }
    void setDropDownMenu(QMenu *menu);

    // Whether the drop-down part is drawn held (from its press until the release).
    bool isDropDownHeld() const { return m_dropDownHeld; }
    // Whether a point of the button lies on the drop-down part (separator included).
    bool isOnDropDownPart(const QPoint &pos) const;
    // Opens the drop-down menu under the button, as a click on the drop-down part does.
    void showDropDownMenu();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    QPointer<QMenu> m_dropDownMenu;
    bool m_dropDownHeld = false;
};
