/*
 * Builds the two-page sign-in dialog, hands the typed login and password to the sign-in flow, and
 * accepts the dialog when the flow returns OK. The fields are filled from the settings, by
 * showLastUser at construction or by userItemClick from the user list. Each showing sets
 * m_activationPending, and the first expose event or a timer, whichever comes first, leads to
 * activateOnce. That runs the welcome dialog and then, if due, the password store's notice, each
 * held to one appearance by its own flag.
 */
#include "tformlogin.h"

#include "core/session.h"
#include "core/userfeedback.h"
#include "protocol/messagetexts.h"
#include "protocol/resultcodes.h"
#include "settings/oviksettings.h"
#include "signin/signinflow.h"
#include "ui/tformwelcome.h"
#include "ui/uiresources.h"
#include "ui/widgets/arrowbutton.h"
#include "ui/widgets/editlook.h"
#include "ui/widgets/jbutton.h"
#include "ui/widgets/labelbuddy.h"
#include "ui/widgets/ownerdrawnmenu.h"
#include "ui/widgets/picturestrip.h"
#include "ui/widgets/toolbar.h"
#include "ui/widgets/toolbardata.h"
#include "ui/widgets/uifont.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

namespace {
// The controls are placed in fixed pixels against this size: the login panel ends at 72 + 217 =
// 289, and the bottom strip starts at 303 - 7 = 296.
constexpr int ClientWidth = 266;
constexpr int ClientHeight = 303;

QWidget *whitePanel(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    // Without its own fill a child widget would let the dialog's background show through.
    panel->setAutoFillBackground(true);
    panel->setGeometry(geometry);
    return panel;
}

QLabel *boldLabel(QWidget *parent, const QString &caption, const QString &name)
{
    auto *label = new QLabel(caption, parent);
    // The pages later refer to a label by this name when they bind it to its edit box.
    label->setObjectName(name);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

JButton *button(QWidget *parent, const QString &caption, const QString &name, const QRect &geometry)
{
    auto *result = new JButton(caption, parent);
    result->setObjectName(name);
    result->setColors(JButton::programColors());
    result->setGeometry(geometry);
    return result;
}

QLineEdit *edit(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *result = new QLineEdit(parent);
    result->setObjectName(name);
    EditLook::apply(result);
    result->setGeometry(geometry);
    return result;
}
} // namespace

TFormLogin::TFormLogin(UiContext &context, SignInFlow &signIn,
                       std::function<void(QWidget *owner)> openConnectionDialog, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_context(context), m_signInFlow(signIn),
      m_openConnectionDialog(std::move(openConnectionDialog))
{
    UiResources::ensureLoaded();
    setObjectName(QStringLiteral("FormLogin"));
    UiFont::applyWindowLook(this);
    setFixedSize(ClientWidth, ClientHeight);
    setWindowIcon(UiResources::icon(QStringLiteral("app")));

    // Both pages come first: the tab order below needs their fields and the Sign In button, and
    // the tool bar items need their panels.
    buildLoginPage();
    buildNewUserPage();

    // A child of the dialog, not of the login panel, and created after both panels, so it lies
    // above them and stays when the pages switch. The connection button below is placed the same
    // way.
    m_savePassword = new QCheckBox(tr("Save password"), this);
    m_savePassword->setObjectName(QStringLiteral("CheckBox1"));
    m_savePassword->move(8, 232);
    // Sized for its caption: where Tahoma is missing the fallback face runs wider.
    m_savePassword->resize(std::max(97, m_savePassword->sizeHint().width()), 17);
    // Only the user's own tick asks for the store, not a user filled in from the list.
    connect(m_savePassword, &QCheckBox::clicked, this, &TFormLogin::saveToggled);
    JButton *connection = button(this, tr("&Connection properties..."), QStringLiteral("JButton3"),
                                 QRect(8, 256, 137, 22));
    connection->resize(
        std::max(137, connection->fontMetrics().horizontalAdvance(connection->text()) + 10), 22);
    connect(connection, &JButton::clicked, this, &TFormLogin::JButton3Click);
    // Each call puts its second widget after its first, so the pairs must stay in this sequence to
    // form one chain from the login to the connection button.
    setTabOrder(m_editLogin, m_editPass);
    setTabOrder(m_editPass, m_savePassword);
    setTabOrder(m_savePassword, m_signIn);
    setTabOrder(m_signIn, connection);
    auto *strip = new PictureStrip(QStringLiteral("strip-bottom"), this);
    strip->setObjectName(QStringLiteral("Image1"));
    strip->setGeometry(0, ClientHeight - 7, ClientWidth, 7);

    m_userMenu = new OwnerDrawnMenu(this);
    m_userMenu->setObjectName(QStringLiteral("PopupMenu1"));

    // The pages' hot keys act on this window only.
    const QKeySequence keys[] = {QKeySequence(Qt::CTRL | Qt::Key_Tab),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)};
    // Qt reports Shift+Tab as Backtab, so both forms are bound. With two pages, forward and
    // backward are the same switch.
    for (const QKeySequence &key : keys) {
        auto *shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, &TFormLogin::switchPage);
    }

