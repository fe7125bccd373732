#pragma once
// A private X desktop for tests that need a real window manager: an Xvfb server, the
// window manager of the moment, a notification area (trayer), and the X requests the
// tests make as a person's desktop would (iconify, look at map and ICCCM states, find
// windows by title, read the screen).

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

struct xcb_connection_t;

class XSession
{
public:
    XSession();
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    // Starts Xvfb on a free display; false with errorString() when it cannot.
    bool start();
    // ":<n>" of the running server.
    QString display() const { return m_display; }
    QString errorString() const { return m_error; }
    // The environment for processes on this display (QT_QPA_PLATFORM=xcb).
    QProcessEnvironment environment() const;
    // The same for the desktop's own processes: without a session bus, or with one of
    // the display's own (displayBus).
    QProcessEnvironment desktopEnvironment(bool displayBus) const;

    // Ends the running window manager (if any), starts this one and waits until it
    // manages the screen. displayBus: it needs a session bus (xfwm4's settings).
    bool startWindowManager(const QStringList &command, bool displayBus = false);
    void stopWindowManager();
    // Starts trayer, the notification area, at the bottom right.
    bool startTray();
    // Starts trayer again when nobody owns the notification area.
    bool ensureTray();

    // Map state of a window (0 unmapped, 1 unviewable, 2 viewable); -1 unknown.
    int mapState(quint32 window);
    // The ICCCM state in WM_STATE (0 withdrawn, 1 normal, 3 iconic); -1 without it.
    int wmState(quint32 window);
    // What a window manager's minimize button and pagers ask for (ICCCM 4.1.4).
    void iconify(quint32 window);
    // The first client window whose _NET_WM_NAME (or WM_NAME) matches, or 0.
    quint32 findClient(const QString &titlePattern);
    // The screen as the X server shows it.
    QImage grabScreen(const QRect &area = QRect());
    // xdotool with the arguments, on this display; true when it succeeded.
    bool xdotool(const QStringList &arguments);

private:
    quint32 atom(const char *name);
    QString windowTitle(quint32 window);
    bool someoneManages();
    bool trayOwned();
    void stop(std::unique_ptr<QProcess> &process);

    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_windowManager;
    std::unique_ptr<QProcess> m_tray;
    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    QString m_display;
    QString m_error;
};
