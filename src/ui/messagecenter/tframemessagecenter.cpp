/*
 * Puts the conversation, the composer and the contact tree on one page and connects them to the
 * model and flows passed in by reference. Clicks and menu actions arrive as signals, change the
 * model or start a flow, and the model's own signals come back to redraw the conversation, ring,
 * or update the Send button. The unread flag is kept here and announced outward by signal. The
 * constructor makes all the widgets and connections, while SetUpPage fills them and begins
 * flagging replies; RefreshAfterSignIn repeats only the part that depends on the user.
 */
#include "ui/messagecenter/tframemessagecenter.h"

#include "addressbook/contacttreemodel.h"
#include "core/clock.h"
#include "core/userfeedback.h"
#include "messaging/composerrules.h"
#include "messaging/linkdetection.h"
#include "messaging/messagehistory.h"
#include "messaging/replysync.h"
#include "messaging/sendflow.h"
#include "settings/oviksettings.h"
#include "ui/messagecenter/addressbookediting.h"
#include "ui/messagecenter/bevelpanel.h"
#include "ui/messagecenter/composerpanel.h"
#include "ui/messagecenter/contactlistactions.h"
#include "ui/messagecenter/contactspanel.h"
#include "ui/messagecenter/contacttreeview.h"
#include "ui/messagecenter/messagecentermenus.h"
#include "ui/messagecenter/messagecenterresources.h"
#include "ui/messagecenter/panelparts.h"
#include "ui/messagecenter/replysound.h"
#include "ui/messagecenter/trichediturl.h"
#include "ui/widgets/jdropdownbutton.h"
#include "ui/widgets/ownerdrawnmenu.h"
#include "ui/widgets/uifont.h"

#include <QAction>
#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

using namespace PanelParts;

// The model and flows are kept as references, so they must outlive the page. The order below
// matters: the layout creates the tree and composer that the editing and list actions take, and
// the menus must exist along with those actions before bindMenus joins them.
TFrameMessageCenter::TFrameMessageCenter(UiContext &context, MessageCenterFlows &flows,
                                         QWidget *parent)
    : TFrameCustomPage(parent), m_context(context), m_flows(flows), m_model(flows.contactTree),
      m_document(context.webUrl)
{
    MessageCenterResources::ensureLoaded();
    setObjectName(QStringLiteral("FrameMessageCenter"));
    setMinimumWidth(570);
    UiFont::applyWindowLook(this);
    QPalette colours = palette();
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);

    buildLayout();
    m_menus = std::make_unique<MessageCenterMenus>(this);
    m_editing = new AddressBookEditing(m_model, flows.editor, *m_contacts->tree(), this);
    m_contactLists =
        new ContactListActions(flows.presets, flows.transfer, *m_contacts->tree(), this);
    // A callback rather than a signal lets the list actions show a contact here without knowing
    // the page's type.
    m_contactLists->setShowConversation(
        [this](ContactData &contact) { ShowConversation(contact); });
    bindMenus();

    // From here the send flow may call back into this page; the destructor takes the pointer away
    // again.
    m_flows.send.setHost(this);
    connect(&m_model, &ContactTreeModel::replyFlagged, this, &TFrameMessageCenter::ReplyFlagged);
    connect(&m_model, &ContactTreeModel::unreadCleared, this, [this] { setUnreadPending(false); });
    connect(&m_model, &ContactTreeModel::soundRequested, this,
            &TFrameMessageCenter::playReplySound);
    // Passing false claims nothing about ticks, so the model is asked for its present state.
    connect(&m_model, &ContactTreeModel::ticksChanged, this, [this] { UpdateSendButton(false); });
    connect(&m_model, &ContactTreeModel::listsRebuilt, this, &TFrameMessageCenter::ListsRebuilt);

    ContactTreeView *tree = m_contacts->tree();
    connect(tree, &ContactTreeView::nodePressed, this, &TFrameMessageCenter::TreeNodePressed);
    connect(tree, &ContactTreeView::emptyPressed, this, [this] { UpdateSendButton(false); });
    connect(tree, &QWidget::customContextMenuRequested, this,
            &TFrameMessageCenter::TreeContextMenu);
    connect(m_contacts, &ContactsPanel::filterChanged, this,
            &TFrameMessageCenter::EditFilterChange);
    connect(m_conversation, &TRichEditURL::urlClicked, this,
            &TFrameMessageCenter::RichEditURLClick);
    connect(m_composer, &ComposerPanel::messageChanged, this, [this] { UpdateSendButton(false); });
    connect(m_composer, &ComposerPanel::sendRequested, this, &TFrameMessageCenter::ButtonSendClick);
    connect(m_composer, &ComposerPanel::refreshRequested, this,
            &TFrameMessageCenter::JButtonRefreshClick);
}

TFrameMessageCenter::~TFrameMessageCenter()
{
    // The history and the model outlive the page; without the page no reply is
    // flagged on the tree, and no flow reaches the page.
    disconnect(m_replyFlags);
    m_flows.send.setHost(nullptr);
}

// --- layout -----------------------------------------------------------------------

