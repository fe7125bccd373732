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
    // The main window and its message center, when they exist.
    virtual void SetMainCaption(const QString &caption) = 0;
    virtual void ClearTree() = 0;
    virtual void RefreshAfterSignIn() = 0;
    virtual void FillFromSettings() = 0;
    // Closes the main window without asking; ExitRequested is already set.
    virtual void CloseMainWindow() = 0;
};