    // The tool bar goes over the panels' top edge, as the pages sit 72 pixels down.
    m_toolBar = new ToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("PageToolBar"));
    // Connected before the items are added, so that a selection made while adding them already
    // reaches it. Either side may be null or have no page.
    connect(m_toolBar, &ToolBar::changed, this, [](ToolBarData *previous, ToolBarData *current) {
        if (previous && previous->page)
            previous->page->hide();
        if (current && current->page)
            current->page->show();
    });
    // The dialog owns the item data and gives the tool bar a plain pointer, so the data must live
    // as long as the item uses it.
    m_loginPage = std::make_unique<ToolBarData>(tr("Login"), m_panelLogin);
    m_toolBar->addItem(tr("Login"), QStringLiteral(":/widgets/pages/BTN_LOGIN.svg"),
                       m_loginPage.get(), true);
    m_newPage = std::make_unique<ToolBarData>(tr("New User"), m_panelNew);
    m_toolBar->addItem(tr("New User"), QStringLiteral(":/widgets/pages/BMP_NEW.svg"),
                       m_newPage.get(), false);
    m_toolBar->raise();

    // Runs last because it writes to both edit boxes and the check box.
    showLastUser();
}

TFormLogin::~TFormLogin() = default;

void TFormLogin::buildLoginPage()
{
    m_panelLogin = whitePanel(this, QStringLiteral("PanelLogin"), QRect(1, 72, 265, 217));
    boldLabel(m_panelLogin, tr("Login:"), QStringLiteral("Label1"))->move(9, 8);
    m_editLogin = edit(m_panelLogin, QStringLiteral("EditLogin"), QRect(9, 27, 223, 21));
    m_more = new ArrowButton(m_panelLogin);
    m_more->setObjectName(QStringLiteral("more"));
    m_more->setColors(JButton::programColors());
    m_more->setGeometry(232, 27, 24, 20);
    m_more->setToolTip(tr("Show user list"));
    // Tab goes from the login straight to the password; the list opens with the
    // mouse or with Alt+Down in the login box, as a combo box's would.
    m_more->setFocusPolicy(Qt::NoFocus);
    connect(m_more, &JButton::clicked, this, &TFormLogin::moreClick);
    auto *userList = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Down), m_editLogin);
    // Limits Alt+Down to the time when the login box itself has the focus.
    userList->setContext(Qt::WidgetShortcut);
    connect(userList, &QShortcut::activated, this, &TFormLogin::moreClick);
    boldLabel(m_panelLogin, tr("Password:"), QStringLiteral("Label2"))->move(9, 56);
    m_editPass = edit(m_panelLogin, QStringLiteral("EditPass"), QRect(8, 75, 249, 21));
    m_editPass->setEchoMode(QLineEdit::Password);
    LabelBuddy::bind(m_panelLogin, "Label1", m_editLogin);
    LabelBuddy::bind(m_panelLogin, "Label2", m_editPass);
    m_signIn =
        button(m_panelLogin, tr("&Sign In"), QStringLiteral("JButton1"), QRect(168, 184, 88, 22));
    m_signIn->setDefault(true);
    connect(m_signIn, &JButton::clicked, this, &TFormLogin::JDropDownButton1Click);
}