void TFrameMessageCenter::buildLayout()
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *split = splitter(Qt::Horizontal, QStringLiteral("Splitter1"), this);

    QWidget *left = panel(this, QStringLiteral("PanelLeft"));
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(4, 4, 4, 4);
    auto *leftSplit = splitter(Qt::Vertical, QStringLiteral("Splitter2"), left);
    BevelPanel *history = bevelPanel(leftSplit, QStringLiteral("PanelHistory"), Qt::white);
    history->setMinimumHeight(50);
    auto *historyLayout = new QVBoxLayout(history);
    historyLayout->setContentsMargins(1, 1, 1, 1);
    // The view works on the page's own m_document, which the initialiser list has already built
    // with the web address.
    m_conversation = new TRichEditURL(m_document, history);
    m_conversation->setObjectName(QStringLiteral("RichEditURL"));
    historyLayout->addWidget(m_conversation);
    // Parented to the page at first; adding it to the splitter makes the splitter its parent.
    m_composer = new ComposerPanel(m_context, m_flows.fileDialogs, this);
    // Adding in this order fixes the indexes used below: 0 is the history, 1 the composer. The
    // history already sits in the splitter through its parent, and adding it again merely moves it
    // to the end.
    leftSplit->addWidget(history);
    leftSplit->addWidget(m_composer);
    // Extra height goes to the history, and the composer keeps its own.
    leftSplit->setStretchFactor(0, 1);
    leftSplit->setStretchFactor(1, 0);
    leftSplit->setSizes({200, 177});
    leftLayout->addWidget(leftSplit);

    m_contacts = new ContactsPanel(m_model, m_context.hints, this);
    split->addWidget(left);
    split->addWidget(m_contacts);
    // The contacts keep their width when the window grows; the conversation takes the rest.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    // The two widths add up to 367 + 203 = 570, the page's minimum width. QSplitter treats them as
    // proportions when the space differs.
    split->setSizes({367, 203});
    layout->addWidget(split);
}

void TFrameMessageCenter::bindMenus()
{
    MessageCenterMenus &menus = *m_menus;
    // Load, save and clear go straight to the composer, so the page does not take part in them.
    connect(menus.loadMessage(), &QAction::triggered, m_composer,
            &ComposerPanel::Loadfromfile1Click);
    connect(menus.saveMessage(), &QAction::triggered, m_composer, &ComposerPanel::Savetofile1Click);
    connect(menus.clearMessageForm(), &QAction::triggered, m_composer,
            &ComposerPanel::ClearMessageForm1Click);
    m_composer->messageButton()->setDropDownMenu(menus.messageMenu());

    // The address-book items follow their actions; so do the presets and the list
    // files, whose button click loads a preset.
    m_editing->attach(m_contacts->addButton(), menus.addMenu(), menus.treeMenu());
    m_contactLists->attach(m_contacts->presetsButton(), menus.presetsMenu(), menus.addMenu(),
                           menus.treeMenu());
    m_contacts->addButton()->setDropDownMenu(menus.addMenu());
    // The presets menu and the tree's context menu each have their own pair of items; both pairs
    // run the same two handlers.
    for (const auto *items : {&menus.presetsMenuItems(), &menus.treeMenuPresetItems()}) {
        connect(items->selectAll, &QAction::triggered, this,
                &TFrameMessageCenter::SelectAllExecute);
        connect(items->clearSelection, &QAction::triggered, this,
                &TFrameMessageCenter::ClearSelectionExecute);
    }
    m_contacts->presetsButton()->setDropDownMenu(menus.presetsMenu());
}

// --- set-up and the tree ----------------------------------------------------------

void TFrameMessageCenter::SetUpPage()
{
    m_contacts->SetUpHints();
    m_composer->resetCounter();
    UpdateAccountLabels();
    // While the page exists, every reply newly filed is flagged on the tree.
    disconnect(m_replyFlags);
    // The previous connection is dropped first, so a second call to SetUpPage does not flag each
    // reply twice. The handle is kept because sender and receiver both belong to others, and the
    // page's end would not break the link by itself.
    m_replyFlags = connect(&m_flows.history, &MessageHistory::replyFiled, &m_model,
                           &ContactTreeModel::FlagNewReplyById);
    RefreshAfterSignIn();
}

// The tree is rebuilt before the last preset is applied to it. The message is restored only when a
// user is signed in and has autoSaveMessage on; otherwise the composer is left as it is.
void TFrameMessageCenter::RefreshAfterSignIn()
{
    m_model.RebuildTree();
    m_contactLists->ApplyLastPreset();
    const UserSettings *user = m_context.settings.currentUser();
    if (user && user->autoSaveMessage)
        m_composer->restoreMessage(user->message);
}

// Reading the lists again reminds of a reply still waiting; a new search text does
// not: a chime on every key would be no reminder but noise.
void TFrameMessageCenter::ListsRebuilt()
{
    if (m_unreadPending)
        m_model.FlagNewReply({}, false);
}

void TFrameMessageCenter::EditFilterChange(const QString &text)
{
    m_model.ClearTree();
    m_model.RebuildTree(text);
}

QString TFrameMessageCenter::filterText() const
{
    return m_contacts->filterText();
}

