#pragma once
// The group dialog: the name of a group being added or renamed. Made for one use.

#include "ui/dialogs/ovikdialog.h"

class JButton;
class QLineEdit;

class TFormGroup : public OvikDialog
{
    Q_OBJECT

public:
    explicit TFormGroup(QWidget *parent = nullptr);

    // Shows a new dialog over owner ("Add group" when isNew, else "Edit group")
    // starting with initialName. Returns the name exactly as typed on OK, and an
    // empty text when the dialog was cancelled.
    static QString ExecuteGroupDialog(QWidget *owner, bool isNew, const QString &initialName);

private:
    void Edit1Change();

    QLineEdit *m_edit = nullptr;
    JButton *m_ok = nullptr;
};
