/*
 * Builds the message center page and joins its parts: contact tree, conversation view, composer
 * and pop-up menus. The constructor makes the model, the layout and the menus, then the helpers
 * that attach to them, then the connections. SetUpPage comes after that: it registers the reply
 * callback and fills the labels, the tree and the memo. From then on control arrives through
 * signals: changes of ticks or text end in UpdateSendButton, and a new reply goes from the history
 * to the model, whose signals lead to ReplyFlagged and UnreadCleared. m_unreadPending and
 * m_expanding carry state between these handlers.
 */
#include "messagecenterpage.h"

#include "addressbook/contacttreemodel.h"
#include "core/session.h"
#include "core/userfeedback.h"
#include "messaging/composerrules.h"
#include "messaging/linkdetection.h"
#include "messaging/messagehistory.h"
#include "messaging/replysync.h"
#include "settings/oviksettings.h"
#include "ui/messagecenter/addressbookediting.h"
#include "ui/messagecenter/contactlistactions.h"
#include "ui/messagecenter/bevelpanel.h"
#include "ui/messagecenter/clicklabel.h"
#include "ui/messagecenter/contacttreeview.h"
#include "ui/messagecenter/messagecenterresources.h"
#include "ui/messagecenter/messagememo.h"
#include "ui/messagecenter/trichediturl.h"
#include "ui/widgets/contactshintwindow.h"
#include "ui/widgets/hintinfo.h"
#include "ui/widgets/infohintwindow.h"
#include "ui/widgets/jbutton.h"
#include "ui/widgets/jdropdownbutton.h"
#include "ui/widgets/ownerdrawnmenu.h"
#include "ui/widgets/uifont.h"

#include <QAction>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSoundEffect>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The number is the same colour packed with blue in the high byte: 250 * 65536 + 249 * 256 + 249 =
// 16447993. Change both together.
const QColor lightColor(249, 249, 250); // 16447993
// Packed the same way: 169 * 65536 + 108 * 256 + 70 = 11103302. It colours the account link and
// also the tree's selection bar.
const QColor linkColor(70, 108, 169);   // 11103302

const QString infoHint = QStringLiteral(
    "Use SHIFT or CTRL keys to select\nmultiple contacts to delete or\nmove to group.");
// Two filters parted by ";;"; loading and saving share them.
const QString textFileFilter = QStringLiteral("Text files (*.txt);;All files (*)");

// A plain child widget does not paint its palette's Window colour by itself, so without
// autoFillBackground the colour given here would not show.
QWidget *panel(QWidget *parent, const QString &name, const QColor &colour = Qt::white)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(name);
    widget->setAutoFillBackground(true);
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Window, colour);
    widget->setPalette(colours);
    return widget;
}

BevelPanel *bevelPanel(QWidget *parent, const QString &name, const QColor &fill)
{
    auto *widget = new BevelPanel(fill, parent);
    widget->setObjectName(name);
    return widget;
}

// PlainText keeps the label from guessing at rich text, so a caption with angle brackets would
// appear as written.
QLabel *label(QWidget *parent, const QString &name, const QString &text, bool bold = false)
{
    auto *widget = new QLabel(text, parent);
    widget->setObjectName(name);
    widget->setTextFormat(Qt::PlainText);
    if (bold) {
        QFont font = widget->font();
        font.setBold(true);
        widget->setFont(font);
    }
    return widget;
}

// Base is what text fields paint behind their text, Window what other areas use; setting both
// gives the field one even colour inside its bevelled box.
void setLightBase(QWidget *widget)
{
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Base, lightColor);
    colours.setColor(QPalette::Window, lightColor);
    widget->setPalette(colours);
}

// Works for any class with JButton's constructor and setColors. The geometry lasts only where no
// layout manages the button: the composer's buttons stay where it puts them, while the buttons
// under the contacts are placed by their row.
template <typename Button>
Button *button(QWidget *parent, const QString &name, const QString &caption, QRect geometry)
{
    auto *widget = new Button(caption, parent);
    widget->setObjectName(name);
    widget->setColors(JButton::programColors());
    widget->setGeometry(geometry);
    return widget;
}

// With collapsing off, dragging the handle stops at a pane's minimum size, so no pane can be
// dragged out of sight.
QSplitter *splitter(Qt::Orientation orientation, const QString &name, QWidget *parent)
{
    auto *widget = new QSplitter(orientation, parent);
    widget->setObjectName(name);
    widget->setHandleWidth(3);
    widget->setChildrenCollapsible(false);
    return widget;
}

// The text box hands out LF; a stored message may hold CR LF from earlier runs.
QString asMemoText(const QString &text)
{
    // Goes through CR LF and back so that "a\r\nb" ends as "a\nb", the form the text box hands
    // out. RefreshAfterSignIn depends on this: it compares the result with the memo's own text.
    QString result = WithCrLfBreaks(text);
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return result;
}

} // namespace

MessageCenterPage::MessageCenterPage(UiContext &context, QWidget *parent)
    : MessageCenterPage(context, Options(), parent)
{
}

