/*
 * Replies to the flows at once from what the test prepared, and logs the calls. Notices,
 * questions, information and re-sign-ins first enter WaitHook::waiting(), so whatever a hook does
 * there is logged ahead of the call itself. The busy calls do not enter it; they offer onBusyText
 * instead.
 */
#include "support/recordinguserfeedback.h"

#include "core/waithook.h"

void RecordingUserFeedback::ShowBusy(QObject *, const QString &text)
{
    calls << QStringLiteral("busy:") + text;
    busyTexts << text;
    busyVisible = true;
    if (onBusyText)
        onBusyText(text);
}

void RecordingUserFeedback::SetBusyText(const QString &text)
{
    calls << QStringLiteral("text:") + text;
    busyTexts << text;
    if (onBusyText)
        onBusyText(text);
}

void RecordingUserFeedback::HideBusy()
{
    calls << QStringLiteral("hide");
    busyVisible = false;
    // Dropping the action here makes a later pressCancel() return false.
    busyCancel = nullptr;
}

void RecordingUserFeedback::SetBusyCancel(std::function<void()> onCancel)
{
    busyCancel = std::move(onCancel);
}

bool RecordingUserFeedback::pressCancel()
{
    if (!busyCancel)
        return false;
    // Once only, as the real button.
    const std::function<void()> press = std::move(busyCancel);
    // Cleared before the call, because a moved-from function has no defined content and because
    // the action may itself hide the window or set a new cancel action, which must survive.
    busyCancel = nullptr;
    press();
    return true;
}

void RecordingUserFeedback::ShowNotice(QObject *owner, const QString &text)
{
    WaitHook::waiting();
    calls << QStringLiteral("notice:") + text;
    notices << text;
    noticeOwners << owner;
}

bool RecordingUserFeedback::AskYesNo(QObject *, const QString &caption, const QString &text)
{
    WaitHook::waiting();
    calls << QStringLiteral("ask:") + caption + QLatin1Char('|') + text;
    // Each answer is used once: a queue holding a single true gives true, then false.
    return yesNoAnswers.isEmpty() ? false : yesNoAnswers.takeFirst();
}

void RecordingUserFeedback::ShowInformation(QObject *, const QString &caption, const QString &text)
{
    WaitHook::waiting();
    calls << QStringLiteral("info:") + caption + QLatin1Char('|') + text;
}

void RecordingUserFeedback::OpenWebAddress(const QUrl &url)
{
    calls << QStringLiteral("open:") + url.toString();
}

bool RecordingUserFeedback::ReSignIn()
{
    WaitHook::waiting();
    calls << QStringLiteral("resignin");
    if (onReSignIn)
        return onReSignIn();
    return reSignInAnswers.isEmpty() ? false : reSignInAnswers.takeFirst();
}
