#pragma once
// The save preset dialog: the name to keep the ticked recipients under. Made for
// one use.

#include "ui/dialogs/ovikdialog.h"

class JButton;
class QLineEdit;

class TFormSavePresets : public OvikDialog
{
    Q_OBJECT

public:
    explicit TFormSavePresets(QWidget *parent = nullptr);

    // Shows a new dialog over owner; the name exactly as typed on OK, empty text
    // when cancelled.
    static QString AskPresetName(QWidget *owner);

private:
    void Edit1Change();

    QLineEdit *m_edit = nullptr;
    JButton *m_ok = nullptr;
};
