/*
 * Connects the control panel's widgets to the settings, the account options and the actions they
 * start. Local options are written into the settings objects at each click, while account options
 * collect in AccountOptions until SendAccountOptions hands them over for saving. FillFromSettings
 * carries values the other way at sign-in, and from its second run on it also reloads the
 * account's options. The reply interval is kept in the user's syncReplies, where 0 means off, and
 * is passed to the reply timer as a number of minutes.
 */
#include "ui/controlpanel/tframecontrolpanel.h"

#include "core/session.h"
#include "core/userfeedback.h"
#include "desktop/desktopintegration.h"
#include "settings/oviksettings.h"
#include "signin/accountoptions.h"
#include "signin/updatecheck.h"
#include "ui/controlpanel/controlpanelcontrols.h"
#include "ui/controlpanel/updown.h"
#include "ui/widgets/jbutton.h"
#include "ui/widgets/jdropdownbutton.h"
#include "ui/widgets/uifont.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>

namespace {
// The minutes the reply timer starts with when the user turns it on.
const int defaultSyncMinutes = 3;
} // namespace

TFrameControlPanel::TFrameControlPanel(UiContext &context, ControlPanelFlows &flows,
                                       ReplyTimer replyTimer, QWidget *parent)
    : TFrameCustomPage(parent), m_context(context), m_flows(flows),
      m_accountOptions(flows.accountOptions), m_replyTimer(std::move(replyTimer))
{
    setObjectName(QStringLiteral("FrameControlPanel"));
    // Set before the controls are made, because they measure their captions in the font inherited
    // from the page.
    setFont(UiFont::tahoma(8));
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    setMinimumWidth(451);
    m_controls = std::make_unique<ControlPanelControls>(this);
    bindLocalOptions();
    bindAccountOptions();
    bindButtons();
}

// Defined here, where ControlPanelControls is a complete type, as deleting it through the
// unique_ptr requires.
TFrameControlPanel::~TFrameControlPanel() = default;

void TFrameControlPanel::bindUserFlag(QCheckBox *box, bool UserSettings::*field)
{
    // clicked, unlike toggled, is not emitted by setChecked, so filling the page writes nothing
    // back. The user is looked up at each click instead of being captured, since another one may
    // have signed in by then; without a user the click is not stored.
    connect(box, &QCheckBox::clicked, this, [this, field](bool checked) {
        if (UserSettings *user = m_context.settings.currentUser())
            user->*field = checked;
    });
}

void TFrameControlPanel::bindGeneralFlag(QCheckBox *box, bool GeneralSettings::*field)
{
    connect(box, &QCheckBox::clicked, this,
            [this, field](bool checked) { m_context.settings.generalSettings.*field = checked; });
}

void TFrameControlPanel::bindLocalOptions()
{
    ControlPanelControls &c = *m_controls;
    bindUserFlag(c.autoSavePresets, &UserSettings::autoSavePresets);
    bindUserFlag(c.autoSaveMessage, &UserSettings::autoSaveMessage);
    bindUserFlag(c.savePassword, &UserSettings::savePassword);
    bindGeneralFlag(c.minimizeToTray, &GeneralSettings::minimizeToTray);
    bindGeneralFlag(c.welcome, &GeneralSettings::showWelcome);
    bindGeneralFlag(c.updates, &GeneralSettings::checkUpdates);
    bindGeneralFlag(c.sound, &GeneralSettings::sound);
    bindGeneralFlag(c.popupLostConnection, &GeneralSettings::popupLostConnection);
    bindGeneralFlag(c.popupMessageSent, &GeneralSettings::popupMessageSent);
    bindGeneralFlag(c.popupMessageNotSent, &GeneralSettings::popupMessageNotSent);
    // The window follows the box even when there is no current user to store the choice for.
    connect(c.windowOnTop, &QCheckBox::clicked, this, [this](bool checked) {
        applyStayOnTop(checked);
        if (UserSettings *user = m_context.settings.currentUser())
            user->windowOnTop = checked;
    });
    connect(c.checkReply, &QCheckBox::clicked, this, &TFrameControlPanel::CheckBoxCheckReplyClick);
    // The signal brings the value the arrows are about to take, so the handler works with its
    // argument and not with position().
    connect(c.upDown, &UpDown::changing, this, &TFrameControlPanel::UpDownChanging);
}