void TFormLogin::buildNewUserPage()
{
    m_panelNew = whitePanel(this, QStringLiteral("PanelNew"), QRect(1, 72, 265, 208));
    QLabel *label =
        boldLabel(m_panelNew, tr("If you want to create new user, please click the button below."),
                  QStringLiteral("Label3"));
    label->setWordWrap(true);
    label->setGeometry(9, 8, 248, 33);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    JButton *registration =
        button(m_panelNew, tr("&Register"), QStringLiteral("JButton2"), QRect(88, 64, 88, 22));
    registration->setDefault(true);
    connect(registration, &JButton::clicked, this, &TFormLogin::JButton2Click);
}

QString TFormLogin::noticeFor(const QString &result)
{
    if (result == ResultCode::Suspended)
        return MessageText::Suspended;
    if (result == ResultCode::Password)
        return MessageText::WrongPassword;
    // Every result other than the two above, including one this function does not know, is told as
    // a connection problem. The caller has already dealt with OK.
    return MessageText::Connection;
}

QString TFormLogin::passwordStoreNotice()
{
    return tr("The password store of this computer cannot be reached, so OvikClient cannot keep "
              "saved passwords. Please type your password each time you sign in.");
}

void TFormLogin::showLastUser()
{
    OvikSettings &settings = m_context.settings;
    const UserSettings *user = settings.SelectUser(settings.generalSettings.user);
    if (!user)
        return;
    // A user without a saved password gets only the name filled in. With no user at all the fields
    // stay empty, and focusFirstEmptyField then picks the login box.
    m_editLogin->setText(user->name);
    if (user->savePassword) {
        m_editPass->setText(user->password);
        m_savePassword->setChecked(true);
    }
}

void TFormLogin::switchPage()
{
    // Flips between the two pages: 0 ^ 1 = 1 and 1 ^ 1 = 0. A third page would break this, as
    // index 2 would give 3.
    m_toolBar->selectItem(m_toolBar->selectedIndex() ^ 1);
}

void TFormLogin::JDropDownButton1Click()
{
    const QString login = m_editLogin->text();
    // Trimming serves only this test; the flow gets the login as typed, with any spaces around it.
    if (login.trimmed().isEmpty())
        return;
    const QString result =
        m_signInFlow.SignIn(this, login, m_editPass->text(), m_savePassword->isChecked());
    if (result == ResultCode::OK) {
        // Ends the exec() that SignInHost waits in. On any other result the dialog stays open with
        // its fields untouched, ready for another try.
        accept();
        return;
    }
    m_context.feedback.ShowNotice(this, noticeFor(result));
    raise();
    activateWindow();
}

QUrl TFormLogin::registrationUrl() const
{
    // Works on a copy, so the shared address is unchanged. setPath replaces the whole path: a base
    // path of /a/b becomes /create_account.html, while the host stays.
    QUrl url = m_context.webUrl;
    url.setPath(QStringLiteral("/create_account.html"));
    return url;
}

void TFormLogin::JButton2Click()
{
    m_context.feedback.OpenWebAddress(registrationUrl());
}

void TFormLogin::JButton3Click()
{
    // Calling an empty std::function would throw, so without a handler the button does nothing.
    if (m_openConnectionDialog)
        m_openConnectionDialog(this);
}