// The order of the steps matters. buildMenus hangs menus on buttons that buildLayout creates, the
// helpers attach to finished menus, and the connections come last, so nothing done while building
// reaches a handler of this page.
MessageCenterPage::MessageCenterPage(UiContext &context, Options options, QWidget *parent)
    : QWidget(parent), m_context(context), m_options(std::move(options)),
      m_sendFlow(std::make_unique<SendFlow>(context.session, context.settings, context.channel,
                                            context.feedback, context.history)),
      m_document(context.webUrl), m_messageFile(context.session.codePage)
{
    // Has to come before buildLayout, which takes the info picture and the tick picture from these
    // resources.
    MessageCenterResources::ensureLoaded();
    setObjectName(QStringLiteral("MessageCenterPage"));
    setMinimumWidth(570);
    UiFont::applyWindowLook(this);
    // Set on the page, the black text colour is inherited by the child widgets that choose no text
    // colour of their own.
    QPalette colours = palette();
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);

    m_model = new ContactTreeModel(context.session, context.settings, this);
    m_model->setObjectName(QStringLiteral("ContactTreeModel"));
    buildLayout();
    buildMenus();
    // setModel also gives the tree the selection model that selectedNode reads, so the model must
    // be set before any reply can be flagged.
    m_tree->setModel(m_model);
    m_tree->setHintManager(context.hints);
    m_editing = new AddressBookEditing(context, *m_model, *m_tree, this);
    m_editing->attach(m_addButton, m_addMenu, m_treeMenu);
    // Made after m_editing because it is handed that object's editor; the two share one editor
    // instead of each having its own.
    m_contactLists =
        new ContactListActions(context, *m_model, *m_tree, m_editing->editor(), this);
    m_contactLists->attach(m_presetsButton, m_presetsMenu, m_addMenu, m_treeMenu);
    // Lets the list actions show a contact in this page's conversation view without knowing the
    // page; the callback holds a bare this.
    m_contactLists->setShowConversation(
        [this](ContactData &contact) { ShowConversation(contact); });

    m_sendFlow->setHost(this);
    connect(m_model, &ContactTreeModel::replyFlagged, this, &MessageCenterPage::ReplyFlagged);
    connect(m_model, &ContactTreeModel::unreadCleared, this, &MessageCenterPage::UnreadCleared);
    connect(m_model, &ContactTreeModel::soundRequested, this, &MessageCenterPage::playReplySound);
    // The false means that the signal itself tells nothing about ticks; UpdateSendButton then asks
    // the model.
    connect(m_model, &ContactTreeModel::ticksChanged, this, [this] { UpdateSendButton(false); });
    // A reset makes all earlier model indexes invalid, so a hint that still refers to a node has
    // to go at once.
    connect(m_model, &QAbstractItemModel::modelReset, m_tree, &ContactTreeView::clearHint);
    connect(m_tree, &ContactTreeView::nodePressed, this, &MessageCenterPage::TreeNodePressed);
    connect(m_tree, &ContactTreeView::emptyPressed, this, [this] { UpdateSendButton(false); });
    connect(m_tree, &QWidget::customContextMenuRequested, this,
            &MessageCenterPage::TreeContextMenu);
    // Qt has one signal for opening and one for closing a node; the two lambdas bring both to one
    // handler with a flag.
    connect(m_tree, &QTreeView::expanded, this,
            [this](const QModelIndex &node) { TreeExpansionChanged(node, true); });
    connect(m_tree, &QTreeView::collapsed, this,
            [this](const QModelIndex &node) { TreeExpansionChanged(node, false); });
    connect(m_filter, &QLineEdit::textChanged, this, &MessageCenterPage::EditFilterChange);
    connect(m_conversation, &TRichEditURL::urlClicked, this, &MessageCenterPage::RichEditURLClick);
    // textChanged also fires when the code sets the text, so a loaded, restored or cleared message
    // goes through the same handler as typing.
    connect(m_memo, &QPlainTextEdit::textChanged, this, &MessageCenterPage::MemoMessageChange);
    connect(m_memo, &MessageMemo::enterPressed, this, &MessageCenterPage::MemoMessageEnter);
    connect(m_sendButton, &QAbstractButton::clicked, this, &MessageCenterPage::ButtonSendClick);
    // A click on the button itself does the same as the menu's default item, loading a message;
    // the other items are reached through the drop-down.
    connect(m_messageButton, &QAbstractButton::clicked, this,
            &MessageCenterPage::Loadfromfile1Click);
    connect(m_refreshButton, &QAbstractButton::clicked, this,
            &MessageCenterPage::JButtonRefreshClick);
    connect(m_accountFeatures, &ClickLabel::clicked, this, &MessageCenterPage::Label2Click);
}

// Takes back the callback that SetUpPage registered, which captures this.
MessageCenterPage::~MessageCenterPage()
{
    // The history outlives the page: it must not call into it any more.
    m_context.history.setFlagNewReplyById({});
}

// --- layout -----------------------------------------------------------------------

void MessageCenterPage::buildLayout()
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *split = splitter(Qt::Horizontal, QStringLiteral("Splitter1"), this);
    QWidget *left = buildLeftPanel();
    QWidget *right = buildRightPanel();
    split->addWidget(left);
    split->addWidget(right);
    // The contacts keep their width when the window grows; the conversation takes the rest.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    // 367 + 203 = 570, the page's minimum width, and 203 is also the right panel's own minimum.
    // The splitter treats the sizes as proportions when the real width differs.
    split->setSizes({367, 203});
    layout->addWidget(split);
}

