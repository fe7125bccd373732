#include "tformgroup.h"

#include "core/codepage.h"
#include "ui/widgets/codepagemarks.h"
#include "ui/widgets/jbutton.h"
#include "ui/widgets/labelbuddy.h"

#include <QLineEdit>
#include <QPointer>

TFormGroup::TFormGroup(QWidget *parent)
    : OvikDialog(parent, QStringLiteral("FormGroup"), QSize(249, 138), 6)
{
    addLabel(tr("Group name:"), QPoint(8, 48), QStringLiteral("Label1"));
    m_edit = addEdit(QStringLiteral("Edit1"), QRect(8, 64, 233, 21), Qt::white);
    // The name travels and is kept in the 8-bit code page.
    CodePageMarks::watch(m_edit, CodePage::system());
    LabelBuddy::bind(this, "Label1", m_edit);
    connect(m_edit, &QLineEdit::textChanged, this, &TFormGroup::Edit1Change);

    m_ok = addButton(tr("&OK"), QStringLiteral("JButton2"), QRect(57, 98, 88, 22), jmrOk);
    m_ok->setDefault(true);
    m_ok->setEnabled(false);
    JButton *cancel =
        addButton(tr("&Cancel"), QStringLiteral("JButton1"), QRect(152, 98, 88, 22), jmrCancel);
    cancel->setCancel(true);
    m_edit->setFocus();
}

QString TFormGroup::ExecuteGroupDialog(QWidget *owner, bool isNew, const QString &initialName)
{
    QPointer<TFormGroup> dialog = new TFormGroup(owner);
    dialog->setWindowTitle(isNew ? tr("Add group") : tr("Edit group"));
    dialog->m_edit->setText(initialName);
    dialog->Edit1Change();
    const int result = dialog->exec();
    // The owner may have gone while the dialog ran.
    if (!dialog)
        return QString();
    const QString name = result == jmrOk ? dialog->m_edit->text() : QString();
    delete dialog;
    return name;
}

void TFormGroup::Edit1Change()
{
    m_ok->setEnabled(!m_edit->text().trimmed().isEmpty());
}
