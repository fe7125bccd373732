/*
 * Runs the icon in the notification area: its menu and clicks become the signals showRequested and
 * exitRequested, and a timer swaps its two images. The timer is the only record of whether the
 * icon blinks, while m_imageIndex tells which image is up. The three ways to stop differ in what
 * they leave behind: setBlinking(false) restores the normal image, stopBlinking leaves the current
 * one, and hideIcon also removes the icon.
 */
#include "traypresence.h"

#include "ui/uiresources.h"
#include "ui/widgets/ownerdrawnmenu.h"

#include <QAction>
#include <QWidget>

// The icon is built from m_images[0], so the images must stay declared before it in the class.
TrayPresence::TrayPresence(int blinkIntervalMs, QWidget *window)
    : QObject(window), m_images{UiResources::icon(QStringLiteral("tray-normal")),
                                UiResources::icon(QStringLiteral("tray-reply"))},
      m_trayMenu(new OwnerDrawnMenu(window)), m_trayIcon(new QSystemTrayIcon(m_images[0], this))
{
    m_trayMenu->setObjectName(QStringLiteral("TrayPopupMenu"));
    QAction *show = m_trayMenu->addAction(tr("Show OvikClient"));
    show->setObjectName(QStringLiteral("ShowHideOvikClient1"));
    m_trayMenu->setDefaultAction(show);
    connect(show, &QAction::triggered, this, &TrayPresence::showRequested);
    m_trayMenu->addSeparator()->setObjectName(QStringLiteral("N1"));
    QAction *exit = m_trayMenu->addAction(tr("Exit OvikClient"));
    exit->setObjectName(QStringLiteral("ExitOvikClient1"));
    connect(exit, &QAction::triggered, this, &TrayPresence::exitRequested);

    m_trayIcon->setObjectName(QStringLiteral("TrayIcon1"));
    m_trayIcon->setContextMenu(m_trayMenu);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Other reasons, such as the context click that opens the menu, do not ask for the
                // window.
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    emit showRequested();
            });
    m_trayIcon->show();

    m_blinkTimer.setInterval(blinkIntervalMs);
    connect(&m_blinkTimer, &QTimer::timeout, this, &TrayPresence::blink);
}

void TrayPresence::setHint(const QString &hint)
{
    m_trayIcon->setToolTip(hint);
}

void TrayPresence::setBlinking(bool on)
{
    if (on) {
        // Starting a running timer would begin its interval anew, and calls that come faster than
        // the interval would keep it from ever firing.
        if (!m_blinkTimer.isActive())
            m_blinkTimer.start();
        return;
    }
    m_blinkTimer.stop();
    m_imageIndex = 0;
    m_trayIcon->setIcon(m_images[0]);
}

void TrayPresence::blink()
{
    // Flips between 0, the normal image, and 1, the reply image.
    m_imageIndex ^= 1;
    m_trayIcon->setIcon(m_images[m_imageIndex]);
}

void TrayPresence::ShowTrayBalloon(const QString &title, const QString &text)
{
    m_trayIcon->showMessage(title, text, QSystemTrayIcon::Warning, 3000);
}

void TrayPresence::stopBlinking()
{
    m_blinkTimer.stop();
}

void TrayPresence::hideIcon()
{
    m_blinkTimer.stop();
    m_trayIcon->hide();
}
