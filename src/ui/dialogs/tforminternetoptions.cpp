#include "tforminternetoptions.h"

#include "settings/proxysettings.h"
#include "ui/widgets/jbutton.h"
#include "ui/widgets/labelbuddy.h"
#include "ui/widgets/uifont.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {

// The form's own face; its labels and check boxes keep Tahoma.
QFont formFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

QCheckBox *checkBox(QWidget *parent, const QString &caption, const QString &name, const QPoint &at)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setFont(UiFont::tahoma(8));
    box->move(at);
    box->adjustSize();
    return box;
}

} // namespace

TFormInternetOptions::TFormInternetOptions(ProxySettings &settings, QWidget *owner)
    : OvikDialog(owner, QStringLiteral("FormInternetOptions"), QSize(242, 291), 7),
      m_settings(settings)
{
    setWindowTitle(tr("Internet Options"));
    setFont(formFont());
    buildProxyRows();
    buildAuthRows();

    JButton *ok = addButton(tr("&OK"), QStringLiteral("JButton2"), QRect(49, 250, 88, 22), jmrNone);
    ok->setDefault(true);
    connect(ok, &JButton::clicked, this, &TFormInternetOptions::JButton2Click);
    JButton *cancel =
        addButton(tr("&Cancel"), QStringLiteral("JButton1"), QRect(144, 250, 88, 22), jmrCancel);
    cancel->setCancel(true);

    m_proxy->setChecked(settings.proxy);
    m_auth->setChecked(settings.auth);
    m_host->setText(settings.host);
    m_port->setText(settings.port);
    m_user->setText(settings.user);
    m_password->setText(settings.password);
    updateEnabling();
}

void TFormInternetOptions::buildProxyRows()
{
    m_proxy = checkBox(this, tr("&Use proxy server"), QStringLiteral("proxy"), QPoint(10, 56));
    m_hostLabel = addLabel(tr("Host:"), QPoint(13, 80), QStringLiteral("Label1"));
    m_portLabel = addLabel(tr("Port:"), QPoint(175, 80), QStringLiteral("Label2"));
    m_host = addEdit(QStringLiteral("host"), QRect(9, 96, 160, 21), Qt::white);
    m_port = addEdit(QStringLiteral("port"), QRect(177, 96, 57, 21), Qt::white);
    LabelBuddy::bind(m_hostLabel, m_host);
    LabelBuddy::bind(m_portLabel, m_port);
    connect(m_proxy, &QCheckBox::toggled, this, &TFormInternetOptions::updateEnabling);
}

void TFormInternetOptions::buildAuthRows()
{
    m_auth = checkBox(this, tr("Use &authentication"), QStringLiteral("auth"), QPoint(8, 128));
    m_userLabel = addLabel(tr("User name:"), QPoint(10, 152), QStringLiteral("Label3"));
    m_user = addEdit(QStringLiteral("username"), QRect(9, 168, 224, 21), Qt::white);
    m_passwordLabel = addLabel(tr("Password:"), QPoint(9, 200), QStringLiteral("Label4"));
    m_password = addEdit(QStringLiteral("password"), QRect(9, 216, 224, 21), Qt::white);
    m_password->setEchoMode(QLineEdit::Password);
    LabelBuddy::bind(m_userLabel, m_user);
    LabelBuddy::bind(m_passwordLabel, m_password);
    connect(m_auth, &QCheckBox::toggled, this, &TFormInternetOptions::updateEnabling);
}

void TFormInternetOptions::updateEnabling()
{
    const bool proxy = m_proxy->isChecked();
    const bool credentials = proxy && m_auth->isChecked();
    for (QWidget *control :
         std::initializer_list<QWidget *>{m_hostLabel, m_portLabel, m_host, m_port, m_auth})
        control->setEnabled(proxy);
    for (QWidget *control :
         std::initializer_list<QWidget *>{m_userLabel, m_passwordLabel, m_user, m_password})
        control->setEnabled(credentials);
}

void TFormInternetOptions::Execute(ProxySettings &settings, QWidget *owner)
{
    QPointer<TFormInternetOptions> dialog = new TFormInternetOptions(settings, owner);
    dialog->exec();
    delete dialog;
}

void TFormInternetOptions::JButton2Click()
{
    // No checks: what is typed is what the next command tries, also while the proxy is
    // off and the disabled fields still hold what was loaded.
    m_settings.proxy = m_proxy->isChecked();
    m_settings.host = m_host->text();
    m_settings.port = m_port->text();
    m_settings.user = m_user->text();
    m_settings.password = m_password->text();
    m_settings.auth = m_auth->isChecked();
    done(jmrOk);
}
