/*
 * Asks for a preset name in a modal dialog and returns it as text. AskPresetName makes the dialog,
 * runs it and frees it; meanwhile Edit1Change keeps OK disabled until the typed name has something
 * left after trimming.
 */
#include "tformsavepresets.h"

#include "addressbook/addressbookeditor.h"
#include "core/codepage.h"
#include "ui/widgets/codepagemarks.h"
#include "ui/widgets/jbutton.h"
#include "ui/widgets/labelbuddy.h"

#include <QLineEdit>
#include <QPointer>

TFormSavePresets::TFormSavePresets(QWidget *parent)
    : OvikDialog(parent, QStringLiteral("FormSavePresets"), QSize(249, 138), 6)
{
    setWindowTitle(tr("Save Preset"));
    addLabel(tr("Preset name:"), QPoint(8, 48), QStringLiteral("Label1"));
    m_edit = addEdit(QStringLiteral("Edit1"), QRect(8, 64, 233, 21), Qt::white);
    // The name is kept in the settings file in the 8-bit code page.
    CodePageMarks::watch(m_edit, CodePage::system());
    LabelBuddy::bind(this, "Label1", m_edit);
    connect(m_edit, &QLineEdit::textChanged, this, &TFormSavePresets::Edit1Change);

    m_ok = addButton(tr("&OK"), QStringLiteral("JButton2"), QRect(57, 98, 88, 22), jmrOk);
    m_ok->setDefault(true);
    // The field starts empty and textChanged has not fired yet, so the disabled state is set by
    // hand.
    m_ok->setEnabled(false);
    JButton *cancel =
        addButton(tr("&Cancel"), QStringLiteral("JButton1"), QRect(152, 98, 88, 22), jmrCancel);
    cancel->setCancel(true);
    m_edit->setFocus();
}

QString TFormSavePresets::AskPresetName(QWidget *owner)
{
    QPointer<TFormSavePresets> dialog = new TFormSavePresets(owner);
    const int result = dialog->exec();
    // The dialog is gone if its owner was destroyed during exec(); the caller gets the same empty
    // text as for Cancel.
    if (!dialog)
        return QString();
    const QString name = result == jmrOk ? dialog->m_edit->text() : QString();
    delete dialog;
    return name;
}

// A name of blanks and control characters only would be no name.
void TFormSavePresets::Edit1Change()
{
    // Trimming serves this test alone; AskPresetName returns the text untrimmed.
    m_ok->setEnabled(!AddressBookEditor::trimmedGroupName(m_edit->text()).isEmpty());
}