void TFormLogin::fillUserMenu()
{
    // Once the list has been shown it stays sorted, also in the settings file.
    m_context.settings.sortUsers();
    // The menu is rebuilt at each opening; clearing it deletes the actions it owns, and their
    // connections go with them.
    m_userMenu->clear();
    for (const auto &entry : m_context.settings.users()) {
        const QString name = entry.record->name;
        // The menu makes no accelerator keys of its own: an "&" in a name is shown as is.
        QAction *item =
            m_userMenu->addAction(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // The caption of a user "A&B" reads "A&&B", so the real name is kept here and in the
        // handler's own copy, which does not depend on the settings' record staying alive.
        item->setData(name);
        connect(item, &QAction::triggered, this, [this, name] { userItemClick(name); });
    }
}

void TFormLogin::moreClick()
{
    fillUserMenu();
    if (m_userMenu->isEmpty())
        return;
    // The point is the button's bottom right corner, (24, 20) in its own coordinates, turned into
    // screen coordinates.
    OwnerDrawnMenu::execRightAligned(
        m_userMenu, m_more->mapToGlobal(QPoint(m_more->width(), m_more->height())));
}

void TFormLogin::userItemClick(const QString &name)
{
    const UserSettings *user = m_context.settings.FindUser(name);
    // A name no longer in the settings empties the form, so that nothing of the user shown before
    // is left beside it.
    if (!user) {
        m_editLogin->clear();
        m_editPass->clear();
        m_savePassword->setChecked(false);
        return;
    }
    m_editLogin->setText(user->name);
    // Written even when no password is saved, or the previous user's password would stay in the
    // box under the new name.
    m_editPass->setText(user->savePassword ? user->password : QString());
    m_savePassword->setChecked(user->savePassword);
}

void TFormLogin::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    focusFirstEmptyField();
    // The welcome dialog and the password store's notice come once the window has
    // drawn itself, so that building them never holds up its first picture. A window
    // that is not drawn (minimised by the desktop) gets them a moment later all the same.
    m_activationPending = true;
    // The filter is installed at each showing, as the window handle may differ; installing it
    // again on the same handle does not double it.
    if (QWindow *window = windowHandle())
        window->installEventFilter(this);
    // The timer is the fallback for a window that gets no expose event. When the expose came
    // first, activateOnce finds the flag cleared and returns.
    QTimer::singleShot(250, this, &TFormLogin::activateOnce);
}

bool TFormLogin::eventFilter(QObject *watched, QEvent *event)
{
    // The window is drawn while this expose event is handled; what is posted now
    // runs after that.
    if (m_activationPending && watched == windowHandle() && event->type() == QEvent::Expose)
        QTimer::singleShot(0, this, &TFormLogin::activateOnce);
    // The expose event is only observed and goes on to its normal handling. Several of them may
    // each post a call, of which one takes effect.
    return QDialog::eventFilter(watched, event);
}

void TFormLogin::activateOnce()
{
    // The flag is cleared before anything is shown, because the welcome dialog runs its own event
    // loop in which the 250 ms timer may still fire. A window hidden by then loses this turn and
    // waits for its next showing.
    if (!std::exchange(m_activationPending, false) || !isVisible())
        return;
    FormActivate();
    if (m_context.settings.takePasswordStoreWarning())
        warnAboutPasswordStore();
}

void TFormLogin::focusFirstEmptyField()
{
    // On the New User page the login fields are hidden, so the focus is left alone.
    if (m_toolBar->selectedIndex() != 0)
        return;
    if (m_editLogin->text().isEmpty())
        m_editLogin->setFocus();
    else
        m_editPass->setFocus();
}

void TFormLogin::FormActivate()
{
    // The first activation is used up even when the welcome dialog is switched off, so switching
    // it on later does not bring it up in this window.
    const bool first = std::exchange(m_firstActivation, false);
    if (!first || !m_context.settings.generalSettings.showWelcome)
        return;
    // exec() runs an event loop in which the dialog could be destroyed. The QPointer then becomes
    // null, and deleting null does nothing.
    QPointer<TFormWelcome> welcome = new TFormWelcome(m_context.session.AppVersion);
    welcome->exec();
    delete welcome;
    if (isVisible()) {
        raise();
        activateWindow();
    }
}

void TFormLogin::saveToggled(bool on)
{
    // The tick is left in place; the user is only told that the password cannot be kept.
    if (on && !m_context.settings.passwordStoreAvailable())
        warnAboutPasswordStore();
}

void TFormLogin::warnAboutPasswordStore()
{
    // activateOnce and saveToggled share this flag, so the notice appears at most once per window.
    // It is set before the notice opens, which also covers a second call made meanwhile.
    if (std::exchange(m_passwordStoreTold, true))
        return;
    m_context.feedback.ShowInformation(this, tr("Save password"), passwordStoreNotice());
}

void TFormLogin::keyPressEvent(QKeyEvent *e)
{
    // Escape does not close the sign-in window: closing it at start ends the program.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFormLogin::done(int result)
{
    // The base call hides the dialog first. Changing a window flag hides a widget that is showing,
    // so it must come after, when there is nothing left to hide.
    QDialog::done(result);
    // From the second showing on (a new sign-in after a lost session) the window
    // cannot be minimized.
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
}