QWidget *MessageCenterPage::buildLeftPanel()
{
    QWidget *left = panel(this, QStringLiteral("PanelLeft"));
    auto *layout = new QVBoxLayout(left);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *split = splitter(Qt::Vertical, QStringLiteral("Splitter2"), left);

    BevelPanel *history = bevelPanel(split, QStringLiteral("PanelHistory"), Qt::white);
    history->setMinimumHeight(50);
    auto *historyLayout = new QVBoxLayout(history);
    historyLayout->setContentsMargins(1, 1, 1, 1);
    m_conversation = new TRichEditURL(history);
    m_conversation->setObjectName(QStringLiteral("RichEditURL"));
    historyLayout->addWidget(m_conversation);

    QWidget *composer = buildComposer();
    // The order of the two addWidget calls fixes the indexes: history is 0 and composer 1, and the
    // stretch factors and sizes below refer to these. Extra height therefore goes to the
    // conversation.
    split->addWidget(history);
    split->addWidget(composer);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setSizes({200, 177});
    layout->addWidget(split);
    return left;
}

QWidget *MessageCenterPage::buildComposer()
{
    QWidget *message = panel(this, QStringLiteral("PanelMessage"));
    message->setMinimumHeight(50);
    auto *layout = new QVBoxLayout(message);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QLabel *heading = label(message, QStringLiteral("Label1"), QStringLiteral("Message:"), true);
    heading->setContentsMargins(0, 2, 0, 3);
    layout->addWidget(heading);

    BevelPanel *box = bevelPanel(message, QStringLiteral("Panel1"), lightColor);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(1, 1, 1, 1);
    boxLayout->setSpacing(0);
    m_memo = new MessageMemo(box);
    m_memo->setObjectName(QStringLiteral("MemoMessage"));
    m_memo->setFrameShape(QFrame::NoFrame);
    m_memo->setMinimumHeight(30);
    setLightBase(m_memo);
    boxLayout->addWidget(m_memo, 1);

    QWidget *counters = panel(box, QStringLiteral("Panel3"), lightColor);
    counters->setFixedHeight(67);
    auto *grid = new QGridLayout(counters);
    grid->setContentsMargins(0, 2, 4, 2);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);
    // Each row ties a caption to the member that will hold its value label. The third field is the
    // address of the member pointer, so the loop can fill in m_symbols, m_send, m_broadcast and
    // m_receive.
    const struct {
        const char *caption;
        const char *name;
        QLabel **value;
    } rows[] = {
        {"  Character count:", "lSymbols", &m_symbols},
        {"  SMS left to send:", "lSend", &m_send},
        {"  Broadcast messages count:", "lBroadcast", &m_broadcast},
        {"  Reply-to-Ovik: ", "lRecieve", &m_receive},
    };
    int row = 0;
    for (const auto &counter : rows) {
        // Captions are named Label5 to Label8 from the row index: the third row has row = 2 and
        // becomes Label7. Inserting a row in the middle would shift the names after it.
        grid->addWidget(label(counters, QStringLiteral("Label%1").arg(5 + row),
                              QString::fromLatin1(counter.caption)),
                        row, 0);
        *counter.value = label(counters, QString::fromLatin1(counter.name), QString(), true);
        // The value labels start empty; SetUpPage puts "0" in the first and UpdateAccountLabels
        // fills the other three.
        grid->addWidget(*counter.value, row, 1);
        ++row;
    }
    // Column 2 holds nothing and takes all spare width, which keeps the values close to their
    // captions.
    grid->setColumnStretch(2, 1);
    boxLayout->addWidget(counters);
    layout->addWidget(box, 1);

    QWidget *buttons = panel(message, QStringLiteral("PanelMessageButtons"));
    buttons->setFixedHeight(28);
    // The object names do not match the captions: "ButtonSend" is the Message drop-down and
    // "JButton2" the Send button. Keep this in mind when looking widgets up by name or styling
    // them.
    m_messageButton = button<JDropDownButton>(buttons, QStringLiteral("ButtonSend"),
                                              QStringLiteral("&Message"), {0, 6, 84, 22});
    m_sendButton = button<JButton>(buttons, QStringLiteral("JButton2"), QStringLiteral("&Send"),
                                   {94, 6, 70, 22});
    QFont bold = m_sendButton->font();
    bold.setBold(true);
    m_sendButton->setFont(bold);
    // Stays off until UpdateSendButton finds that ticks and text allow sending.
    m_sendButton->setEnabled(false);
    m_refreshButton = button<JButton>(buttons, QStringLiteral("JButtonRefresh"),
                                      QStringLiteral("&Refresh"), {170, 6, 70, 22});

    m_accountFeatures = new ClickLabel(QStringLiteral("Account Features"), buttons);
    m_accountFeatures->setObjectName(QStringLiteral("Label2"));
    QFont underlined = m_accountFeatures->font();
    underlined.setUnderline(true);
    m_accountFeatures->setFont(underlined);
    QPalette link = m_accountFeatures->palette();
    link.setColor(QPalette::WindowText, linkColor);
    m_accountFeatures->setPalette(link);
    m_accountFeatures->setCursor(Qt::PointingHandCursor);
    // Anchored to the top right, beside the buttons.
    auto *buttonRow = new QHBoxLayout(buttons);
    // The Refresh button ends at 170 + 70 = 240, so the left margin of 244 keeps the link 4 pixels
    // clear of it. The three buttons are not in this layout and must be counted in by hand if
    // their sizes change.
    buttonRow->setContentsMargins(244, 10, 4, 0);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_accountFeatures, 0, Qt::AlignTop);
    layout->addWidget(buttons);
    return message;
}

