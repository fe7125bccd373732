#pragma once
// The benchmarks' feedback: tells the person nothing, answers no to every question,
// and puts a notice on standard error.

#include "core/userfeedback.h"

#include <cstdio>

class SilentFeedback : public UserFeedback
{
public:
    void ShowBusy(QObject *, const QString &) override {}
    void SetBusyText(const QString &) override {}
    void HideBusy() override {}
    void SetBusyCancel(std::function<void()>) override {}
    void ShowNotice(QObject *, const QString &text) override
    {
        std::fprintf(stderr, "bench: notice: %s\n", qPrintable(text));
    }
    bool AskYesNo(QObject *, const QString &, const QString &) override { return false; }
    void ShowInformation(QObject *, const QString &, const QString &) override {}
    void OpenWebAddress(const QUrl &) override {}
    bool ReSignIn() override { return false; }
};
