#include "tformmain.h"

#include "addressbook/contacttreemodel.h"
#include "core/flowgate.h"
#include "core/session.h"
#include "core/userfeedback.h"
#include "messaging/replyscheduler.h"
#include "messaging/replysync.h"
#include "protocol/commandcatalogue.h"
#include "protocol/commandchannel.h"
#include "settings/oviksettings.h"
#include "signin/extdataanswer.h"
#include "ui/bannerarea.h"
#include "ui/controlpanel/tframecontrolpanel.h"
#include "ui/messagecenter/tframemessagecenter.h"
#include "ui/tframehome.h"
#include "ui/traypresence.h"
#include "ui/uiresources.h"
#include "ui/widgets/hintmanager.h"
#include "ui/widgets/picturestrip.h"
#include "ui/widgets/toolbar.h"
#include "ui/widgets/toolbardata.h"
#include "ui/widgets/uicolors.h"
#include "ui/widgets/uifont.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSessionManager>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString plainTitle = QStringLiteral("OvikClient v");
const QString plusTitle = QStringLiteral("OvikClient Plus v");

QWidget *whitePanel(QWidget *parent, const QString &name)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setAutoFillBackground(true);
    return panel;
}
} // namespace

TFormMain::TFormMain(UiContext &context, MainWindowFlows &flows, QWidget *parent)
    : TFormMain(context, flows, Options(), parent)
{
}

TFormMain::TFormMain(UiContext &context, MainWindowFlows &flows, Options options, QWidget *parent)
    : QWidget(parent), m_context(context), m_flows(flows), m_options(std::move(options))
{
    UiResources::ensureLoaded();
    setObjectName(QStringLiteral("FormMain"));
    UiFont::applyWindowLook(this);

    // The page hot keys belong to this window only; the desktop keeps Ctrl+Tab.
    auto *next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    connect(next, &QShortcut::activated, this, [this] { stepPage(1); });
    for (const QKeySequence &key : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)}) {
        auto *previous = new QShortcut(key, this);
        connect(previous, &QShortcut::activated, this, [this] { stepPage(-1); });
    }

    buildLayout();

    m_applicationTitle = plainTitle + m_context.session.AppVersion;
    m_context.session.ExitRequested = false;
    m_normalIcon = UiResources::icon(QStringLiteral("app"));
    m_messageIcon = UiResources::icon(QStringLiteral("message"));
    setWindowIcon(m_normalIcon);
    buildTray();
    applyCaption();

    m_toolBar = new ToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("PageToolBar"));
    connect(m_toolBar, &ToolBar::changed, this, &TFormMain::PageChanged);
    // Before the pages: the control panel sets the reply timer as it fills in.
    ReplySync *replySync = m_flows.messageCenter.replySync;
    m_replies = new ReplyScheduler(m_context.session, replySync, this, {m_options.minuteMs}, this);
    addPages();
    const UserSettings *user = m_context.settings.currentUser();
    if (user)
        SetReplyTimer(user->syncReplies);
    if (user && user->windowOnTop)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (replySync)
        replySync->setHost(m_frameMessageCenter);

    if (m_context.hints)
        connect(m_context.hints, &HintManager::aboutToShowHint, this, &TFormMain::ShowHint);
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(
            application, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager &) { EndSession(); }, Qt::DirectConnection);
    }
    resize(m_context.settings.generalSettings.width, m_context.settings.generalSettings.height);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect centred(QPoint(), size());
        centred.moveCenter(screen->availableGeometry().center());
        move(centred.topLeft());
    }
}

TFormMain::~TFormMain()
{
    if (ReplySync *replySync = m_flows.messageCenter.replySync)
        replySync->setHost(nullptr);
    m_bannerArea->release();
}

void TFormMain::buildLayout()
{
    // The tool bar places itself across the top; everything else lies below it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, ToolBar::BarHeight, 0, 0);
    layout->setSpacing(0);

    m_panelContent = whitePanel(this, QStringLiteral("PanelContent"));
    auto *pages = new QVBoxLayout(m_panelContent);
    pages->setContentsMargins(5, 5, 5, 5);
    // The window opens at its design size, 600 x 450: the room left there for the
    // pages bounds what the window asks for, and the pages (whose own minimum height
    // is 300) are laid out within it rather than cut at the bottom (addPages).
    m_panelContent->setMinimumHeight(DesignSize.height() - ToolBar::BarHeight -
                                     BannerArea::AreaHeight - BottomStripHeight);
    layout->addWidget(m_panelContent, 1);

    m_bannerArea = new BannerArea(m_context, m_flows.channel, m_options.banner,
                                  m_options.timer1IntervalMs, this);
    layout->addWidget(m_bannerArea);

    auto *strip = new PictureStrip(QStringLiteral("strip-bottom"), this);
    strip->setObjectName(QStringLiteral("Image1"));
    strip->setFixedHeight(BottomStripHeight);
    layout->addWidget(strip);
}

