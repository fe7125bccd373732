#pragma once
// The control panel page: the local options of the user and the machine, which take
// effect at once, and the account options kept by the service, sent when the user
// leaves the page; its buttons start the password change, the connection dialog,
// autorun, shortcuts and the update check.

#include "ui/controlpanel/controlpanelflows.h"
#include "ui/uicontext.h"
#include "ui/widgets/tframecustompage.h"

#include <functional>
#include <memory>

class AccountOptions;
struct GeneralSettings;
struct UserSettings;
class ControlPanelControls;
class QCheckBox;

class TFrameControlPanel : public TFrameCustomPage
{
    Q_OBJECT

public:
    // The main window's reply timer at the given minutes, 0 stopping it; empty while
    // the page has no main window.
    using ReplyTimer = std::function<void(int minutes)>;

    // The flows are the wiring's and outlive the page.
    TFrameControlPanel(UiContext &context, ControlPanelFlows &flows, ReplyTimer replyTimer = {},
                       QWidget *parent = nullptr);
    ~TFrameControlPanel() override;

    // The controls from the settings: when the main window makes the page and after
    // every new sign-in, which may be another user's and which re-arms the reply timer.
    void FillFromSettings();
    // Entering the page: the account options as the service holds them.
    void FillAccountOptions();
    // Leaving the page: changed account options go to the service (SaveAccountExtData).
    void SendAccountOptions();
    // The reply timer again at syncReplies of the current user.
    void RestartReplyTimer();

    const AccountOptions &accountOptions() const { return m_accountOptions; }

private:
    void bindLocalOptions();
    void bindAccountOptions();
    void bindButtons();
    void bindUserFlag(QCheckBox *box, bool UserSettings::*field);
    void bindGeneralFlag(QCheckBox *box, bool GeneralSettings::*field);
    void applyStayOnTop(bool on);
    void CheckBoxCheckReplyClick(bool checked);
    void UpDownChanging(int value);
    void JButton4Click();
    void CreateShortcuts(const QList<int> &kinds);
    void showFailure(const QString &what, const QString &why);
    void setSyncReplies(int minutes);
    bool hasMainWindow() const { return bool(m_replyTimer); }

    UiContext &m_context;
    ControlPanelFlows &m_flows;
    AccountOptions &m_accountOptions;
    ReplyTimer m_replyTimer;
    std::unique_ptr<ControlPanelControls> m_controls;
    // Filled once: later fills come from a new sign-in.
    bool m_filled = false;
};
