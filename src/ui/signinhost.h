#pragma once
// The windows as the sign-in flow sees them: the sign-in window, and the main window
// with its pages once it exists.

#include "signin/signinwindowhost.h"

#include <QPointer>

class TFormLogin;
class TFormMain;

class SignInHost : public SignInWindowHost
{
public:
    explicit SignInHost(TFormLogin &login) : m_login(login) {}

    void setMainWindow(TFormMain *main) { m_main = main; }

    int ShowSignInWindow() override;
    void SetSignInCaption(const QString &caption) override;
    void SetMainCaptionToTitle() override;
    void RestoreMainCaption() override;
    void RefreshAfterSignIn() override;
    void FillFromSettings() override;
    void CloseMainWindow() override;

private:
    TFormLogin &m_login;
    QPointer<TFormMain> m_main;
};
