#pragma once
// A SignInWindowHost that records what the flow asks of the windows, and when it
// empties the contact tree; the sign-in window "signs in" by choosing a user, or is
// cancelled, or runs what the test gives it.

#include "addressbook/contacttreemodel.h"
#include "core/session.h"
#include "settings/oviksettings.h"
#include "signin/signinwindowhost.h"

#include <QObject>
#include <QStringList>

#include <functional>

class RecordingSignInHost : public SignInWindowHost
{
public:
    RecordingSignInHost(Session &session, OvikSettings &settings)
        : m_session(session), m_settings(settings)
    {
    }

    int ShowSignInWindow() override
    {
        calls << QStringLiteral("show");
        listsEmptyWhenShown = m_session.ContactList.isEmpty() && m_session.GroupList.isEmpty() &&
                              m_session.GroupsByParent.isEmpty() && m_session.CountryList.isEmpty();
        if (onShow)
            return onShow();
        if (!signInAs.isEmpty())
            m_settings.SelectUser(signInAs);
        return signInAs.isEmpty() ? Cancel : OK;
    }
    void SetSignInCaption(const QString &caption) override
    {
        calls << QStringLiteral("signin caption:") + caption;
    }
    void SetMainCaptionToTitle() override { calls << QStringLiteral("main title"); }
    void RestoreMainCaption() override { calls << QStringLiteral("main caption"); }
    void RefreshAfterSignIn() override
    {
        calls << QStringLiteral("refresh");
        if (onRefresh)
            onRefresh();
    }
    void FillFromSettings() override { calls << QStringLiteral("fill"); }
    void CloseMainWindow() override
    {
        calls << QStringLiteral("close main:") +
                     (m_session.ExitRequested ? QStringLiteral("exit") : QStringLiteral("ask"));
    }

    void watch(ContactTreeModel &model)
    {
        QObject::connect(&model, &QAbstractItemModel::modelReset, &m_watcher,
                         [this] { calls << QStringLiteral("clear tree"); });
    }

    QStringList calls;
    QString signInAs;
    // When set, the sign-in window is this (a real sign-in, say) instead of
    // choosing signInAs; and what the page does after a successful one.
    std::function<int()> onShow;
    std::function<void()> onRefresh;
    bool listsEmptyWhenShown = false;

private:
    Session &m_session;
    OvikSettings &m_settings;
    QObject m_watcher;
};
