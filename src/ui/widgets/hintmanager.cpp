/*
 * Shows hints for widgets with a tool tip by filtering the events of the whole application. A
 * mouse move picks the control and starts the pause timer; when that runs out, activateHint() lets
 * listeners change the hint, then sizes and shows the window and starts the hide timer. Leaving
 * the control, a click, a key, the wheel or a window losing activation cancels everything. The
 * control, cursor position and window are shared by all these steps.
 */
#include "hintmanager.h"

#include "ui/widgets/hintwindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

HintManager::HintManager(QObject *parent)
    : QObject(parent), m_hintWindowClass(&HintWindow::staticMetaObject)
{
    m_pauseTimer.setSingleShot(true);
    m_hideTimer.setSingleShot(true);
    connect(&m_pauseTimer, &QTimer::timeout, this, &HintManager::pauseElapsed);
    connect(&m_hideTimer, &QTimer::timeout, this, &HintManager::hideHint);
    // Installed on the application object, the filter sees the events of all its widgets; without
    // an application there is nothing to watch.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

HintManager::~HintManager() = default;

void HintManager::setHintWindowClass(const QMetaObject *windowClass)
{
    // Null goes back to the plain HintWindow. A hint already on screen is not changed, as the
    // class is read when the next one is activated.
    m_hintWindowClass = windowClass ? windowClass : &HintWindow::staticMetaObject;
}

bool HintManager::isHintShown() const
{
    return m_window && m_window->isVisible();
}

void HintManager::cancelHint()
{
    m_pauseTimer.stop();
    hideHint();
    // Forgetting the control lets the next mouse move over it start a new pause.
    m_control = nullptr;
}

void HintManager::hideHint()
{
    // The control is kept: after the hide timer has run out, moves within the same control do not
    // bring the hint back.
    m_hideTimer.stop();
    if (m_window)
        m_window->hide();
}

bool HintManager::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip:
        // Qt's own tool tips never show: the hints are ours.
        return watched->isWidgetType();
    case QEvent::MouseMove:
        if (watched->isWidgetType()) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // Moves with a button held, such as a drag, start no hints.
            if (mouse->buttons() == Qt::NoButton)
                mouseMovedOver(static_cast<QWidget *>(watched), mouse->globalPosition().toPoint());
        }
        break;
    case QEvent::Leave:
        // Leaving the control (or a window around it) ends its hint.
        if (m_control && watched->isWidgetType() &&
            (watched == m_control || static_cast<QWidget *>(watched)->isAncestorOf(m_control)))
            cancelHint();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::WindowDeactivate:
        if (watched->isWidgetType() && (m_control || isHintShown()))
            cancelHint();
        break;
    default: break;
    }
    // The event goes on to its receiver; of the cases above, only a widget's tool tip event is
    // swallowed.
    return false;
}

void HintManager::mouseMovedOver(QWidget *widget, const QPoint &globalPos)
{
    // The hint window may lie under the mouse; treating it as a widget without a hint would hide
    // it at once.
    if (qobject_cast<HintWindow *>(widget->window()))
        return;
    // Stored even when the control stays the same, so the hint appears where the mouse is when the
    // pause ends.
    m_cursorPos = globalPos;
    QWidget *control = hintControlFor(widget);
    if (control == m_control)
        return;
    // Must be read before hideHint(), which makes it false. Going straight from one shown hint to
    // another control uses the short pause.
    const bool wasShown = isHintShown();
    hideHint();
    m_control = control;
    if (!control) {
        m_pauseTimer.stop();
        return;
    }
    m_pauseTimer.start(wasShown ? m_hintShortPause : m_hintPause);
}

void HintManager::pauseElapsed()
{
    if (m_control)
        activateHint(m_control, m_cursorPos);
}

void HintManager::activateHint(QWidget *control, const QPoint &globalCursorPos)
{
    if (!control)
        return;
    // A direct call may come while a pause is running, which would otherwise show the hint a
    // second time.
    m_pauseTimer.stop();
    // A listener of aboutToShowHint() may delete the control; the guard then turns null and no
    // hint is shown.
    QPointer<QWidget> guard(control);
    m_control = control;
    m_cursorPos = globalCursorPos;

    HintInfo info;
    info.control = control;
    info.cursorPos = control->mapFromGlobal(globalCursorPos);
    info.hintText = control->toolTip();
    // Places the hint below the cursor: a mouse at (100, 200) gives the top left corner (100, 200
    // + CursorHeight).
    info.hintPos = globalCursorPos + QPoint(0, CursorHeight);
    const QScreen *screen = control->screen();
    info.hintMaxWidth = screen ? screen->geometry().width() : 0;
    info.hintWindowClass = m_hintWindowClass;
    emit aboutToShowHint(&info);
    if (!guard || !info.canShow || info.hintText.isEmpty())
        return;

    const QMetaObject *windowClass =
        info.hintWindowClass ? info.hintWindowClass : m_hintWindowClass;
    // The window is reused from hint to hint and rebuilt only when its exact class differs from
    // the wanted one.
    if (!m_window || m_window->metaObject() != windowClass)
        m_window.reset(createWindow(windowClass));
    QRect rect = m_window->calcHintRect(info.hintMaxWidth, info.hintText, info.hintData);
    // The calculated rectangle is relative to the hint's position, so it is moved there before
    // showing.
    rect.translate(info.hintPos);
    m_window->activateHint(rect);
    m_hideTimer.start(m_hintHidePause);
}

QWidget *HintManager::hintControlFor(QWidget *widget)
{
    // The widget under the mouse or the nearest one around it, inside its window, that has
    // a hint.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (!w->toolTip().isEmpty())
            return w;
        // The search stops at the window, so a dialog does not show the hint of the window that
        // owns it.
        if (w->isWindow())
            break;
    }
    return nullptr;
}

HintWindow *HintManager::createWindow(const QMetaObject *windowClass)
{
    // Gives null when the class has no invokable constructor taking a QWidget pointer; the cast
    // then fails, deleting null does nothing, and a plain HintWindow is used.
    QObject *object = windowClass->newInstance(Q_ARG(QWidget *, nullptr));
    if (auto *window = qobject_cast<HintWindow *>(object))
        return window;
    delete object;
    return new HintWindow;
}