void TFormMain::buildTray()
{
    m_tray = new TrayPresence(m_options.blinkIntervalMs, this);
    connect(m_tray, &TrayPresence::showRequested, this, &TFormMain::showFromTray);
    connect(m_tray, &TrayPresence::exitRequested, this, &TFormMain::exitFromTray);
}

void TFormMain::addPages()
{
    auto *pages = static_cast<QVBoxLayout *>(m_panelContent->layout());
    const int pageRoom = m_panelContent->minimumHeight() - pages->contentsMargins().top() -
                         pages->contentsMargins().bottom();
    const auto fitDesign = [pageRoom](QWidget *page) {
        page->setMinimumHeight(std::min(page->minimumHeight(), pageRoom));
    };

    m_frameHome = new TFrameHome(m_context.feedback, m_context.webUrl, m_panelContent);
    m_frameHome->setVersion(m_context.session.AppVersion);
    fitDesign(m_frameHome);
    pages->addWidget(m_frameHome);
    m_pages[0] = std::make_unique<ToolBarData>(tr("About OvikClient"), m_frameHome);
    m_toolBar->addItem(tr("About OvikClient"), QStringLiteral(":/widgets/pages/BTN_HOME.svg"),
                       m_pages[0].get(), true);

    m_frameMessageCenter =
        new TFrameMessageCenter(m_context, m_flows.messageCenter, m_panelContent);
    fitDesign(m_frameMessageCenter);
    pages->addWidget(m_frameMessageCenter);
    connect(m_frameMessageCenter, &TFrameMessageCenter::unreadRepliesChanged, this,
            &TFormMain::setUnreadReplies);
    connect(m_frameMessageCenter, &TFrameMessageCenter::replyTimerStopRequested, this,
            &TFormMain::StopReplyTimer);
    // Refresh shares the window's guard with the reply timer.
    m_frameMessageCenter->setRefreshReplies([this] { RefreshReplies(); });
    m_frameMessageCenter->SetUpPage();
    m_pages[1] = std::make_unique<ToolBarData>(tr("Message Center"), m_frameMessageCenter);
    m_toolBar->addItem(tr("Message Center"), QStringLiteral(":/widgets/pages/BTN_EDIT.svg"),
                       m_pages[1].get(), false);

    m_frameControlPanel = new TFrameControlPanel(
        m_context, m_flows.controlPanel, [this](int minutes) { SetReplyTimer(minutes); },
        m_panelContent);
    fitDesign(m_frameControlPanel);
    pages->addWidget(m_frameControlPanel);
    m_frameControlPanel->FillFromSettings();
    m_pages[2] = std::make_unique<ToolBarData>(tr("Control Panel"), m_frameControlPanel);
    m_toolBar->addItem(tr("Control Panel"), QStringLiteral(":/widgets/pages/BTN_SETTINGS.svg"),
                       m_pages[2].get(), false);
}

QString TFormMain::mainCaption() const
{
    const UserSettings *user = m_context.settings.currentUser();
    return m_applicationTitle + QStringLiteral(" - @") + (user ? user->name : QString());
}

void TFormMain::applyCaption()
{
    setWindowTitle(mainCaption());
    // A Plus account's tray hint is the title alone.
    m_tray->setHint(m_plusAccount ? m_applicationTitle : mainCaption());
}

void TFormMain::RequestExtData()
{
    if (m_extDataRequested || m_released)
        return;
    m_extDataRequested = true;
    {
        // The reply timer runs already: a tick meanwhile waits for the answer.
        const FlowGate::Scope flow(m_context.session.Flows);
        applyExtData();
    }
    if (!m_plusAccount && !m_released)
        m_bannerArea->ShowFirstBanner();
}

void TFormMain::applyExtData()
{
    QueueProcessorCommand command = Commands::exdata(m_context.session);
    m_flows.channel.ProcessCommand(command);
    const ExtDataAnswer answer =
        ExtDataAnswer::read(command.result, command.lines.toStringList(),
                            m_context.session.AccountExtData, m_context.webUrl.toString());

    m_frameHome->setCountriesUrl(answer.countriesApplied ? answer.countriesUrl : QString());
    m_bannerArea->setDefaults(answer.defaultClickUrl, answer.defaultHint);
    m_context.session.AccountExtData = answer.accountExtData;
    if (!answer.plusAccount)
        return;
    m_plusAccount = true;
    m_applicationTitle = plusTitle + m_context.session.AppVersion;
    applyCaption();
    m_bannerArea->hide();
    m_frameMessageCenter->SetPlusAccount(true);
}

