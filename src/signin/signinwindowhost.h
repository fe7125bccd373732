#pragma once
// What the sign-in flow needs from the windows: the sign-in window itself, and the
// main window's pages that a new session refreshes. The ui layer implements it.

#include <QString>

class SignInWindowHost
{
public:
    enum ModalResult { Cancel = 0, OK = 1 };

    virtual ~SignInWindowHost() = default;

    // Shows the sign-in window modally until it signs in (OK) or is closed.
    virtual int ShowSignInWindow() = 0;
    virtual void SetSignInCaption(const QString &caption) = 0;
    // The main window and its message center, when they exist. The main window owns
    // its caption, as only it knows whether the account is a Plus account: while the
    // user signs in again it shows the window's application title alone, afterwards
    // the caption the window made at creation.
    virtual void SetMainCaptionToTitle() = 0;
    virtual void RestoreMainCaption() = 0;
    virtual void RefreshAfterSignIn() = 0;
    virtual void FillFromSettings() = 0;
    // Closes the main window without asking; ExitRequested is already set.
    virtual void CloseMainWindow() = 0;
};
