#pragma once
// The user-feedback port served by the real windows: the one busy window of the
// program, notice boxes, message boxes, the browser and the sign-in window.

#include "core/userfeedback.h"

#include <QUrl>

#include <functional>
#include <memory>

class QWidget;
class SignInFlow;
class TFormProgress;

class WindowFeedback : public UserFeedback
{
public:
    // Hands an address to the desktop; QDesktopServices unless a test gives another.
    // An address with a query is handed over as a private page that leads to it
    // (see PrivateRedirect), so what the query holds stays off command lines.
    using UrlOpener = std::function<bool(const QUrl &)>;

    explicit WindowFeedback(UrlOpener opener = {});
    ~WindowFeedback() override;

    // The flow that runs the sign-in window again after a lost session.
    void setSignInFlow(SignInFlow *flow) { m_signIn = flow; }
    TFormProgress &progress() { return *m_progress; }

    void ShowBusy(QObject *owner, const QString &text) override;
    void SetBusyText(const QString &text) override;
    void HideBusy() override;
    void SetBusyCancel(std::function<void()> onCancel) override;
    void ShowNotice(QObject *owner, const QString &text) override;
    bool AskYesNo(QObject *owner, const QString &caption, const QString &text) override;
    void ShowInformation(QObject *owner, const QString &caption, const QString &text) override;
    void OpenWebAddress(const QUrl &url) override;
    bool ReSignIn() override;

    // The window that owns what is shown for owner.
    static QWidget *windowOf(QObject *owner);

private:
    std::unique_ptr<TFormProgress> m_progress;
    UrlOpener m_opener;
    SignInFlow *m_signIn = nullptr;
};
