#pragma once
// A MessagingHost that remembers every call in order, for the flow tests; with the
// contact tree watched, its clearing and rebuilding go into the same list.

#include "addressbook/contacttreemodel.h"
#include "messaging/messaginghost.h"
#include "messaging/replysync.h"

#include <QObject>
#include <QStringList>

#include <functional>

class RecordingMessagingHost : public MessagingHost
{
public:
    // Records the flows' ClearTree and RebuildTree on the model.
    void watch(ContactTreeModel &model)
    {
        QObject::connect(&model, &QAbstractItemModel::modelReset, &m_watcher, [this, &model] {
            if (model.isBuilt()) {
                calls << QStringLiteral("rebuildTree");
                return;
            }
            calls << QStringLiteral("clearTree");
            if (onClearTree)
                onClearTree();
        });
    }
    void UpdateAccountLabels() override { calls << QStringLiteral("labels"); }
    void ShowConversation(ContactData &contact) override
    {
        calls << QStringLiteral("conversation:") + QString::number(contact.id);
        shownContact = &contact;
    }
    // Records the synchronisation's tray balloons in the same list.
    void watchBalloons(ReplySync &sync)
    {
        QObject::connect(&sync, &ReplySync::trayBalloonRequested, &m_watcher,
                         [this](const QString &title, const QString &text) {
                             calls << QStringLiteral("balloon:") + title + QLatin1Char('|') + text;
                         });
    }
    void StopReplyTimer() override { calls << QStringLiteral("stopTimer"); }

    // "clearTree", "rebuildTree", "labels", "conversation:<id>",
    // "balloon:<title>|<text>", "stopTimer".
    QStringList calls;
    ContactData *shownContact = nullptr;
    // Runs inside ClearTree, to look at the session at that moment.
    std::function<void()> onClearTree;

private:
    QObject m_watcher;
};
