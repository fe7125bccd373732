#pragma once
// How the domain flows talk to the person at the screen: busy text over a window,
// notices, questions, web pages and a new sign-in. The windows implement it; tests
// record it.

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class UserFeedback
{
public:
    virtual ~UserFeedback() = default;

    // The busy window: shown over owner (which is disabled meanwhile), its text
    // changed between the commands of a chain, then hidden.
    virtual void ShowBusy(QObject *owner, const QString &text) = 0;
    virtual void SetBusyText(const QString &text) = 0;
    virtual void HideBusy() = 0;
    // Puts a Cancel button on the busy window shown now, until HideBusy or until it is
    // called again with an empty function; onCancel runs (once) when the person presses it.
    virtual void SetBusyCancel(std::function<void()> onCancel) = 0;

    // A modal notice with an OK button.
    virtual void ShowNotice(QObject *owner, const QString &text) = 0;
    // A message box with an information icon and Yes/No buttons; true for Yes.
    virtual bool AskYesNo(QObject *owner, const QString &caption, const QString &text) = 0;
    // A message box with an information icon and an OK button.
    virtual void ShowInformation(QObject *owner, const QString &caption, const QString &text) = 0;
    // Opens an http or https address in the user's browser; other schemes are refused.
    virtual void OpenWebAddress(const QUrl &url) = 0;
    // Shows the sign-in window again; false when the user cancelled it.
    virtual bool ReSignIn() = 0;
};