void TFrameControlPanel::bindAccountOptions()
{
    ControlPanelControls &c = *m_controls;
    connect(c.forwardReplies, &QCheckBox::clicked, this, [this](bool checked) {
        m_controls->repliesNumber->setEnabled(checked);
        m_accountOptions.setForwardReplies(checked);
    });
    // textChanged also fires when code sets the text, so the number filled in by
    // FillAccountOptions passes through here as well.
    connect(c.repliesNumber, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_accountOptions.setRepliesNumber(text); });
    connect(c.incomingAll, &QCheckBox::clicked, this,
            [this](bool checked) { m_accountOptions.setIncomingAll(checked); });
    connect(c.emailOnResponse, &QCheckBox::clicked, this,
            [this](bool checked) { m_accountOptions.setEmailOnResponse(checked); });
}

void TFrameControlPanel::bindButtons()
{
    ControlPanelControls &c = *m_controls;
    connect(c.changePassword, &JButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a flow that is not there has to be skipped.
        if (m_flows.changePassword)
            m_flows.changePassword();
    });
    connect(c.connection, &JButton::clicked, this, [this] {
        if (m_flows.openConnectionDialog)
            m_flows.openConnectionDialog(this);
    });
    // Not silent, because the user asked: the answer "E_NO" is told as well.
    connect(c.checkUpdates, &JButton::clicked, this,
            [this] { m_flows.updateCheck.CheckForUpdates(window(), false); });
    connect(c.autorun, &JButton::clicked, this, &TFrameControlPanel::JButton4Click);

    const QList<int> all{DesktopIntegration::Desktop, DesktopIntegration::StartMenu,
                         DesktopIntegration::ProgramsMenu};
    connect(c.shortcuts, &JDropDownButton::clicked, this, [this, all] { CreateShortcuts(all); });
    connect(c.allShortcuts, &QAction::triggered, this, [this, all] { CreateShortcuts(all); });
    const std::pair<QAction *, int> single[] = {
        {c.desktopShortcut, DesktopIntegration::Desktop},
        {c.startMenuShortcut, DesktopIntegration::StartMenu},
        {c.programsShortcut, DesktopIntegration::ProgramsMenu}};
    // The capture is written kind = kind because C++17 does not let a lambda capture a structured
    // binding by its plain name.
    for (const auto &[action, kind] : single)
        connect(action, &QAction::triggered, this,
                [this, kind = kind] { CreateShortcuts({kind}); });
}

void TFrameControlPanel::FillFromSettings()
{
    ControlPanelControls &c = *m_controls;
    const GeneralSettings &general = m_context.settings.generalSettings;
    // Without a current user the controls show the defaults of a fresh UserSettings.
    const UserSettings fallback;
    const UserSettings *current = m_context.settings.currentUser();
    const UserSettings &user = current ? *current : fallback;
    // True from the second call on; the first call only sets the flag for the later ones.
    const bool reSignIn = m_filled;
    m_filled = true;

    c.autoSavePresets->setChecked(user.autoSavePresets);
    c.autoSaveMessage->setChecked(user.autoSaveMessage);
    c.updates->setChecked(general.checkUpdates);
    c.sound->setChecked(general.sound);

    // Without the reply service the user's interval stays as it is for a later session
    // that has the service; only the timer stops.
    const bool serviceOn = m_context.session.ReplySyncEnabled;
    // With 10 minutes stored but the service off, the box is unchecked, the arrows show 3 and the
    // timer is given 0.
    const bool syncing = serviceOn && user.syncReplies > 0;
    c.checkReply->setEnabled(serviceOn);
    c.checkReply->setChecked(syncing);
    c.editReplyMinute->setEnabled(syncing);
    c.upDown->setEnabled(syncing);
    c.upDown->setPosition(syncing ? user.syncReplies : defaultSyncMinutes);
    if (m_replyTimer)
        m_replyTimer(syncing ? user.syncReplies : 0);

    c.windowOnTop->setChecked(user.windowOnTop);
    c.savePassword->setChecked(user.savePassword);
    c.autorun->setText(ControlPanelControls::autorunCaption(general.autorun));
    c.minimizeToTray->setChecked(general.minimizeToTray);
    c.welcome->setChecked(general.showWelcome);
    c.popupLostConnection->setChecked(general.popupLostConnection);
    c.popupMessageSent->setChecked(general.popupMessageSent);
    c.popupMessageNotSent->setChecked(general.popupMessageNotSent);

    if (!reSignIn)
        return;
    // The main window made at the first sign-in has its stay-on-top state and the
    // account's options; a new sign-in, perhaps as another user, brings its own.
    applyStayOnTop(user.windowOnTop);
    // Reloaded before the boxes are filled, since FillAccountOptions takes its values from
    // m_accountOptions.
    m_accountOptions.ReloadAccountExtData();
    FillAccountOptions();
}