QWidget *MessageCenterPage::buildRightPanel()
{
    QWidget *right = panel(this, QStringLiteral("PanelRight"));
    right->setMinimumWidth(203);
    auto *layout = new QVBoxLayout(right);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);

    QWidget *heading = panel(right, QStringLiteral("PanelContactsHeading"));
    heading->setFixedHeight(20);
    auto *headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->addWidget(
        label(heading, QStringLiteral("Label3"), QStringLiteral("Contacts"), true), 1,
        Qt::AlignTop);
    m_imageInfo = new QLabel(heading);
    m_imageInfo->setObjectName(QStringLiteral("ImageInfo"));
    // adjustHint uses this height to place the hint below the picture.
    m_imageInfo->setFixedSize(20, 18);
    m_imageInfo->setPixmap(
        QPixmap::fromImage(MessageCenterResources::infoImage(devicePixelRatioF())));
    headingRow->addWidget(m_imageInfo, 0, Qt::AlignTop);
    layout->addWidget(heading);

    BevelPanel *treeBox = bevelPanel(right, QStringLiteral("Panel4"), lightColor);
    auto *treeLayout = new QVBoxLayout(treeBox);
    treeLayout->setContentsMargins(1, 1, 1, 1);
    treeLayout->setSpacing(0);
    m_tree = new ContactTreeView(treeBox);
    m_tree->setObjectName(QStringLiteral("Tree"));
    QPalette treeColours = m_tree->palette();
    treeColours.setColor(QPalette::Base, lightColor);
    treeColours.setColor(QPalette::Text, Qt::black);
    // The selection stays as visible when the tree loses the focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        treeColours.setColor(group, QPalette::Highlight, linkColor);
        treeColours.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    m_tree->setPalette(treeColours);
    treeLayout->addWidget(m_tree, 1);

    QWidget *legend = panel(treeBox, QStringLiteral("Panel2"));
    legend->setFixedHeight(28);
    auto *legendLayout = new QVBoxLayout(legend);
    legendLayout->setContentsMargins(4, 0, 4, 4);
    legendLayout->setSpacing(3);
    auto *bevel = new QFrame(legend);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    legendLayout->addWidget(bevel);
    auto *legendRow = new QHBoxLayout;
    legendRow->setSpacing(0);
    auto *tick = new QLabel(legend);
    tick->setObjectName(QStringLiteral("Image1"));
    tick->setFixedSize(16, 16);
    // The legend takes the very picture meant for a ticked contact, so the two cannot drift apart
    // when the image changes.
    tick->setPixmap(MessageCenterResources::treeImage(ContactTreeModel::ContactTicked)
                        .pixmap(QSize(16, 16), devicePixelRatioF()));
    legendRow->addWidget(tick);
    legendRow->addWidget(
        label(legend, QStringLiteral("Label4"), QStringLiteral("  Check user(s) to send SMS")), 1);
    legendLayout->addLayout(legendRow);
    treeLayout->addWidget(legend);
    layout->addWidget(treeBox, 1);

    QWidget *search = panel(right, QStringLiteral("PanelFilterOperator"));
    search->setFixedHeight(42);
    auto *searchRow = new QHBoxLayout(search);
    // The margins and the box fill the panel exactly: 13 + 21 + 8 = 42, its fixed height.
    searchRow->setContentsMargins(2, 13, 2, 8);
    searchRow->setSpacing(0);
    QLabel *searchLabel = label(search, QStringLiteral("Label9"), QStringLiteral("Search:"), true);
    searchLabel->setFixedWidth(48);
    searchRow->addWidget(searchLabel);
    BevelPanel *filterBox = bevelPanel(search, QStringLiteral("PanelEditFilter"), lightColor);
    filterBox->setFixedHeight(21);
    auto *filterLayout = new QHBoxLayout(filterBox);
    filterLayout->setContentsMargins(1, 1, 1, 1);
    m_filter = new QLineEdit(filterBox);
    m_filter->setObjectName(QStringLiteral("EditFilter"));
    m_filter->setFrame(false);
    m_filter->setToolTip(QStringLiteral("Enter name or phone number"));
    setLightBase(m_filter);
    filterLayout->addWidget(m_filter);
    searchRow->addWidget(filterBox, 1);
    layout->addWidget(search);

    QWidget *buttons = panel(right, QStringLiteral("PanelContactsButtons"));
    buttons->setFixedHeight(28);
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 6, 1, 0);
    buttonRow->setSpacing(7);
    buttonRow->addStretch(1);
    m_addButton = button<JDropDownButton>(buttons, QStringLiteral("BtnAdd"), QStringLiteral("&Add"),
                                          {29, 6, 75, 22});
    // The row layout overrides the position given above, and the fixed size keeps it from
    // stretching the button. At the minimum width the result is the same: 203 less two margins of
    // 4 is 195, Presets starts at 195 - 1 - 83 = 111, and Add at 111 - 7 - 75 = 29.
    m_addButton->setFixedSize(75, 22);
    m_presetsButton = button<JDropDownButton>(buttons, QStringLiteral("Presets"),
                                              QStringLiteral("&Presets"), {111, 6, 83, 22});
    m_presetsButton->setFixedSize(83, 22);
    buttonRow->addWidget(m_addButton);
    buttonRow->addWidget(m_presetsButton);
    layout->addWidget(buttons);
    return right;
}

