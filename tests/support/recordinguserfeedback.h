#pragma once
// A UserFeedback that remembers every call in order and answers questions and
// re-sign-ins from queues the test fills.

#include "core/userfeedback.h"

#include <QList>
#include <QStringList>

#include <functional>

class RecordingUserFeedback : public UserFeedback
{
public:
    void ShowBusy(QObject *owner, const QString &text) override;
    void SetBusyText(const QString &text) override;
    void HideBusy() override;
    // Kept in busyCancel, not recorded in calls; pressCancel plays the button.
    void SetBusyCancel(std::function<void()> onCancel) override;
    void ShowNotice(QObject *owner, const QString &text) override;
    bool AskYesNo(QObject *owner, const QString &caption, const QString &text) override;
    void ShowInformation(QObject *owner, const QString &caption, const QString &text) override;
    void OpenWebAddress(const QUrl &url) override;
    bool ReSignIn() override;

    // Every call as one line: "busy:<text>", "text:<text>", "hide", "notice:<text>",
    // "ask:<caption>|<text>", "info:<caption>|<text>", "open:<url>", "resignin".
    QStringList calls;
    // The busy texts in the order they were shown (ShowBusy and SetBusyText).
    QStringList busyTexts;
    QStringList notices;
    QList<QObject *> noticeOwners;
    bool busyVisible = false;
    // The Cancel button of the busy window as the flow set it; empty: none.
    std::function<void()> busyCancel;
    // Presses the Cancel button when there is one; false when there is none.
    bool pressCancel();
    // Answers for AskYesNo and ReSignIn; when empty, No and cancel.
    QList<bool> yesNoAnswers;
    QList<bool> reSignInAnswers;
    // When set, ReSignIn runs it (a real sign-in, say) and returns what it returns,
    // instead of taking an answer from the queue.
    std::function<bool()> onReSignIn;
    // When set, runs after each busy text is recorded, while the flow that showed it
    // is about to wait for its command.
    std::function<void(const QString &text)> onBusyText;
};
