/*
 * Passes the sign-in flow's requests on to the sign-in dialog and to the main window's pages. The
 * guarded pointer m_main is null before setMainWindow and again once that window is destroyed, and
 * requests for it then do nothing.
 */
#include "signinhost.h"

#include "core/waithook.h"
#include "ui/controlpanel/tframecontrolpanel.h"
#include "ui/messagecenter/tframemessagecenter.h"
#include "ui/tformlogin.h"
#include "ui/tformmain.h"

int SignInHost::ShowSignInWindow()
{
    WaitHook::waiting();
    // Blocks in the dialog's own event loop; closing the dialog counts as Cancel.
    return m_login.exec() == QDialog::Accepted ? OK : Cancel;
}

void SignInHost::SetSignInCaption(const QString &caption)
{
    m_login.setWindowTitle(caption);
}

void SignInHost::SetMainCaptionToTitle()
{
    if (m_main)
        m_main->setWindowTitle(m_main->applicationTitle());
}

void SignInHost::RestoreMainCaption()
{
    if (m_main)
        m_main->applyCaption();
}

void SignInHost::RefreshAfterSignIn()
{
    if (m_main)
        m_main->frameMessageCenter()->RefreshAfterSignIn();
}

void SignInHost::FillFromSettings()
{
    if (m_main)
        m_main->frameControlPanel()->FillFromSettings();
}

void SignInHost::CloseMainWindow()
{
    if (m_main)
        m_main->close();
}
