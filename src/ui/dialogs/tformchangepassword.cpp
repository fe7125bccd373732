#include "tformchangepassword.h"

#include "core/userfeedback.h"
#include "ui/widgets/editlook.h"
#include "ui/widgets/jbutton.h"
#include "ui/widgets/labelbuddy.h"

#include <QLineEdit>
#include <QPointer>

TFormChangePassword::TFormChangePassword(UserFeedback &feedback, QWidget *parent)
    : OvikDialog(parent, QStringLiteral("FormChangePassword"), QSize(252, 244), 7),
      m_feedback(feedback)
{
    setWindowTitle(tr("Change Password"));
    addLabel(tr("Password:"), QPoint(9, 48), QStringLiteral("Label1"));
    m_current = addEdit(QStringLiteral("Edit1"), QRect(10, 67, 231, 21), EditLook::fieldColor());
    addLabel(tr("New Password:"), QPoint(9, 96), QStringLiteral("Label2"));
    m_new = addEdit(QStringLiteral("Edit2"), QRect(9, 115, 232, 21), EditLook::fieldColor());
    addLabel(tr("Confirm Password:"), QPoint(9, 144), QStringLiteral("Label3"));
    m_confirm = addEdit(QStringLiteral("Edit3"), QRect(9, 163, 232, 21), EditLook::fieldColor());
    for (QLineEdit *edit : {m_current, m_new, m_confirm})
        edit->setEchoMode(QLineEdit::Password);
    LabelBuddy::bind(this, "Label1", m_current);
    LabelBuddy::bind(this, "Label2", m_new);
    LabelBuddy::bind(this, "Label3", m_confirm);

    JButton *ok = addButton(tr("&OK"), QStringLiteral("JButton2"), QRect(57, 202, 88, 22), jmrNone);
    ok->setDefault(true);
    connect(ok, &JButton::clicked, this, &TFormChangePassword::JButton2Click);
    JButton *cancel =
        addButton(tr("&Cancel"), QStringLiteral("JButton1"), QRect(152, 202, 88, 22), jmrCancel);
    cancel->setCancel(true);
    m_current->setFocus();
}

bool TFormChangePassword::ExecuteChangePasswordDialog(UserFeedback &feedback, QWidget *owner,
                                                      QString &current, QString &newPassword)
{
    QPointer<TFormChangePassword> dialog = new TFormChangePassword(feedback, owner);
    const int result = dialog->exec();
    // The owner may have gone while the dialog ran.
    if (!dialog)
        return false;
    const bool ok = result == jmrOk;
    if (ok) {
        current = dialog->m_current->text();
        newPassword = dialog->m_new->text();
    }
    delete dialog;
    return ok;
}

void TFormChangePassword::JButton2Click()
{
    // Exactly the same text, letter case included; empty passwords are left to the service.
    if (m_new->text() == m_confirm->text()) {
        done(jmrOk);
        return;
    }
    m_feedback.ShowNotice(this, mismatchNotice());
}