// The action belongs to the menu, and few callers keep the pointer, so the object name is the
// handle by which an item can be found later. Names must stay unique within a menu.
QAction *MessageCenterPage::addItem(QMenu *menu, const QString &name, const QString &caption,
                                    bool enabled)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(name);
    item->setEnabled(enabled);
    return item;
}

// Needs the three drop-down buttons from buildLayout. Items whose work is done by the page itself
// are enabled and connected here; the others start disabled and unconnected.
void MessageCenterPage::buildMenus()
{
    // The message file menu of the composer.
    m_messageMenu = new OwnerDrawnMenu(this);
    m_messageMenu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *load = addItem(m_messageMenu, QStringLiteral("Loadfromfile1"),
                            QStringLiteral("Load Message..."), true);
    m_messageMenu->setDefaultAction(load);
    connect(load, &QAction::triggered, this, &MessageCenterPage::Loadfromfile1Click);
    connect(
        addItem(m_messageMenu, QStringLiteral("Savetofile1"), QStringLiteral("Save Message"), true),
        &QAction::triggered, this, &MessageCenterPage::Savetofile1Click);
    m_messageMenu->addSeparator();
    connect(addItem(m_messageMenu, QStringLiteral("ClearMessageForm1"),
                    QStringLiteral("Clear Message Form"), true),
            &QAction::triggered, this, &MessageCenterPage::ClearMessageForm1Click);
    m_messageButton->setDropDownMenu(m_messageMenu);

    // The address-book items follow their actions (AddressBookEditing); presets,
    // import and export are there but disabled until they come.
    const QString csvPadding(12, QLatin1Char(' '));
    // The number goes on the end of each name so that the Add menu and the tree's menu can hold
    // the same items without a clash: 1 gives Addnewcontact1, 2 gives Addnewcontact2.
    const auto fillAddressBookItems = [&](QMenu *menu, int number) {
        const QString n = QString::number(number);
        addItem(menu, QStringLiteral("Addnewcontact") + n, QStringLiteral("&Add new contact..."),
                false);
        addItem(menu, QStringLiteral("Addnewgroup") + n, QStringLiteral("Add new &group..."),
                false);
        addItem(menu, QStringLiteral("Edit") + n, QStringLiteral("&Edit..."), false);
        addItem(menu, QStringLiteral("Delete") + n, QStringLiteral("&Delete"), false);
    };

    m_addMenu = new OwnerDrawnMenu(this);
    m_addMenu->setObjectName(QStringLiteral("PopupMenu2"));
    fillAddressBookItems(m_addMenu, 1);
    // Takes the first item, Addnewcontact1, so it must run after the menu is filled; constFirst
    // may not be called on an empty list.
    m_addMenu->setDefaultAction(m_addMenu->actions().constFirst());
    m_addMenu->addSeparator();
    addItem(m_addMenu, QStringLiteral("Importcontactlist1"),
            QStringLiteral("Import contact list XML"), false);
    addItem(m_addMenu, QStringLiteral("Export1"), QStringLiteral("Export contact list XML"), false);
    m_addMenu->addSeparator();
    // The trailing blanks from csvPadding belong to the caption, so code that compares or rewrites
    // this text has to allow for them.
    addItem(m_addMenu, QStringLiteral("ImportContactListCSV1"),
            QStringLiteral("Import contact list CSV") + csvPadding, false);
    addItem(m_addMenu, QStringLiteral("ExportContactListCSV1"),
            QStringLiteral("Export contact list CSV") + csvPadding, false);
    m_addButton->setDropDownMenu(m_addMenu);

    m_presetsMenu = new OwnerDrawnMenu(this);
    m_presetsMenu->setObjectName(QStringLiteral("PopupMenu3"));
    QAction *loadPreset =
        addItem(m_presetsMenu, QStringLiteral("Load1"), QStringLiteral("Load..."), false);
    m_presetsMenu->setDefaultAction(loadPreset);
    addItem(m_presetsMenu, QStringLiteral("Save1"), QStringLiteral("Save"), false);
    m_presetsMenu->addSeparator();
    connect(
        addItem(m_presetsMenu, QStringLiteral("SelectAll1"), QStringLiteral("Select All"), true),
        &QAction::triggered, this, &MessageCenterPage::SelectAllExecute);
    connect(addItem(m_presetsMenu, QStringLiteral("ClearSelection1"),
                    QStringLiteral("Clear Selection"), true),
            &QAction::triggered, this, &MessageCenterPage::ClearSelectionExecute);
    // The button's own click loads a preset: nothing while that is disabled.
    m_presetsButton->setDropDownMenu(m_presetsMenu);

    m_treeMenu = new OwnerDrawnMenu(this);
    m_treeMenu->setObjectName(QStringLiteral("PopupMenu4"));
    fillAddressBookItems(m_treeMenu, 2);
    // The submenu and its action carry the same object name, so a lookup needs the type as well to
    // tell them apart. Disabling the action keeps the submenu from opening.
    auto *move = new OwnerDrawnMenu(QStringLiteral("Move to group"), m_treeMenu);
    move->setObjectName(QStringLiteral("MoveToGroup"));
    move->menuAction()->setObjectName(QStringLiteral("MoveToGroup"));
    move->menuAction()->setEnabled(false);
    m_treeMenu->addMenu(move);
    m_treeMenu->addSeparator();
    addItem(m_treeMenu, QStringLiteral("Load2"), QStringLiteral("Load..."), false);
    addItem(m_treeMenu, QStringLiteral("Save2"), QStringLiteral("Save"), false);
    m_treeMenu->addSeparator();
    connect(addItem(m_treeMenu, QStringLiteral("SelectAll2"), QStringLiteral("Select All"), true),
            &QAction::triggered, this, &MessageCenterPage::SelectAllExecute);
    connect(addItem(m_treeMenu, QStringLiteral("ClearSelection2"),
                    QStringLiteral("Clear Selection"), true),
            &QAction::triggered, this, &MessageCenterPage::ClearSelectionExecute);
    m_treeMenu->addSeparator();
    // Same caption as Importcontactlist1 in the Add menu but a different name; the XML items do
    // not follow the 1 and 2 numbering of the CSV ones.
    addItem(m_treeMenu, QStringLiteral("Appendtocontactlist1"),
            QStringLiteral("Import contact list XML"), false);
    addItem(m_treeMenu, QStringLiteral("Exportcontactlist1"),
            QStringLiteral("Export contact list XML"), false);
    m_treeMenu->addSeparator();
    addItem(m_treeMenu, QStringLiteral("ImportContactListCSV2"),
            QStringLiteral("Import contact list CSV") + csvPadding, false);
    addItem(m_treeMenu, QStringLiteral("ExportContactListCSV2"),
            QStringLiteral("Export contact list CSV") + csvPadding, false);

    // Has to stay last, as it marks items in both the Add menu and the tree's menu. The page
    // starts as a non-Plus account until someone calls SetPlusAccount again.
    SetPlusAccount(false);
}

