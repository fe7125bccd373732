/*
 * Builds the control panel's widgets on a given page, in two columns at fixed pixel positions. The
 * page becomes the parent and so the owner of the widgets; the class only keeps plain pointers to
 * them, which are valid as long as the page's children live. Small helpers create, name and place
 * one widget each, and the constructor calls them group by group. Captions are measured while the
 * widgets are made, so the page needs its final font beforehand. The creation order is also Qt's
 * default Tab order, so moving a block changes keyboard navigation.
 */
#include "ui/controlpanel/controlpanelcontrols.h"

#include "ui/controlpanel/updown.h"
#include "ui/widgets/editlook.h"
#include "ui/widgets/jbutton.h"
#include "ui/widgets/jdropdownbutton.h"
#include "ui/widgets/labelbuddy.h"
#include "ui/widgets/ownerdrawnmenu.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>

namespace {
// The titles' underlines run across their column.
const int leftColumn = 9;
// The left column is 224 - 9 = 215 pixels wide and the right one 418 - 241 = 177.
const int leftColumnEnd = 224;
const int rightColumn = 241;
const int rightColumnEnd = 418;

QCheckBox *checkBox(QWidget *page, const char *name, int x, int y, const QString &caption)
{
    auto *box = new QCheckBox(caption, page);
    box->setObjectName(QString::fromLatin1(name));
    box->move(x, y);
    // No layout manages the page, so the box has to be given the size of its caption here.
    box->adjustSize();
    return box;
}

// Where a check box's caption ends, in its parent's coordinates.
int captionEnd(const QCheckBox *box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    // initFrom copies the general widget state but not the caption, which has to be added by hand.
    option.text = box->text();
    // The room taken by the indicator depends on the style, so the style is asked where the
    // caption starts.
    const QRect contents = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    QString shown = box->text();
    // The ampersand marks the shortcut letter and is not drawn, so it must not count towards the
    // width.
    shown.remove(QLatin1Char('&'));
    return box->x() + contents.x() + box->fontMetrics().horizontalAdvance(shown);
}

// Narrows the check box's face (never widens it) so that its caption ends before x.
void fitCaption(QCheckBox *box, int x)
{
    // The number of pixels by which the caption runs past x; zero or less means that it fits and
    // keeps its font.
    const int over = captionEnd(box) - x;
    if (over <= 0)
        return;
    QString shown = box->text();
    shown.remove(QLatin1Char('&'));
    const int width = box->fontMetrics().horizontalAdvance(shown);
    QFont narrow = box->font();
    // A caption 150 pixels wide that runs 10 over gets a stretch of 100 * 140 / 150 = 93 percent,
    // rounded down so as not to end up too wide. The stretch stops at 50 percent, so a caption
    // more than twice as wide as its room still runs over.
    narrow.setStretch(std::max(50, 100 * (width - over) / width));
    box->setFont(narrow);
    // The box still has the size for the wider face until it is measured again.
    box->adjustSize();
}

JButton *button(QWidget *page, const char *name, const QRect &geometry, const QString &caption)
{
    auto *jbutton = new JButton(caption, page);
    jbutton->setObjectName(QString::fromLatin1(name));
    jbutton->setColors(JButton::programColors());
    // The given rectangle stands whatever the caption's length, so a longer translation does not
    // widen the button.
    jbutton->setGeometry(geometry);
    return jbutton;
}

QLabel *label(QWidget *page, const char *name, int x, int y, const QString &caption)
{
    auto *text = new QLabel(caption, page);
    text->setObjectName(QString::fromLatin1(name));
    text->move(x, y);
    text->adjustSize();
    return text;
}

void groupTitle(QWidget *page, const char *name, int x, int y, const QString &caption,
                int lineStart, int lineEnd)
{
    QLabel *title = label(page, name, x, y, caption);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    // Bold text is wider than the face that label() measured, so the title is sized a second time,
    // before its bottom edge is used for the line.
    title->adjustSize();
    auto *line = new QFrame(page);
    line->setObjectName(QString::fromLatin1(name) + QStringLiteral("Line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // bottom() is the last pixel row inside the title: one at y = 5 that is 13 high ends at 17,
    // which puts the line at 24.
    line->setGeometry(lineStart, title->geometry().bottom() + 7, lineEnd - lineStart, 2);
}
} // namespace

// The caption names what a click will do, not the present state: while autorun is on, it offers to
// turn it off.
QString ControlPanelControls::autorunCaption(bool autorun)
{
#ifdef Q_OS_WIN
    return autorun ? tr("Do not run at Windows startup") : tr("Run at Windows startup");
#else
    return autorun ? tr("Do not run at system startup") : tr("Run at system startup");
#endif
}

ControlPanelControls::ControlPanelControls(QWidget *page)
{
    groupTitle(page, "Label1", 20, 5, tr(" General Options "), leftColumn, leftColumnEnd);
    // The check boxes of this group stand 19 pixels apart, from 29 down to 162; the minutes box
    // and its arrows share the row at 105.
    autoSavePresets = checkBox(page, "autoSavePresets", 9, 29, tr("Autosave last &Presets"));
    autoSaveMessage = checkBox(page, "autoSaveMessage", 9, 48, tr("Autosave last &message"));
    windowOnTop = checkBox(page, "windowOnTop", 9, 67, tr("&Window always on top"));
    minimizeToTray =
        checkBox(page, "CheckBoxMinimizeToTray", 9, 86, tr("Button [&X] minimize to tray"));
    checkReply = checkBox(page, "CheckBoxCheckReply", 9, 105, tr("Synchronize replies every"));
    editReplyMinute = new QLineEdit(page);
    editReplyMinute->setObjectName(QStringLiteral("editReplyMinute"));
    // The number is not typed in but changed through the arrows. Three characters are enough for
    // their upper limit of 999.
    editReplyMinute->setReadOnly(true);
    editReplyMinute->setMaxLength(3);
    EditLook::apply(editReplyMinute);
    editReplyMinute->setGeometry(151, 103, 27, 21);
    // Where Tahoma is missing, the fallback face runs wider than the room before the
    // minutes box: the caption is drawn just narrow enough to end before it.
    fitCaption(checkReply, editReplyMinute->x() - 1);
    upDown = new UpDown(page);
    upDown->setObjectName(QStringLiteral("UpDown"));
    // The arrows start at 151 + 27 = 178, flush with the right edge of the minutes box.
    upDown->setGeometry(178, 103, 16, 21);
    // The range starts at 1 because the page uses 0 minutes for replies that are not synchronized.
    upDown->setRange(1, 999);
    // AccessibleUpDown also takes its name from this buddy when the arrows have none.
    upDown->setBuddy(editReplyMinute);
    label(page, "Label4", 197, 107, tr("min."));
    // The minutes box is read with the words around it.
    editReplyMinute->setAccessibleName(tr("Synchronize replies every, minutes"));
    sound = checkBox(page, "CheckBoxSound", 9, 124, tr("Enable sound notifications"));
    updates = checkBox(page, "CheckBoxUpdates", 9, 143,
                       tr("Keep OvikClient updated to the newest version"));
    emailOnResponse =
        checkBox(page, "CheckBoxEmailOnResponse", 9, 162, tr("Send email when receive a response"));

    groupTitle(page, "Label2", 17, 181, tr(" Security Options "), leftColumn, leftColumnEnd);
    savePassword = checkBox(page, "savepsw", 9, 204, tr("&Save password"));
    changePassword = button(page, "JButton1", QRect(109, 201, 115, 22), tr("&Change password..."));
    forwardReplies =
        checkBox(page, "CheckBoxForwardReplies", 9, 232, tr("Forward replies to my cell phone"));
    repliesNumber = new QLineEdit(page);
    repliesNumber->setObjectName(QStringLiteral("EditRepliesNumber"));
    EditLook::apply(repliesNumber, QColor(249, 249, 250));
    repliesNumber->setGeometry(32, 253, 162, 21);
    repliesNumber->setToolTip(tr("Enter phone number"));
    // The box has no label of its own, so it is named with the caption of the check box above it.
    repliesNumber->setAccessibleName(tr("Forward replies to my cell phone"));
    incomingAll = checkBox(page, "CheckBoxIncomingAll", 9, 280,
                           tr("Allow numbers not in my contact list to message me"));

    groupTitle(page, "Label3", 238, 5, tr(" Other Settings "), rightColumn, rightColumnEnd);
    shortcuts = new JDropDownButton(tr("Add &Shortcuts"), page);
    shortcuts->setObjectName(QStringLiteral("ButtonSend"));
    shortcuts->setColors(JButton::programColors());
    shortcuts->setGeometry(242, 30, 176, 22);
    shortcutMenu = new OwnerDrawnMenu(page);
    shortcutMenu->setObjectName(QStringLiteral("PopupMenu1"));
    allShortcuts = shortcutMenu->addAction(tr("Add &all shortcuts"));
    // The default entry matches the button itself: the page makes all shortcuts for a click on
    // either.
    shortcutMenu->setDefaultAction(allShortcuts);
    shortcutMenu->addSeparator();
    desktopShortcut = shortcutMenu->addAction(tr("Add shortcut on &desktop"));
    startMenuShortcut = shortcutMenu->addAction(tr("Add shortcut to &Start Menu"));
    programsShortcut = shortcutMenu->addAction(tr("Add shortcut to &Programs Menu"));
    shortcuts->setDropDownMenu(shortcutMenu);
    // The caption for "off" is only a start; the page sets the right one when it fills the
    // controls from the settings.
    autorun = button(page, "JButton4", QRect(241, 57, 176, 22), autorunCaption(false));
    connection = button(page, "JButton3", QRect(241, 84, 177, 22), tr("&Connection properties..."));
    welcome = checkBox(page, "CheckBoxWelcome", 242, 111, tr("Show &Welcome dialog"));
    checkUpdates =
        button(page, "JButtonUpdates", QRect(259, 132, 158, 22), tr("Check for Updates"));

    // This title shares y = 181 with the security options, so the lower groups of both columns
    // begin level.
    groupTitle(page, "Label5", 245, 181, tr("Popup Windows"), rightColumn, rightColumnEnd);
    popupLostConnection = checkBox(page, "CheckBoxPopupLostConnection", 241, 204,
                                   tr("Show 'Lost connection' window popup"));
    popupMessageSent = checkBox(page, "CheckBoxPopupMessageSent", 241, 227,
                                tr("Show 'Message sent' window popup"));
    popupMessageNotSent = checkBox(page, "CheckBoxPopupMessageNotSent", 241, 250,
                                   tr("Show 'Message not sent' window popup"));
}
