#pragma once
// A MessagingHost that remembers every call in order, for the flow tests.

#include "messaging/messaginghost.h"

#include <QStringList>

#include <functional>

class RecordingMessagingHost : public MessagingHost
{
public:
    void ClearTree() override
    {
        calls << QStringLiteral("clearTree");
        if (onClearTree)
            onClearTree();
    }
    void RebuildTree() override { calls << QStringLiteral("rebuildTree"); }
    void UpdateAccountLabels() override { calls << QStringLiteral("labels"); }
    void ShowConversation(ContactData &contact) override
    {
        calls << QStringLiteral("conversation:") + QString::number(contact.id);
        shownContact = &contact;
    }
    void ShowTrayBalloon(const QString &title, const QString &text) override
    {
        calls << QStringLiteral("balloon:") + title + QLatin1Char('|') + text;
    }
    void StopReplyTimer() override { calls << QStringLiteral("stopTimer"); }

    // "clearTree", "rebuildTree", "labels", "conversation:<id>",
    // "balloon:<title>|<text>", "stopTimer".
    QStringList calls;
    ContactData *shownContact = nullptr;
    // Runs inside ClearTree, to look at the session at that moment.
    std::function<void()> onClearTree;
};