// --- set-up and the tree ----------------------------------------------------------

void MessageCenterPage::SetUpPage()
{
    m_imageInfo->setToolTip(infoHint);
    m_tree->clearHint();
    // Set before RefreshAfterSignIn, because a message restored there fires textChanged and
    // replaces the "0" with the real count.
    m_symbols->setText(QStringLiteral("0"));
    UpdateAccountLabels();
    // From here on the history can call into the page; the destructor ends that.
    m_context.history.setFlagNewReplyById([this](qint32 id) { FlagNewReplyById(id); });
    RefreshAfterSignIn();
}

void MessageCenterPage::RefreshAfterSignIn()
{
    // The tree is rebuilt first so that the last preset is applied to the new tree and not to one
    // about to be replaced.
    RebuildTree();
    m_contactLists->ApplyLastPreset();
    // May be null when there is no current user; the memo is then left as it is.
    const UserSettings *user = m_context.settings.currentUser();
    // Put back only when it differs, as the text box would: the same text is no change,
    // and the counter keeps showing "0" until there is one.
    if (user && user->autoSaveMessage && asMemoText(user->message) != m_memo->messageText())
        m_memo->setPlainText(asMemoText(user->message));
}

void MessageCenterPage::ClearTree()
{
    m_model->ClearTree();
}

void MessageCenterPage::RebuildTree()
{
    rebuild(true);
}

// ring: whether a waiting reply rings again. Not while the user types a search: a
// chime on every key would be no reminder but noise.
void MessageCenterPage::rebuild(bool ring)
{
    // The search text always goes along, so a rebuild for another reason, such as a sign-in, keeps
    // the user's filter.
    m_model->RebuildTree(m_filter->text());
    expandRemembered();
    // m_unreadPending outlives the rebuild: ReplyFlagged sets it and UnreadCleared resets it, so a
    // reply that still waits is flagged again in the new tree.
    if (ring && m_unreadPending)
        m_model->FlagNewReply({}, false);
}

void MessageCenterPage::expandRemembered()
{
    // Opening the remembered groups must not write them into the list again.
    m_expanding = true;
    for (const QModelIndex &node : m_model->nodesToExpand())
        m_tree->expand(node);
    // expand() emits expanded before it returns, so the flag covers just the loop; from here on
    // TreeExpansionChanged records what the user opens and closes.
    m_expanding = false;
}

void MessageCenterPage::TreeExpansionChanged(const QModelIndex &node, bool expanded)
{
    if (m_expanding)
        return;
    if (expanded)
        m_model->TreeExpanded(node);
    else
        m_model->TreeCollapsed(node);
}

// Entry point for the history's callback. The page does nothing else here; its own reaction
// follows in ReplyFlagged when the model signals.
void MessageCenterPage::FlagNewReplyById(qint32 contactId)
{
    m_model->FlagNewReplyById(contactId);
}

// The current node need not be selected: a Ctrl click can deselect it and leave it current. An
// invalid index is returned in that case, and also when there is no current node.
QModelIndex MessageCenterPage::selectedNode() const
{
    const QModelIndex current = m_tree->selectionModel()->currentIndex();
    return m_tree->selectionModel()->isSelected(current) ? current : QModelIndex();
}

// A group has no conversation, so the view is emptied. The record is used before clearUnread and
// toggleCheck touch the model. Only a press on the image changes the tick; a press elsewhere on
// the node just shows it.
void MessageCenterPage::TreeNodePressed(const QModelIndex &node, bool onImage)
{
    ContactData *record = m_model->record(node);
    if (!record)
        return;
    if (record->isGroup)
        m_conversation->clear();
    else
        ShowConversation(*record);
    m_model->clearUnread(node);
    if (onImage)
        m_model->toggleCheck(node);
    UpdateSendButton(false);
}

