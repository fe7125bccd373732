#pragma once
// The message center's contents: the conversation above the composer on the left,
// the contact tree with its search box and buttons on the right. It draws the
// address-book model and the messaging flows and forwards the user's clicks and keys
// to them; the tray and the application icon are the main window's, reached
// through the signals.

#include "messaging/conversationdocument.h"
#include "messaging/messagefile.h"
#include "messaging/messaginghost.h"
#include "messaging/sendflow.h"
#include "ui/uicontext.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <memory>

class AddressBookEditing;
class ClickLabel;
class ContactListActions;
class ContactTreeModel;
class ContactTreeView;
class JButton;
class JDropDownButton;
class MessageMemo;
class OwnerDrawnMenu;
class QAction;
class QLabel;
class QLineEdit;
class QSoundEffect;
class TRichEditURL;
struct HintInfo;

class MessageCenterPage : public QWidget, public MessagingHost
{
    Q_OBJECT

public:
    // What tests may choose instead of the desktop's dialogs and clock.
    struct Options {
        // The file to load (save false) or to save to (save true); empty when the
        // user cancelled. Empty function: the file dialogs.
        std::function<QString(QWidget *owner, bool save)> chooseFile;
        // Now, for the conversation's times. Empty function: the system clock.
        std::function<QDateTime()> now;
    };

    explicit MessageCenterPage(UiContext &context, QWidget *parent = nullptr);
    MessageCenterPage(UiContext &context, Options options, QWidget *parent = nullptr);
    ~MessageCenterPage() override;

    // Once, right after the page is made: the hint of the information picture, the
    // counters, and the tree of the signed-in user.
    void SetUpPage();
    // After every sign-in: the tree anew and, when the user keeps it, the unsent text.
    void RefreshAfterSignIn();

    // MessagingHost. The tree is emptied before the lists are read again and built
    // anew afterwards; the two tray requests go to the main window.
    void ClearTree() override;
    void RebuildTree() override;
    void UpdateAccountLabels() override;
    void ShowConversation(ContactData &contact) override;
    void ShowTrayBalloon(const QString &title, const QString &text) override;
    void StopReplyTimer() override;

    // A reply newly filed for this contact: mark its node and ring.
    void FlagNewReplyById(qint32 contactId);
    // Send is enabled exactly when a contact is ticked (anyTicked says one is
    // known to be) and the text is not blank.
    void UpdateSendButton(bool anyTicked);

    // The contact-list CSV items are marked "(Plus Only)" unless the account is one.
    void SetPlusAccount(bool plus);
    // The text of the search box.
    QString filterText() const;
    // Chooses the hint window for the contact tree and the information picture;
    // false when the control is none of this page's.
    bool adjustHint(HintInfo *info);

    // What the Refresh button runs: the main window's synchronisation, which keeps
    // it from running twice with the reply timer. Without one, the reply
    // synchronisation itself under the busy text.
    void setRefreshReplies(std::function<void()> refresh) { m_refreshReplies = std::move(refresh); }

    // Whether an unread reply waits, as the application icon shows it.
    bool unreadRepliesPending() const { return m_unreadPending; }

    ContactTreeModel *model() const { return m_model; }
    ContactListActions *contactLists() const { return m_contactLists; }

    // The account page: the web site's "/login.html" with the action, the user id and
    // the session token as query values, each percent-encoded.
    static QUrl accountPageUrl(const QUrl &webUrl, const QString &userId,
                               const QString &sessionSequence);

signals:
    // An unread reply was marked (true) or the last one read (false): the tray icon
    // blinks and the application shows the message icon while one waits.
    void unreadRepliesChanged(bool unread);
    // The periodic synchronisation asks for the tray balloon and to stop its timer.
    void trayBalloonRequested(const QString &title, const QString &text);
    void replyTimerStopRequested();
    // The reply sound started.
    void replySoundPlayed();

private:
    void buildLayout();
    QWidget *buildLeftPanel();
    QWidget *buildComposer();
    QWidget *buildRightPanel();
    void buildMenus();
    QAction *addItem(QMenu *menu, const QString &name, const QString &caption, bool enabled);

    // Handlers.
    void TreeNodePressed(const QModelIndex &node, bool onImage);
    void TreeContextMenu(const QPoint &pos);
    void TreeExpansionChanged(const QModelIndex &node, bool expanded);
    void ReplyFlagged(const QModelIndex &node);
    void UnreadCleared();
    void EditFilterChange();
    void JButtonRefreshClick();
    void SelectAllExecute();
    void ClearSelectionExecute();
    void Label2Click();
    void RichEditURLClick(const QUrl &url);
    void MemoMessageChange();
    void MemoMessageEnter();
    void ButtonSendClick();
    void Loadfromfile1Click();
    void Savetofile1Click();
    void ClearMessageForm1Click();

    void rebuild(bool ring);
    void expandRemembered();
    void playReplySound();
    void setUnreadPending(bool pending);
    QModelIndex selectedNode() const;
    QString chooseFile(bool save);
    QDateTime now() const;

    UiContext &m_context;
    Options m_options;
    std::function<void()> m_refreshReplies;
    ContactTreeModel *m_model = nullptr;
    std::unique_ptr<SendFlow> m_sendFlow;
    AddressBookEditing *m_editing = nullptr;
    ContactListActions *m_contactLists = nullptr;
    ConversationDocument m_document;
    MessageFile m_messageFile;
    bool m_unreadPending = false;
    bool m_expanding = false;

    TRichEditURL *m_conversation = nullptr;
    MessageMemo *m_memo = nullptr;
    QLabel *m_symbols = nullptr;
    QLabel *m_send = nullptr;
    QLabel *m_broadcast = nullptr;
    QLabel *m_receive = nullptr;
    JDropDownButton *m_messageButton = nullptr;
    JButton *m_sendButton = nullptr;
    JButton *m_refreshButton = nullptr;
    ClickLabel *m_accountFeatures = nullptr;
    QLabel *m_imageInfo = nullptr;
    ContactTreeView *m_tree = nullptr;
    QLineEdit *m_filter = nullptr;
    JDropDownButton *m_addButton = nullptr;
    JDropDownButton *m_presetsButton = nullptr;
    OwnerDrawnMenu *m_messageMenu = nullptr;
    OwnerDrawnMenu *m_addMenu = nullptr;
    OwnerDrawnMenu *m_presetsMenu = nullptr;
    OwnerDrawnMenu *m_treeMenu = nullptr;
    QSoundEffect *m_sound = nullptr;
};
