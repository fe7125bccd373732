/*
 * Builds the contacts side of the page from top to bottom: heading with info picture, tree with
 * legend, search box and the Add and Presets buttons. The build methods create the widgets and
 * store those needed later in members; the constructor then gives the tree its model and hint
 * manager and passes on changes of the search text as filterChanged. For hints, adjustHint
 * recognises the tree and the info picture and fills in the window class, position and data,
 * leaving other controls to the caller.
 */
#include "ui/messagecenter/contactspanel.h"

#include "addressbook/contacttreemodel.h"
#include "ui/messagecenter/bevelpanel.h"
#include "ui/messagecenter/contactshintwindow.h"
#include "ui/messagecenter/contacttreeview.h"
#include "ui/messagecenter/messagecenterresources.h"
#include "ui/messagecenter/panelparts.h"
#include "ui/widgets/hintinfo.h"
#include "ui/widgets/infohintwindow.h"
#include "ui/widgets/jdropdownbutton.h"
#include "ui/widgets/labelbuddy.h"
#include "ui/widgets/tilebevel.h"
#include "ui/widgets/uicolors.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace PanelParts;

namespace {

QString infoHint()
{
    // The context is named by hand because a free function has no tr(); it keeps the text with the
    // panel's other translations.
    return QCoreApplication::translate(
        "ContactsPanel",
        "Use SHIFT or CTRL keys to select\nmultiple contacts to delete or\nmove to group.");
}

} // namespace

ContactsPanel::ContactsPanel(ContactTreeModel &model, HintManager *hints, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("PanelRight"));
    // Needed for the white set below to be painted, since a plain child widget otherwise shows its
    // parent's background.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setMinimumWidth(203);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);
    layout->addWidget(buildHeading());
    layout->addWidget(buildTreeBox(), 1);
    layout->addWidget(buildSearch());
    layout->addWidget(buildButtons());

    // This has to follow the build calls above, which create m_tree and m_filter.
    m_tree->setModel(&m_model);
    m_tree->setHintManager(hints);
    connect(m_filter, &QLineEdit::textChanged, this, &ContactsPanel::filterChanged);
}

QWidget *ContactsPanel::buildHeading()
{
    QWidget *heading = panel(this, QStringLiteral("PanelContactsHeading"));
    heading->setFixedHeight(20);
    auto *headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->addWidget(label(heading, QStringLiteral("Label3"), tr("Contacts"), true), 1,
                          Qt::AlignTop);
    m_imageInfo = new QLabel(heading);
    m_imageInfo->setObjectName(QStringLiteral("ImageInfo"));
    m_imageInfo->setFixedSize(20, 18);
    // The picture is requested for the screen's pixel ratio, read once here when the panel is
    // built.
    m_imageInfo->setPixmap(
        QPixmap::fromImage(MessageCenterResources::infoImage(devicePixelRatioF())));
    headingRow->addWidget(m_imageInfo, 0, Qt::AlignTop);
    return heading;
}

QWidget *ContactsPanel::buildTreeBox()
{
    BevelPanel *treeBox = bevelPanel(this, QStringLiteral("Panel4"), UiColors::lightFill());
    // The tree and the legend fill this box, so the caption shows through while they are hidden.
    treeBox->setCaption(tr("Please wait while loading..."));
    auto *treeLayout = new QVBoxLayout(treeBox);
    treeLayout->setContentsMargins(1, 1, 1, 1);
    treeLayout->setSpacing(0);
    m_tree = new ContactTreeView(treeBox);
    m_tree->setObjectName(QStringLiteral("Tree"));
    QPalette treeColours = m_tree->palette();
    treeColours.setColor(QPalette::Base, UiColors::lightFill());
    treeColours.setColor(QPalette::Text, Qt::black);
    // The selection stays as visible when the tree loses the focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        treeColours.setColor(group, QPalette::Highlight, UiColors::linkBlue());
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
    // The size is in logical pixels; with the ratio passed along, a screen at ratio 2 asks the
    // icon for 32 by 32 physical pixels.
    tick->setPixmap(MessageCenterResources::treeImage(ContactTreeModel::ContactTicked)
                        .pixmap(QSize(16, 16), devicePixelRatioF()));
    legendRow->addWidget(tick);
    legendRow->addWidget(label(legend, QStringLiteral("Label4"), tr("  Check user(s) to send SMS")),
                         1);
    legendLayout->addLayout(legendRow);
    treeLayout->addWidget(legend);
    return treeBox;
}

