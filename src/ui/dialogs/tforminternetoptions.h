#pragma once
// The connection dialog: whether commands go through an HTTP proxy, its host and
// port, and whether it needs a user name and password. OK stores what is typed, as
// it is, in the proxy settings; the next command uses them.

#include "ui/dialogs/ovikdialog.h"

struct ProxySettings;
class QCheckBox;
class QLabel;
class QLineEdit;

class TFormInternetOptions : public OvikDialog
{
    Q_OBJECT

public:
    // Loads settings into the controls; OK writes them back.
    TFormInternetOptions(ProxySettings &settings, QWidget *owner = nullptr);

    // Shows a new dialog over the window that opens it, modally, and frees it.
    static void Execute(ProxySettings &settings, QWidget *owner);

    // The OK button: copies every control into the settings and closes.
    void JButton2Click();

private:
    void buildProxyRows();
    void buildAuthRows();
    // Host and port follow "Use proxy server"; user name and password need both boxes.
    void updateEnabling();

    ProxySettings &m_settings;
    QCheckBox *m_proxy = nullptr;
    QLabel *m_hostLabel = nullptr;
    QLabel *m_portLabel = nullptr;
    QLineEdit *m_host = nullptr;
    QLineEdit *m_port = nullptr;
    QCheckBox *m_auth = nullptr;
    QLabel *m_userLabel = nullptr;
    QLabel *m_passwordLabel = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
};
