#pragma once
// Hands the Return and Escape that no control of a window wanted to that window's gradient
// buttons (default and cancel buttons), and keeps their active flags in step with the focus.

#include <QList>
#include <QObject>

class JButton;
class QWidget;

class DialogKeyRouter : public QObject
{
    Q_OBJECT

public:
    // The router of `window`, made on first use; it lives as the window's child.
    static DialogKeyRouter *attach(QWidget *window);
    // Brings the active flags of the window's buttons up to date with its focus widget.
    static void updateActiveFlags(QWidget *window);
    // The window's gradient buttons in control order (children of child windows excluded).
    static QList<JButton *> buttonsOf(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit DialogKeyRouter(QWidget *window);
    void onFocusChanged(QWidget *old, QWidget *now);

    QWidget *m_window;
};