void MessageCenterPage::TreeContextMenu(const QPoint &pos)
{
    // The position comes in viewport coordinates and popup wants screen ones. popup returns at
    // once, so nothing after it may count on a choice having been made.
    m_treeMenu->popup(m_tree->viewport()->mapToGlobal(pos));
}

void MessageCenterPage::ReplyFlagged(const QModelIndex &node)
{
    // The validity test is needed because two invalid indexes compare equal: without it, an
    // invalid node with nothing selected would pass as a match. The open conversation is redrawn
    // only for the selected contact, but the pending flag is set for every reply.
    if (node.isValid() && node == selectedNode()) {
        if (ContactData *record = m_model->record(node))
            ShowConversation(*record);
    }
    setUnreadPending(true);
}

void MessageCenterPage::UnreadCleared()
{
    setUnreadPending(false);
}

// Emits on each call, even when the value stays the same, so receivers must cope with repeats.
void MessageCenterPage::setUnreadPending(bool pending)
{
    m_unreadPending = pending;
    emit unreadRepliesChanged(pending);
}

void MessageCenterPage::playReplySound()
{
    // Made on first use: most runs never ring, and the audio back end takes a moment.
    if (!m_sound) {
        m_sound = new QSoundEffect(this);
        m_sound->setObjectName(QStringLiteral("MESSAGE_WAV"));
        m_sound->setSource(MessageCenterResources::messageSound());
    }
    // play() only starts the sound, so the signal below means that a ring was requested, not that
    // it has ended.
    m_sound->play();
    emit replySoundPlayed();
}

// Runs on each change of the search text and passes false so that a waiting reply does not ring
// again.
void MessageCenterPage::EditFilterChange()
{
    ClearTree();
    rebuild(false);
}

QString MessageCenterPage::filterText() const
{
    return m_filter->text();
}

// SelectAll1 and SelectAll2 both end here; the root index stands for the whole tree.
void MessageCenterPage::SelectAllExecute()
{
    m_model->SetCheckState(m_model->rootIndex(), true);
    UpdateSendButton(false);
}

void MessageCenterPage::ClearSelectionExecute()
{
    m_model->SetCheckState(m_model->rootIndex(), false);
    UpdateSendButton(false);
}

void MessageCenterPage::JButtonRefreshClick()
{
    // A refresh function set on the page takes precedence over the context's reply sync. With
    // neither present the click does nothing.
    if (m_refreshReplies)
        m_refreshReplies();
    else if (m_context.replySync)
        m_context.replySync->Refresh(window());
}

void MessageCenterPage::SetPlusAccount(bool plus)
{
    OwnerDrawnMenu::markCsvItems(m_addMenu, plus);
    OwnerDrawnMenu::markCsvItems(m_treeMenu, plus);
    // The first call comes from buildMenus, before the constructor has made the list actions,
    // hence the test. Later calls reach them too.
    if (m_contactLists)
        m_contactLists->SetPlusAccount(plus);
}

// --- hints ------------------------------------------------------------------------

bool MessageCenterPage::adjustHint(HintInfo *info)
{
    // The result is true for the two controls the page handles, even when it refuses the hint
    // through canShow, and false for any other control, whose info is left untouched. Groups and
    // empty space in the tree get no hint.
    if (info->control == m_tree) {
        const QModelIndex node = m_tree->hintNode();
        const ContactData *record = m_model->record(node);
        if (!record || record->isGroup) {
            info->canShow = false;
            return true;
        }
        info->hintWindowClass = &ContactsHintWindow::staticMetaObject;
        info->hintPos = m_tree->hintPosition();
        // The record is passed as the model's pointer, which is why a model reset clears the hint.
        // The parent's display text adds the group the contact stands in.
        info->hintData = QVariant::fromValue(
            ContactsHintWindow::Subject{record, node.parent().data(Qt::DisplayRole).toString()});
        return true;
    }
    if (info->control == m_imageInfo) {
        info->hintWindowClass = &InfoHintWindow::staticMetaObject;
        // One pixel below the picture: with its height of 18 the hint starts at y = 19, measured
        // from the picture's top.
        info->hintPos = m_imageInfo->mapToGlobal(QPoint(0, m_imageInfo->height() + 1));
        // The explicit type matters: a variant made from the QLabel pointer would hold another
        // type than the QWidget pointer named here.
        info->hintData = QVariant::fromValue<QWidget *>(m_imageInfo);
        return true;
    }
    return false;
}

// --- conversation -----------------------------------------------------------------

QDateTime MessageCenterPage::now() const
{
    // Options can supply a clock of its own, which makes the page's time predictable; without one
    // the system time is used.
    return m_options.now ? m_options.now() : QDateTime::currentDateTime();
}

// The whole document is built again on each call, with the current time, so calling it again is
// how an open conversation is brought up to date.
void MessageCenterPage::ShowConversation(ContactData &contact)
{
    m_conversation->showDocument(m_document.html(contact, now()));
}

void MessageCenterPage::RichEditURLClick(const QUrl &url)
{
    // Links come from message texts: only web pages are opened.
    if (isOpenableLink(url))
        m_context.feedback.OpenWebAddress(url);
}

