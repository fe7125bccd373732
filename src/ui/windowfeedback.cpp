#include "windowfeedback.h"

#include "core/waithook.h"
#include "desktop/privateredirect.h"
#include "messaging/linkdetection.h"
#include "signin/signinflow.h"
#include "ui/tformprogress.h"
#include "ui/tmessageform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>

WindowFeedback::WindowFeedback(UrlOpener opener)
    : m_progress(std::make_unique<TFormProgress>()),
      m_opener(opener ? std::move(opener) : UrlOpener(&QDesktopServices::openUrl))
{
}

WindowFeedback::~WindowFeedback() = default;

QWidget *WindowFeedback::windowOf(QObject *owner)
{
    if (auto *widget = qobject_cast<QWidget *>(owner))
        return widget->window();
    return QApplication::activeWindow();
}

void WindowFeedback::ShowBusy(QObject *owner, const QString &text)
{
    m_progress->ShowBusy(windowOf(owner), text);
}

void WindowFeedback::SetBusyText(const QString &text)
{
    m_progress->SetBusyText(text);
}

void WindowFeedback::HideBusy()
{
    m_progress->HideBusy();
}

void WindowFeedback::SetBusyCancel(std::function<void()> onCancel)
{
    m_progress->SetBusyCancel(std::move(onCancel));
}

void WindowFeedback::ShowNotice(QObject *owner, const QString &text)
{
    WaitHook::waiting();
    // Owned by its owner while it shows, but freed here: the owner may go first.
    QPointer<TMessageForm> box = new TMessageForm(windowOf(owner));
    box->setMessage(text);
    box->exec();
    delete box;
}

bool WindowFeedback::AskYesNo(QObject *owner, const QString &caption, const QString &text)
{
    WaitHook::waiting();
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Information, caption, text, QMessageBox::Yes | QMessageBox::No,
                        windowOf(owner));
    const bool yes = box->exec() == QMessageBox::Yes;
    delete box;
    return yes;
}

void WindowFeedback::ShowInformation(QObject *owner, const QString &caption, const QString &text)
{
    WaitHook::waiting();
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Information, caption, text, QMessageBox::Ok, windowOf(owner));
    box->exec();
    delete box;
}

void WindowFeedback::OpenWebAddress(const QUrl &url)
{
    // Addresses come from the service and from message texts: nothing but web pages
    // is handed to the desktop.
    if (!isOpenableLink(url))
        return;
    if (!url.hasQuery()) {
        m_opener(url);
        return;
    }
    // A query may carry a secret (the account page's token): it goes to the browser
    // through a private page, never on a command line.
    QString error;
    const QUrl page = PrivateRedirect::pageFor(url, &error);
    if (page.isEmpty()) {
        ShowNotice(nullptr, QCoreApplication::translate("WindowFeedback",
                                                        "OvikClient cannot open the page without "
                                                        "showing its address to other users of "
                                                        "this computer:\n%1")
                                .arg(error));
        return;
    }
    m_opener(page);
}

bool WindowFeedback::ReSignIn()
{
    WaitHook::waiting();
    return m_signIn && m_signIn->ReSignInOrExit();
}