void TFrameControlPanel::FillAccountOptions()
{
    // Has to come before pending() is read, whose values go into the boxes below.
    m_accountOptions.FillAccountOptions();
    const ExtData &options = m_accountOptions.pending();
    ControlPanelControls &c = *m_controls;
    c.forwardReplies->setChecked(options.forwardReplies);
    c.repliesNumber->setText(options.repliesNumber);
    // Enabled here by hand, because setChecked does not run the click handler that links the two.
    c.repliesNumber->setEnabled(options.forwardReplies);
    c.incomingAll->setChecked(options.incomingAll);
    c.emailOnResponse->setChecked(options.emailOnResponse);
}

void TFrameControlPanel::SendAccountOptions()
{
    m_accountOptions.SaveAccountExtData(window());
}

// Takes the minutes from the settings, so a new interval has to be stored with setSyncReplies
// before this is called. Does nothing without a timer or a user.
void TFrameControlPanel::RestartReplyTimer()
{
    const UserSettings *user = m_context.settings.currentUser();
    if (m_replyTimer && user)
        m_replyTimer(user->syncReplies);
}

// Only stores the minutes; the running timer learns of them through a separate call.
void TFrameControlPanel::setSyncReplies(int minutes)
{
    if (UserSettings *user = m_context.settings.currentUser())
        user->syncReplies = minutes;
}

void TFrameControlPanel::applyStayOnTop(bool on)
{
    QWidget *main = window();
    // The page may be its own window when it has no parent, and then there is no main window to
    // change. Leaving early when the flag already matches also spares a shown window from being
    // hidden and shown again.
    if (main == this || main->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    // Changing the flag hides a shown window; it comes back where it was.
    const bool shown = main->isVisible();
    main->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown)
        main->show();
}

void TFrameControlPanel::CheckBoxCheckReplyClick(bool checked)
{
    // The minutes box and arrows follow the check box even when the method returns early below.
    m_controls->editReplyMinute->setEnabled(checked);
    m_controls->upDown->setEnabled(checked);
    const UserSettings *user = m_context.settings.currentUser();
    if (!hasMainWindow() || !user)
        return;
    if (!checked) {
        // Turning the option off overwrites the interval: 10 minutes become 0, and turning it on
        // again starts from 3.
        setSyncReplies(0);
        m_replyTimer(0);
        return;
    }
    if (user->syncReplies > 0)
        return;
    // Stored first, because RestartReplyTimer reads the interval back from the settings.
    setSyncReplies(defaultSyncMinutes);
    RestartReplyTimer();
    m_controls->upDown->setPosition(defaultSyncMinutes);
}

void TFrameControlPanel::UpDownChanging(int value)
{
    // While the option is on, a step from 3 to 4 stores 4 and restarts the timer with 4 minutes. A
    // value of 0 or less is ignored then, so the arrows cannot switch the option off.
    if (m_controls->checkReply->isChecked() && value > 0) {
        setSyncReplies(value);
        RestartReplyTimer();
        return;
    }
    // With the option off, the stored interval is held at 0 whatever value the arrows bring.
    if (!m_controls->checkReply->isChecked()) {
        setSyncReplies(0);
        if (m_replyTimer)
            m_replyTimer(0);
    }
}

void TFrameControlPanel::JButton4Click()
{
    // A reference, so the flip below changes the setting itself, and the caption and the autostart
    // entry both use the new state.
    bool &autorun = m_context.settings.generalSettings.autorun;
    autorun = !autorun;
    m_controls->autorun->setText(ControlPanelControls::autorunCaption(autorun));
    DesktopIntegration *desktop = m_flows.desktop;
    // The setting and caption change even without a desktop integration; only the autostart entry
    // is left out.
    if (desktop && !desktop->SetAutorun(autorun))
        showFailure(autorun ? tr("OvikClient could not be set to run at startup.")
                            : tr("OvikClient could not be kept from running at "
                                 "startup."),
                    desktop->errorString());
}

void TFrameControlPanel::CreateShortcuts(const QList<int> &kinds)
{
    DesktopIntegration *desktop = m_flows.desktop;
    if (!desktop)
        return;
    QStringList errors;
    for (const int kind : kinds) {
        // One failure does not stop the others: each kind is tried, and the reason is read right
        // after the call that failed.
        if (!desktop->CreateShortcut(kind))
            errors << desktop->errorString();
    }
    // Three shortcuts that fail for the same reason show it once, under a single notice.
    errors.removeDuplicates();
    if (!errors.isEmpty())
        showFailure(tr("OvikClient could not create its shortcut."), errors.join(u'\n'));
}

void TFrameControlPanel::showFailure(const QString &what, const QString &why)
{
    m_context.feedback.ShowNotice(window(), what + u'\n' + why);
}