bool TFormMain::trayAvailable() const
{
    return m_options.trayAvailable ? m_options.trayAvailable()
                                   : QSystemTrayIcon::isSystemTrayAvailable();
}

void TFormMain::SetReplyTimer(int minutes)
{
    m_replies->setMinutes(minutes);
}

void TFormMain::RefreshReplies()
{
    m_replies->RefreshReplies();
}

void TFormMain::setUnreadReplies(bool unread)
{
    m_tray->setBlinking(unread);
    setWindowIcon(unread ? m_messageIcon : m_normalIcon);
}

void TFormMain::showFromTray()
{
    // Back as it was before it was minimized (maximized stays maximized); the state
    // changes only together with showing, never on a hidden window.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TFormMain::exitFromTray()
{
    m_context.session.ExitRequested = true;
    close();
}

void TFormMain::stepPage(int step)
{
    const int count = m_toolBar->count();
    m_toolBar->selectItem((m_toolBar->selectedIndex() + step + count) % count);
}

void TFormMain::PageChanged(ToolBarData *previous, ToolBarData *current)
{
    if (previous && previous->page)
        previous->page->hide();
    if (current && current->page)
        current->page->show();
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    if (m_frameControlPanel && current && current->page == m_frameControlPanel)
        m_frameControlPanel->FillAccountOptions();
    if (m_frameControlPanel && previous && previous->page == m_frameControlPanel)
        m_frameControlPanel->SendAccountOptions();
}

void TFormMain::ShowHint(HintInfo *info)
{
    if (!m_bannerArea->adjustHint(info))
        m_frameMessageCenter->adjustHint(info);
}

void TFormMain::storeClientSize()
{
    m_context.settings.generalSettings.width = width();
    m_context.settings.generalSettings.height = height();
}

void TFormMain::EndSession()
{
    if (m_released)
        return;
    m_context.session.ExitRequested = true;
    storeClientSize();
    // The tree's nodes point into the lists that are about to be freed.
    m_flows.messageCenter.contactTree.ClearTree();
    if (m_freeSharedState)
        m_freeSharedState();
    SessionReleased();
}

void TFormMain::SessionReleased()
{
    // The settings are written and the lists freed. Should the desktop session go on
    // after all, nothing here may touch the released state again or change settings
    // that can no longer be written: the window stays only to be closed, without a
    // question.
    m_released = true;
    m_bannerArea->release();
    m_replies->release();
    m_tray->stopBlinking();
    m_flows.messageCenter.contactTree.ClearTree();
    m_panelContent->setEnabled(false);
}

bool TFormMain::askExit()
{
    if (m_options.askExit)
        return m_options.askExit(this);
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::NoIcon, exitCaption(), exitQuestion(),
                                                QMessageBox::Yes | QMessageBox::No, this);
    const bool yes = box->exec() == QMessageBox::Yes;
    delete box;
    return yes;
}

void TFormMain::closeEvent(QCloseEvent *e)
{
    if (!m_context.session.ExitRequested) {
        // Without a notification area a hidden window could not be reached again: the
        // close button then asks as it does with hiding to the tray switched off.
        if (m_context.settings.generalSettings.minimizeToTray && trayAvailable()) {
            e->ignore();
            hide();
            return;
        }
        if (!askExit()) {
            e->ignore();
            return;
        }
    }
    if (!m_released && m_frameMessageCenter->filterText().isEmpty())
        m_frameMessageCenter->SaveLastPreset();
    e->accept();
    m_bannerArea->timer1().stop();
    m_replies->stop();
    m_tray->hideIcon();
    emit closed();
}

void TFormMain::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange || !isMinimized() || !trayAvailable())
        return;
    // Minimizing puts the window into the notification area. The window manager has
    // iconified it already; withdrawing it is all that is left. The minimized state
    // stays until the window is shown again (showFromTray): leaving it on a window
    // that is still mapped makes the toolkit map it again, and the desktop would show
    // a frame nobody paints.
    QTimer::singleShot(0, this, [this] {
        if (isMinimized() && isVisible())
            hide();
    });
}

void TFormMain::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    raise();
    activateWindow();
    // From the event loop, once the window is on its way to the screen: the answer
    // may change the caption and hide the banner area of a shown window, as a new
    // sign-in does.
    if (!m_extDataRequested)
        QTimer::singleShot(0, this, &TFormMain::RequestExtData);
}

void TFormMain::ShowTrayBalloon(const QString &title, const QString &text)
{
    m_tray->ShowTrayBalloon(title, text);
}

void TFormMain::StopReplyTimer()
{
    m_replies->stop();
}