// Only passes the request on as a signal, so the page needs no knowledge of a tray icon.
void MessageCenterPage::ShowTrayBalloon(const QString &title, const QString &text)
{
    emit trayBalloonRequested(title, text);
}

void MessageCenterPage::StopReplyTimer()
{
    emit replyTimerStopRequested();
}

// --- account ----------------------------------------------------------------------

void MessageCenterPage::UpdateAccountLabels()
{
    // Without a balance a default one stands in, so the labels still get a value.
    const BalanceData balance =
        m_context.session.Balance ? *m_context.session.Balance : BalanceData{};
    // Shown as an unsigned 32-bit number: a count of -1 would read 4294967295.
    m_send->setText(QString::number(quint32(balance.smsLeft)));
    m_broadcast->setText(QString::number(quint32(balance.broadcastCount)));
    m_receive->setText(balance.replyService ? QStringLiteral("enabled")
                                            : QStringLiteral("disabled"));
}

QUrl MessageCenterPage::accountPageUrl(const QUrl &webUrl, const QString &userId,
                                       const QString &sessionSequence)
{
    QUrl page = webUrl;
    QString path = page.path();
    // Removes all trailing slashes so that just one is put back: "/sms//" becomes "/sms" and then
    // "/sms/login.html", and "/" gives "/login.html".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    page.setPath(path + QLatin1String("/login.html"));
    // Encodes the characters that have a meaning in a query, so "a&b" becomes "a%26b" and stays
    // one value.
    const auto encoded = [](const QString &value) {
        return QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    // The values are encoded already, and StrictMode makes QUrl take the text as it is instead of
    // trying to correct it.
    page.setQuery(QLatin1String("action=login_confirm&id=") + encoded(userId) +
                      QLatin1String("&seq=") + encoded(sessionSequence),
                  QUrl::StrictMode);
    return page;
}

void MessageCenterPage::Label2Click()
{
    m_context.feedback.OpenWebAddress(accountPageUrl(m_context.webUrl, m_context.session.UserId,
                                                     m_context.session.SessionSequence));
}

// --- composer ---------------------------------------------------------------------

void MessageCenterPage::MemoMessageChange()
{
    const QString text = m_memo->messageText();
    UserSettings *user = m_context.settings.currentUser();
    // The count depends on the user's name as well as on the text; without a user an empty name is
    // used.
    m_symbols->setText(CounterText(CountMessage(text, user ? user->name : QString())));
    // The text is stored on every change whatever autoSaveMessage says; that setting only decides
    // in RefreshAfterSignIn whether it is put back. It is kept with CR LF, which asMemoText
    // undoes.
    if (user)
        user->message = WithCrLfBreaks(text);
    UpdateSendButton(false);
}

// A true argument settles the question of ticks without asking the model; the callers on this page
// pass false and leave it to hasTickedContact. The text is read afresh, so a caller need not pass
// it.
void MessageCenterPage::UpdateSendButton(bool anyTicked)
{
    const QString text = m_memo->messageText();
    m_sendButton->setEnabled(SendButtonEnabled(anyTicked || m_model->hasTickedContact(), text));
}

// Goes by the button's state, so Enter can never send when a click could not.
void MessageCenterPage::MemoMessageEnter()
{
    if (m_sendButton->isEnabled())
        ButtonSendClick();
}

void MessageCenterPage::ButtonSendClick()
{
    const QString text = m_memo->messageText();
    // Empty text ends here even if this is called without the button. The recipients are collected
    // at this moment, so they match the ticks at the time of the click.
    if (text.isEmpty())
        return;
    m_sendFlow->Send(window(), m_model->recipientIds(), text);
}

QString MessageCenterPage::chooseFile(bool save)
{
    // A chooser set in the options replaces the dialog completely. In both cases an empty path
    // means that nothing was chosen, and both callers then stop without a notice.
    if (m_options.chooseFile)
        return m_options.chooseFile(window(), save);
    QFileDialog dialog(window(),
                       save ? QStringLiteral("Save Message") : QStringLiteral("Load Message"));
    dialog.setNameFilter(textFileFilter);
    // Added when the typed name has no ending, so "note" is saved as "note.txt".
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile allows a name that does not exist yet, which saving needs; loading accepts only a
    // file that is there.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void MessageCenterPage::Loadfromfile1Click()
{
    const QString path = chooseFile(false);
    if (path.isEmpty())
        return;
    const std::optional<QString> text = m_messageFile.load(path);
    // On failure the memo keeps its text and the user sees the file object's error.
    if (!text) {
        m_context.feedback.ShowNotice(window(), m_messageFile.errorString());
        return;
    }
    // Replaces the whole message and its undo history; textChanged then updates the counter, the
    // stored message and the Send button.
    m_memo->setPlainText(asMemoText(*text));
}

void MessageCenterPage::Savetofile1Click()
{
    const QString path = chooseFile(true);
    if (path.isEmpty())
        return;
    // Only a failure is reported; a successful save stays silent.
    if (!m_messageFile.save(path, m_memo->messageText()))
        m_context.feedback.ShowNotice(window(), m_messageFile.errorString());
}

void MessageCenterPage::ClearMessageForm1Click()
{
    // clear() fires textChanged, so the counter, the stored message and the Send button follow;
    // ticks in the tree stay as they are.
    m_memo->clear();
    m_memo->setFocus();
}
