#pragma once
// The window of a signed-in user: the about page, the message center and the control
// panel under the page tool bar, above the banner area; its presence in the
// notification area and its reply timer are parts of their own. Keeps the close rules
// (hide to the tray, ask before exiting, end with the desktop session).

#include "banners/bannerrotation.h"
#include "ui/mainwindowflows.h"
#include "ui/uicontext.h"

#include <QIcon>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class BannerArea;
class ReplyScheduler;
class TFrameControlPanel;
class TFrameHome;
class TFrameMessageCenter;
class ToolBar;
class TrayPresence;
struct HintInfo;
struct ToolBarData;

class TFormMain : public QWidget
{
    Q_OBJECT

public:
    // What tests and start-up may choose instead of the real clock and desktop.
    struct Options {
        int timer1IntervalMs = 15000;
        // One minute of the reply timer.
        int minuteMs = 60000;
        int blinkIntervalMs = 500;
        // Whether the desktop has a notification area; empty: ask Qt.
        std::function<bool()> trayAvailable;
        // The exit question; true lets the window close. Empty: a message box.
        std::function<bool(QWidget *owner)> askExit;
        // The banner downloads' time-out and size cap.
        BannerRotation::Config banner;
    };

    // The client size at design, before the stored size applies.
    static constexpr QSize DesignSize{600, 450};
    static constexpr int BottomStripHeight = 7;

    static QString exitQuestion() { return tr("Are you sure you want to exit OvikClient?"); }
    static QString exitCaption() { return tr("Exit OvikClient?"); }

    // Sends nothing: the window asks for its account data once it is shown
    // (RequestExtData). The flows are the wiring's and outlive the window.
    TFormMain(UiContext &context, MainWindowFlows &flows, QWidget *parent = nullptr);
    TFormMain(UiContext &context, MainWindowFlows &flows, Options options,
              QWidget *parent = nullptr);
    ~TFormMain() override;

    bool plusAccount() const { return m_plusAccount; }
    // "OvikClient v<version>", or "OvikClient Plus v<version>" for a Plus account.
    QString applicationTitle() const { return m_applicationTitle; }
    // The title, " - @" and the current user's name.
    QString mainCaption() const;
    // Caption and tray hint as at creation; again after a new sign-in.
    void applyCaption();
    BannerArea *bannerArea() const { return m_bannerArea; }
    TrayPresence *trayPresence() const { return m_tray; }
    ReplyScheduler *replyScheduler() const { return m_replies; }
    ToolBar *pageToolBar() const { return m_toolBar; }
    TFrameHome *frameHome() const { return m_frameHome; }
    TFrameMessageCenter *frameMessageCenter() const { return m_frameMessageCenter; }
    TFrameControlPanel *frameControlPanel() const { return m_frameControlPanel; }
    bool trayAvailable() const;

    // The reply timer at `minutes` (the control panel's option); 0 stops it.
    void SetReplyTimer(int minutes);
    // The message center's Refresh button: one synchronisation under the busy text
    // "Receiving replies...", skipped like a tick while another one waits.
    void RefreshReplies();

    // A reply waits unread: the tray icon blinks and the window takes the message icon.
    void setUnreadReplies(bool unread);

    // The tray menu's two commands.
    void showFromTray();
    void exitFromTray();
    // Selects the next (+1) or previous (-1) page, as Ctrl+Tab and Ctrl+Shift+Tab do.
    void stepPage(int step);

    // Once per window, on its first showing: "exdata" for the country list, the
    // built-in banner's address and hint and the Plus look, then, for an ordinary
    // account, the first banner. A later call (or showing) sends nothing; a test may
    // call it on a window it does not show.
    void RequestExtData();
    bool extDataRequested() const { return m_extDataRequested; }

    // Keeps the window's size for the next run.
    void storeClientSize();
    // The end of the desktop session writes everything through this (FreeSharedState).
    void setFreeSharedState(std::function<void()> freeSharedState)
    {
        m_freeSharedState = std::move(freeSharedState);
    }
    // The desktop session ends: exit without asking, settings written now.
    void EndSession();
    // The shared lists are gone: from now on the window only waits to be closed.
    void SessionReleased();
    bool sessionReleased() const { return m_released; }

    // What the reply synchronisation asks of the window, through the message center.
    void ShowTrayBalloon(const QString &title, const QString &text);
    void StopReplyTimer();

signals:
    // The window has closed for good: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void buildLayout();
    void buildTray();
    void addPages();
    void applyExtData();
    void PageChanged(ToolBarData *previous, ToolBarData *current);
    void ShowHint(HintInfo *info);
    bool askExit();

    UiContext &m_context;
    MainWindowFlows &m_flows;
    Options m_options;

    bool m_plusAccount = false;
    QString m_applicationTitle;

    QIcon m_normalIcon;
    QIcon m_messageIcon;

    ToolBar *m_toolBar = nullptr;
    QWidget *m_panelContent = nullptr;
    BannerArea *m_bannerArea = nullptr;
    TFrameHome *m_frameHome = nullptr;
    TFrameMessageCenter *m_frameMessageCenter = nullptr;
    TFrameControlPanel *m_frameControlPanel = nullptr;
    std::unique_ptr<ToolBarData> m_pages[3];

    TrayPresence *m_tray = nullptr;
    ReplyScheduler *m_replies = nullptr;

    std::function<void()> m_freeSharedState;
    bool m_released = false;
    bool m_extDataRequested = false;
};
