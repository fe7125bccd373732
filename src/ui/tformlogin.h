#pragma once
// The sign-in window: the "Login" page with login, password and the list of users
// who signed in on this machine, the "New User" page that leads to the registration
// page, "Save password" and the connection settings. Shown modally at start and again
// whenever a session is lost.

#include "ui/uicontext.h"

#include <QDialog>

#include <functional>
#include <memory>

class ArrowButton;
class JButton;
class OwnerDrawnMenu;
class QCheckBox;
class QLineEdit;
class QWidget;
class SignInFlow;
class ToolBar;
struct ToolBarData;

class TFormLogin : public QDialog
{
    Q_OBJECT

public:
    // signIn: what "Sign In" runs; openConnectionDialog: what "Connection
    // properties..." opens over its owner, nothing when empty.
    TFormLogin(UiContext &context, SignInFlow &signIn,
               std::function<void(QWidget *owner)> openConnectionDialog = {},
               QWidget *parent = nullptr);
    ~TFormLogin() override;

    // The notice for a sign-in that did not succeed.
    static QString noticeFor(const QString &result);
    // Told once when passwords cannot be kept.
    static QString passwordStoreNotice();

    ToolBar *pageToolBar() const { return m_toolBar; }
    OwnerDrawnMenu *userMenu() const { return m_userMenu; }
    // Whether the welcome dialog may still come (first showing of this run).
    bool firstActivation() const { return m_firstActivation; }

    // Flips between "Login" and "New User" (Ctrl+Tab, Ctrl+Shift+Tab).
    void switchPage();
    // The "Sign In" button.
    void JDropDownButton1Click();
    // The "Register" button: the registration page in the browser.
    void JButton2Click();
    // The "Connection properties..." button.
    void JButton3Click();
    // The button beside the login: the user list, sorted, under the button.
    void moreClick();
    // A user picked from the list.
    void userItemClick(const QString &name);
    // The registration page's address.
    QUrl registrationUrl() const;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *e) override;
    void done(int result) override;

private:
    void buildLoginPage();
    void buildNewUserPage();
    void fillUserMenu();
    void showLastUser();
    void focusFirstEmptyField();
    void FormActivate();
    void activateOnce();
    void warnAboutPasswordStore();
    void saveToggled(bool on);

    UiContext &m_context;
    SignInFlow &m_signInFlow;
    std::function<void(QWidget *owner)> m_openConnectionDialog;
    ToolBar *m_toolBar = nullptr;
    QWidget *m_panelLogin = nullptr;
    QWidget *m_panelNew = nullptr;
    QLineEdit *m_editLogin = nullptr;
    QLineEdit *m_editPass = nullptr;
    ArrowButton *m_more = nullptr;
    JButton *m_signIn = nullptr;
    QCheckBox *m_savePassword = nullptr;
    OwnerDrawnMenu *m_userMenu = nullptr;
    std::unique_ptr<ToolBarData> m_loginPage;
    std::unique_ptr<ToolBarData> m_newPage;
    bool m_firstActivation = true;
    bool m_activationPending = false;
    bool m_passwordStoreTold = false;
};
