#pragma once
// The "Import contacts" dialog: what a contact list file would add before anything
// is sent. Shows the target group, a table of the contacts with the phone as it will
// be sent and why a row is left out, the counts, the default country (for files
// that do not name every country), the name and phone columns of a spreadsheet, and
// Import (the default button) and Cancel. Made for one use.

#include "ui/dialogs/ovikdialog.h"

class ContactImportPreview;
class ImportPreviewModel;
class JButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QTableView;

class TFormImportContacts : public OvikDialog
{
    Q_OBJECT

public:
    TFormImportContacts(ContactImportPreview &preview, const QString &targetGroup,
                        QWidget *parent = nullptr);

    // True when the person pressed Import; the preview then holds the choices.
    static bool ExecutePreview(QWidget *owner, ContactImportPreview &preview,
                               const QString &targetGroup);

    QTableView *table() const { return m_table; }

private:
    // A bold label and a drop-down list beside it: "Label<role>", "Combo<role>".
    QComboBox *addChooser(const QString &caption, const QString &role, const QPoint &at, int width);
    void fillCountries();
    void fillColumns();
    void CountryChange();
    void ColumnChange();
    void updateCounts();

    ContactImportPreview &m_preview;
    ImportPreviewModel *m_model;
    QTableView *m_table = nullptr;
    QComboBox *m_country = nullptr;
    QComboBox *m_nameColumn = nullptr;
    QComboBox *m_phoneColumn = nullptr;
    QCheckBox *m_duplicates = nullptr;
    QCheckBox *m_invalid = nullptr;
    QLabel *m_counts = nullptr;
    JButton *m_import = nullptr;
};
