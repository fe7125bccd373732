#pragma once
// The main window's presence in the notification area: the icon `TrayIcon1` with its
// hint and its menu `TrayPopupMenu`, the blinking of the two tray images while a
// reply waits unread, and the warning balloon.

#include <QIcon>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>
#include <QTimer>

class OwnerDrawnMenu;
class QWidget;

class TrayPresence : public QObject
{
    Q_OBJECT

public:
    // The menu belongs to window, so that it takes the window's look.
    TrayPresence(int blinkIntervalMs, QWidget *window);

    QSystemTrayIcon *trayIcon() const { return m_trayIcon; }
    OwnerDrawnMenu *trayMenu() const { return m_trayMenu; }

    void setHint(const QString &hint);
    // Alternates the normal and the reply image while on; off shows the normal one.
    void setBlinking(bool on);
    bool isBlinking() const { return m_blinkTimer.isActive(); }
    // A balloon with the warning icon, which takes itself away after three seconds.
    void ShowTrayBalloon(const QString &title, const QString &text);
    // The window goes for good: the icon stops blinking and leaves the notification area.
    void hideIcon();
    // Only the blinking stops; the icon stays where it is.
    void stopBlinking();

signals:
    // A click on the icon or "Show OvikClient".
    void showRequested();
    // "Exit OvikClient".
    void exitRequested();

private:
    void blink();

    QIcon m_images[2];
    int m_imageIndex = 0;
    OwnerDrawnMenu *m_trayMenu;
    QSystemTrayIcon *m_trayIcon;
    QTimer m_blinkTimer;
};
