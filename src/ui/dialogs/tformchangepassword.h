#pragma once
// The password dialog: the current password and the new one twice. It closes with
// OK only when both new passwords are the same. Made for one use.

#include "ui/dialogs/ovikdialog.h"

class QLineEdit;
class UserFeedback;

class TFormChangePassword : public OvikDialog
{
    Q_OBJECT

public:
    // Notices show through feedback.
    explicit TFormChangePassword(UserFeedback &feedback, QWidget *parent = nullptr);

    // Shows a new dialog over owner. On OK fills the current and the new password,
    // both as typed, and returns true.
    static bool ExecuteChangePasswordDialog(UserFeedback &feedback, QWidget *owner,
                                            QString &current, QString &newPassword);

    // The OK button: closes with OK when the new passwords match, else says so.
    void JButton2Click();

    static QString mismatchNotice() { return tr("Passwords do not match!"); }

private:
    UserFeedback &m_feedback;
    QLineEdit *m_current = nullptr;
    QLineEdit *m_new = nullptr;
    QLineEdit *m_confirm = nullptr;
};
