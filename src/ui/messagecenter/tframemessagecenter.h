#pragma once
// The message center page: the conversation above the composer on the left, the
// contacts column on the right, and their four menus. It coordinates the panels
// with the contact tree model and the messaging flows, and is the messaging flows'
// host; the tray and the reply timer are the main window's, reached through the
// signals.
// RichEditURL = the conversation, PanelMessage = ComposerPanel,
// PanelRight = ContactsPanel, PopupMenu1-4 = MessageCenterMenus.

#include "messaging/conversationdocument.h"
#include "messaging/messaginghost.h"
#include "ui/messagecenter/messagecenterflows.h"
#include "ui/uicontext.h"
#include "ui/widgets/tframecustompage.h"

#include <functional>
#include <memory>

class AddressBookEditing;
class ComposerPanel;
class ContactListActions;
class ContactTreeModel;
class ContactsPanel;
class MessageCenterMenus;
class ReplySound;
class TRichEditURL;
struct HintInfo;

class TFrameMessageCenter : public TFrameCustomPage, public MessagingHost
{
    Q_OBJECT

public:
    // Hosts the messaging flows and shows the conversations of the presets while it
    // exists; the flows are the wiring's and outlive the page.
    TFrameMessageCenter(UiContext &context, MessageCenterFlows &flows, QWidget *parent = nullptr);
    ~TFrameMessageCenter() override;

    // Once, right after the page is made: the hint of the information picture, the
    // counters, and the tree of the signed-in user.
    void SetUpPage();
    // After every sign-in: the tree anew and, when the user keeps it, the unsent text.
    void RefreshAfterSignIn();
    // The contact-list CSV items are for Plus accounts.
    void SetPlusAccount(bool plus);
    // The text of the contact filter box; the last preset is kept only without one.
    QString filterText() const;
    // Keeps the current recipients as the current user's "<last preset>".
    void SaveLastPreset();
    // The hint for a control of this page (the contact tree, the information
    // picture); false when the page has nothing to say about it.
    bool adjustHint(HintInfo *info);

    // MessagingHost. The reply-timer request goes to the main window.
    void UpdateAccountLabels() override;
    void ShowConversation(ContactData &contact) override;
    void StopReplyTimer() override;

    // Send is enabled exactly when a contact is ticked (anyTicked says one is
    // known to be) and the text is not blank.
    void UpdateSendButton(bool anyTicked);

    // What the Refresh button runs: the main window's synchronisation, which keeps
    // it from running twice with the reply timer. Without one, the reply
    // synchronisation itself under the busy text.
    void setRefreshReplies(std::function<void()> refresh) { m_refreshReplies = std::move(refresh); }

    // Whether an unread reply waits, as the application icon shows it.
    bool unreadRepliesPending() const { return m_unreadPending; }

    ComposerPanel *composer() const { return m_composer; }
    ContactsPanel *contacts() const { return m_contacts; }
    MessageCenterMenus &menus() const { return *m_menus; }
    ContactListActions *contactLists() const { return m_contactLists; }

signals:
    // An unread reply was marked (true) or the last one read (false): the tray icon
    // blinks and the application shows the message icon while one waits.
    void unreadRepliesChanged(bool unread);
    // The periodic synchronisation asks to stop its timer.
    void replyTimerStopRequested();
    // The reply sound started.
    void replySoundPlayed();

private:
    void buildLayout();
    void bindMenus();

    // Handlers.
    void TreeNodePressed(const QModelIndex &node, bool onImage);
    void TreeContextMenu(const QPoint &pos);
    void ReplyFlagged(const QModelIndex &node);
    void ListsRebuilt();
    void EditFilterChange(const QString &text);
    void JButtonRefreshClick();
    void SelectAllExecute();
    void ClearSelectionExecute();
    void RichEditURLClick(const QUrl &url);
    void ButtonSendClick();

    void playReplySound();
    void setUnreadPending(bool pending);
    QModelIndex selectedNode() const;

    UiContext &m_context;
    MessageCenterFlows &m_flows;
    ContactTreeModel &m_model;
    std::function<void()> m_refreshReplies;
    ConversationDocument m_document;
    bool m_unreadPending = false;
    // History -> tree: new replies flagged while the page exists.
    QMetaObject::Connection m_replyFlags;

    TRichEditURL *m_conversation = nullptr;
    ComposerPanel *m_composer = nullptr;
    ContactsPanel *m_contacts = nullptr;
    std::unique_ptr<MessageCenterMenus> m_menus;
    AddressBookEditing *m_editing = nullptr;
    ContactListActions *m_contactLists = nullptr;
    std::unique_ptr<ReplySound> m_sound;
};