QWidget *ContactsPanel::buildSearch()
{
    QWidget *search = panel(this, QStringLiteral("PanelFilterOperator"));
    search->setFixedHeight(42);
    auto *searchRow = new QHBoxLayout(search);
    // The vertical margins leave 42 - 13 - 8 = 21 pixels, just the fixed height of the search box.
    searchRow->setContentsMargins(2, 13, 2, 8);
    searchRow->setSpacing(0);
    QLabel *searchLabel = label(search, QStringLiteral("Label9"), tr("Search:"), true);
    searchLabel->setFixedWidth(48);
    searchRow->addWidget(searchLabel);
    // The search box has the edits' tiled bevel.
    auto *filterBox = new TileBevelPanel(UiColors::lightFill(), search);
    filterBox->setObjectName(QStringLiteral("PanelEditFilter"));
    filterBox->setFixedHeight(21);
    auto *filterLayout = new QHBoxLayout(filterBox);
    // Keeps the edit inside the bevel on all four sides; it would cover the painted edge
    // otherwise.
    filterLayout->setContentsMargins(TileBevel::width, TileBevel::width, TileBevel::width,
                                     TileBevel::width);
    m_filter = new QLineEdit(filterBox);
    m_filter->setObjectName(QStringLiteral("EditFilter"));
    // The surrounding panel supplies the edge, so the edit's own frame is switched off.
    m_filter->setFrame(false);
    m_filter->setToolTip(tr("Enter name or phone number"));
    setLightBase(m_filter);
    filterLayout->addWidget(m_filter);
    LabelBuddy::bind(searchLabel, m_filter);
    searchRow->addWidget(filterBox, 1);
    return search;
}

QWidget *ContactsPanel::buildButtons()
{
    QWidget *buttons = panel(this, QStringLiteral("PanelContactsButtons"));
    buttons->setFixedHeight(28);
    auto *buttonRow = new QHBoxLayout(buttons);
    // The layout sets the final positions, and the fixed sizes below keep it from resizing the
    // buttons. At the panel's minimum width of 203 they land on the rectangles given: 203 - 8
    // leaves 195, less the margin of 1 is 194, so Presets starts at 194 - 83 = 111 and Add at 111
    // - 7 - 75 = 29.
    buttonRow->setContentsMargins(0, 6, 1, 0);
    buttonRow->setSpacing(7);
    buttonRow->addStretch(1);
    m_addButton =
        button<JDropDownButton>(buttons, QStringLiteral("BtnAdd"), tr("&Add"), {29, 6, 75, 22});
    m_addButton->setFixedSize(75, 22);
    m_presetsButton = button<JDropDownButton>(buttons, QStringLiteral("Presets"), tr("&Presets"),
                                              {111, 6, 83, 22});
    m_presetsButton->setFixedSize(83, 22);
    buttonRow->addWidget(m_addButton);
    buttonRow->addWidget(m_presetsButton);
    return buttons;
}

QString ContactsPanel::filterText() const
{
    return m_filter->text();
}

void ContactsPanel::SetUpHints()
{
    // The info picture gets its text here and not in buildHeading, so it has none until this
    // method has run.
    m_imageInfo->setToolTip(infoHint());
    m_tree->clearHint();
}

// Returns true when the control is one of this panel's two, even if the hint is refused; false
// means that info was left untouched.
bool ContactsPanel::adjustHint(HintInfo *info)
{
    if (info->control == m_tree) {
        const QModelIndex node = m_tree->hintNode();
        const ContactData *record = m_model.record(node);
        // Groups and places without a record get no hint. The true below still marks the request
        // as handled.
        if (!record || record->isGroup) {
            info->canShow = false;
            return true;
        }
        // The window class travels as a meta-object; creating a window from it relies on the
        // constructor being Q_INVOKABLE.
        info->hintWindowClass = &ContactsHintWindow::staticMetaObject;
        info->hintPos = m_tree->hintPosition();
        // The data carries a plain pointer to the model's record, so it must be used while that
        // record still exists. The parent's display text serves as the group name and is empty for
        // a node without a parent.
        info->hintData = QVariant::fromValue(
            ContactsHintWindow::Subject{record, node.parent().data(Qt::DisplayRole).toString()});
        return true;
    }
    if (info->control == m_imageInfo) {
        info->hintWindowClass = &InfoHintWindow::staticMetaObject;
        // Places the hint one pixel below the picture's lower edge, in screen coordinates.
        info->hintPos = m_imageInfo->mapToGlobal(QPoint(0, m_imageInfo->height() + 1));
        // The type is spelled out so that the variant holds a QWidget pointer; left to deduction
        // it would hold a QLabel pointer, a different type to whoever reads it.
        info->hintData = QVariant::fromValue<QWidget *>(m_imageInfo);
        return true;
    }
    return false;
}
