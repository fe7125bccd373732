#pragma once
// Shows the program's hint windows instead of Qt's tool tips for every widget of the
// application: after the hint pause over a widget with a tool tip it lets the show-hint
// handlers choose the window class, position and data, then shows that window.

#include "ui/widgets/hintinfo.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class HintWindow;
class QWidget;

class HintManager : public QObject
{
    Q_OBJECT

public:
    // Watches the whole application from now until it is destroyed.
    explicit HintManager(QObject *parent = nullptr);
    ~HintManager() override;

    int hintPause() const { return m_hintPause; }
    void setHintPause(int milliseconds) { m_hintPause = milliseconds; }
    // The pause when the mouse moves on from a shown hint to another control.
    int hintShortPause() const { return m_hintShortPause; }
    void setHintShortPause(int milliseconds) { m_hintShortPause = milliseconds; }
    int hintHidePause() const { return m_hintHidePause; }
    void setHintHidePause(int milliseconds) { m_hintHidePause = milliseconds; }
    // The class of every hint unless a handler picks another; HintWindow at first.
    const QMetaObject *hintWindowClass() const { return m_hintWindowClass; }
    void setHintWindowClass(const QMetaObject *windowClass);

    // The window of the hint shown now, or of the last one (hidden since), or null.
    HintWindow *hintWindow() const { return m_window.get(); }
    bool isHintShown() const;
    // The control the mouse is over, as far as hints go.
    QWidget *hintControl() const { return m_control; }

    // Hides the hint and forgets the control, so the next mouse move starts a new pause.
    void cancelHint();
    // Shows the hint of `control` at once, as when the pause runs out.
    void activateHint(QWidget *control, const QPoint &globalCursorPos);

    // The height below the mouse at which a hint appears by default.
    static constexpr int CursorHeight = 20;

signals:
    // Raised before every hint; handlers may change any field of `info`.
    void aboutToShowHint(HintInfo *info);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mouseMovedOver(QWidget *widget, const QPoint &globalPos);
    void hideHint();
    void pauseElapsed();
    static QWidget *hintControlFor(QWidget *widget);
    static HintWindow *createWindow(const QMetaObject *windowClass);

    int m_hintPause = 300;
    int m_hintShortPause = 50;
    int m_hintHidePause = 1000000;
    const QMetaObject *m_hintWindowClass;
    QTimer m_pauseTimer;
    QTimer m_hideTimer;
    QPointer<QWidget> m_control;
    QPoint m_cursorPos;
    std::unique_ptr<HintWindow> m_window;
};