void TFrameMessageCenter::SaveLastPreset()
{
    m_contactLists->SaveLastPreset();
}

QModelIndex TFrameMessageCenter::selectedNode() const
{
    // A view can have a current index that is not selected, so both are checked. With no current
    // index the result is an invalid one, which callers must expect.
    const QItemSelectionModel *selection = m_contacts->tree()->selectionModel();
    const QModelIndex current = selection->currentIndex();
    return selection->isSelected(current) ? current : QModelIndex();
}

void TFrameMessageCenter::TreeNodePressed(const QModelIndex &node, bool onImage)
{
    ContactData *record = m_model.record(node);
    // No record belongs to this node, so conversation, unread mark and ticks all stay untouched.
    if (!record)
        return;
    // A group has no conversation of its own, so the view is emptied rather than left showing the
    // contact chosen before.
    if (record->isGroup)
        m_conversation->clearConversation();
    else
        ShowConversation(*record);
    m_model.clearUnread(node);
    // Only a press on the image changes the tick; a press elsewhere on the node just opens it. The
    // Send button is updated afterwards so that it counts the new tick.
    if (onImage)
        m_model.toggleCheck(node);
    UpdateSendButton(false);
}

void TFrameMessageCenter::TreeContextMenu(const QPoint &pos)
{
    // Scroll areas report this position relative to their viewport, not to the widget's frame, so
    // the viewport does the mapping.
    m_menus->treeMenu()->popup(m_contacts->tree()->viewport()->mapToGlobal(pos));
}

void TFrameMessageCenter::ReplyFlagged(const QModelIndex &node)
{
    // Validity is tested first because two invalid indexes compare equal: without it, an invalid
    // node would match an empty selection. Only the selected contact's conversation is redrawn; a
    // reply for another contact leaves the view alone, but still sets the unread flag.
    if (node.isValid() && node == selectedNode()) {
        if (ContactData *record = m_model.record(node))
            ShowConversation(*record);
    }
    setUnreadPending(true);
}

void TFrameMessageCenter::setUnreadPending(bool pending)
{
    // Stored before the signal goes out, so a slot that leads back here sees the new value. The
    // signal is sent even if the value has not changed.
    m_unreadPending = pending;
    emit unreadRepliesChanged(pending);
}

void TFrameMessageCenter::playReplySound()
{
    // Made on first use: most runs never ring, and the audio back end takes a moment.
    if (!m_sound)
        m_sound = std::make_unique<ReplySound>(this);
    m_sound->play(MessageCenterResources::messageSound());
    emit replySoundPlayed();
}

void TFrameMessageCenter::SelectAllExecute()
{
    // Starting at the root index applies the state to the tree as a whole rather than to one
    // group.
    m_model.SetCheckState(m_model.rootIndex(), true);
    UpdateSendButton(false);
}

void TFrameMessageCenter::ClearSelectionExecute()
{
    m_model.SetCheckState(m_model.rootIndex(), false);
    UpdateSendButton(false);
}

void TFrameMessageCenter::JButtonRefreshClick()
{
    // A function set from outside takes precedence. Without one the reply synchronisation runs
    // directly, and when that is null too the click does nothing.
    if (m_refreshReplies)
        m_refreshReplies();
    else if (m_flows.replySync)
        m_flows.replySync->Refresh(window());
}

void TFrameMessageCenter::SetPlusAccount(bool plus)
{
    m_menus->SetPlusAccount(plus);
    m_contactLists->SetPlusAccount(plus);
}

bool TFrameMessageCenter::adjustHint(HintInfo *info)
{
    return m_contacts->adjustHint(info);
}

// --- conversation -----------------------------------------------------------------

void TFrameMessageCenter::ShowConversation(ContactData &contact)
{
    // The time comes from the flows' clock, so a substituted clock also governs the times shown.
    m_conversation->showConversation(contact, m_flows.clock.now());
}

void TFrameMessageCenter::RichEditURLClick(const QUrl &url)
{
    // Links come from message texts: only web pages are opened.
    if (isOpenableLink(url))
        m_context.feedback.OpenWebAddress(url);
}

void TFrameMessageCenter::StopReplyTimer()
{
    emit replyTimerStopRequested();
}

// --- composer ---------------------------------------------------------------------

void TFrameMessageCenter::UpdateAccountLabels()
{
    m_composer->UpdateAccountLabels();
}

void TFrameMessageCenter::UpdateSendButton(bool anyTicked)
{
    // When anyTicked is true the model is not asked at all. When it is false, hasTickedContact
    // decides, so false never means "nothing is ticked".
    m_composer->setSendEnabled(
        SendButtonEnabled(anyTicked || m_model.hasTickedContact(), m_composer->messageText()));
}

void TFrameMessageCenter::ButtonSendClick()
{
    const QString text = m_composer->messageText();
    // The text itself is checked, not the button's state, since the request comes from the
    // composer as a signal. An empty text ends here, before the recipients are collected.
    if (text.isEmpty())
        return;
    // The recipients are read from the model at this moment, so the ticks standing now decide who
    // gets the message.
    m_flows.send.Send(window(), m_model.recipientIds(), text);
}
