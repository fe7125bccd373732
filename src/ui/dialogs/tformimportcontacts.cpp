#include "tformimportcontacts.h"

#include "addressbook/contactimportpreview.h"
#include "ui/dialogs/importpreviewmodel.h"
#include "ui/widgets/jbutton.h"
#include "ui/widgets/labelbuddy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QTableView>

namespace {

constexpr QSize clientSize{560, 470};

QString english(qsizetype n)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(n);
}

} // namespace

TFormImportContacts::TFormImportContacts(ContactImportPreview &preview, const QString &targetGroup,
                                         QWidget *parent)
    : OvikDialog(parent, QStringLiteral("FormImportContacts"), clientSize, 6), m_preview(preview),
      m_model(new ImportPreviewModel(preview, this))
{
    setWindowTitle(tr("Import contacts"));
    auto *intro = new QLabel(tr("These contacts will be added to the address book. Nothing is "
                                "sent before you press Import."),
                             this);
    intro->setObjectName(QStringLiteral("LabelIntro"));
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    intro->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    intro->setGeometry(8, 45, 420, 29);
    addLabel(tr("Into group:"), QPoint(8, 90), QStringLiteral("LabelGroup"));
    auto *group = new QLabel(targetGroup, this);
    group->setObjectName(QStringLiteral("LabelGroupName"));
    group->setTextFormat(Qt::PlainText);
    group->setGeometry(110, 90, 440, 16);

    int top = 114;
    if (!m_preview.ownFormat()) {
        m_country =
            addChooser(tr("Default country:"), QStringLiteral("Country"), QPoint(8, top), 220);
        fillCountries();
        connect(m_country, &QComboBox::currentIndexChanged, this,
                &TFormImportContacts::CountryChange);
        top += 28;
    }
    if (m_preview.mapped()) {
        m_nameColumn =
            addChooser(tr("Name column:"), QStringLiteral("NameColumn"), QPoint(8, top), 160);
        m_phoneColumn =
            addChooser(tr("Phone column:"), QStringLiteral("PhoneColumn"), QPoint(282, top), 170);
        fillColumns();
        connect(m_nameColumn, &QComboBox::currentIndexChanged, this,
                &TFormImportContacts::ColumnChange);
        connect(m_phoneColumn, &QComboBox::currentIndexChanged, this,
                &TFormImportContacts::ColumnChange);
        top += 28;
    }

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("TableContacts"));
    m_table->setModel(m_model);
    m_table->setGeometry(8, top, clientSize.width() - 16, 386 - top);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(18);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setSectionResizeMode(ImportPreviewModel::NameColumn,
                                                      QHeaderView::Stretch);
    m_table->setColumnWidth(ImportPreviewModel::PhoneColumn, 190);
    m_table->setColumnWidth(ImportPreviewModel::NoteColumn, 120);
    connect(m_model, &ImportPreviewModel::includedChanged, this,
            &TFormImportContacts::updateCounts);

    m_counts = new QLabel(this);
    m_counts->setObjectName(QStringLiteral("LabelCounts"));
    m_counts->setTextFormat(Qt::PlainText);
    m_counts->setGeometry(8, 392, clientSize.width() - 16, 16);

    m_duplicates = new QCheckBox(tr("Import duplicates as well"), this);
    m_duplicates->setObjectName(QStringLiteral("CheckBoxDuplicates"));
    m_duplicates->setGeometry(8, 412, 250, 18);
    m_invalid = new QCheckBox(tr("Import numbers that are not valid"), this);
    m_invalid->setObjectName(QStringLiteral("CheckBoxInvalid"));
    m_invalid->setGeometry(8, 432, 250, 18);
    connect(m_duplicates, &QCheckBox::toggled, this, [this](bool on) {
        m_preview.setImportDuplicates(on);
        m_model->reload();
        updateCounts();
    });
    connect(m_invalid, &QCheckBox::toggled, this, [this](bool on) {
        m_preview.setImportInvalid(on);
        m_model->reload();
        updateCounts();
    });

    m_import = addButton(tr("&Import"), QStringLiteral("ButtonImport"),
                         QRect(clientSize.width() - 192, 430, 88, 22), jmrOk);
    m_import->setDefault(true);
    JButton *cancel = addButton(tr("&Cancel"), QStringLiteral("ButtonCancel"),
                                QRect(clientSize.width() - 98, 430, 88, 22), jmrCancel);
    cancel->setCancel(true);
    updateCounts();
    m_import->setFocus();
}

QComboBox *TFormImportContacts::addChooser(const QString &caption, const QString &role,
                                           const QPoint &at, int width)
{
    QLabel *label = addLabel(caption, at + QPoint(0, 3), QStringLiteral("Label") + role);
    auto *box = new QComboBox(this);
    box->setObjectName(QStringLiteral("Combo") + role);
    box->setGeometry(at.x() + 102, at.y(), width, 22);
    LabelBuddy::bind(label, box);
    return box;
}

bool TFormImportContacts::ExecutePreview(QWidget *owner, ContactImportPreview &preview,
                                         const QString &targetGroup)
{
    QPointer<TFormImportContacts> dialog = new TFormImportContacts(preview, targetGroup, owner);
    const int result = dialog->exec();
    // The owner may have gone while the dialog ran.
    if (!dialog)
        return false;
    delete dialog;
    return result == jmrOk;
}

void TFormImportContacts::fillCountries()
{
    const QSignalBlocker blocker(m_country);
    for (const ContactImportPreview::Country &country : m_preview.countries())
        m_country->addItem(QStringLiteral("%1 (+%2)").arg(country.name, country.prefix),
                           country.code);
    m_country->setCurrentIndex(m_country->findData(m_preview.defaultCountry()));
}

void TFormImportContacts::fillColumns()
{
    for (QComboBox *box : {m_nameColumn, m_phoneColumn}) {
        const QSignalBlocker blocker(box);
        box->addItem(tr("(none)"), -1);
        const QStringList &header = m_preview.header();
        for (int i = 0; i < header.size(); ++i)
            box->addItem(header.at(i).trimmed(), i);
    }
    m_nameColumn->setCurrentIndex(m_nameColumn->findData(m_preview.nameColumn()));
    m_phoneColumn->setCurrentIndex(m_phoneColumn->findData(m_preview.phoneColumn()));
}

void TFormImportContacts::CountryChange()
{
    m_preview.setDefaultCountry(m_country->currentData().toString());
    m_model->reload();
    updateCounts();
}

void TFormImportContacts::ColumnChange()
{
    const int name = m_nameColumn->currentData().toInt();
    const int phone = m_phoneColumn->currentData().toInt();
    if (name != m_preview.nameColumn())
        m_preview.chooseNameColumn(name);
    if (phone != m_preview.phoneColumn())
        m_preview.choosePhoneColumn(phone);
    m_model->reload();
    updateCounts();
}

void TFormImportContacts::updateCounts()
{
    using Note = ContactImportPreview::Note;
    const int included = m_preview.includedCount();
    QString text = included == 1 ? tr("1 contact will be added.")
                                 : tr("%1 contacts will be added.").arg(english(included));
    QStringList notes;
    if (const int n = m_preview.count(Note::Duplicate))
        notes << tr("%1 already in the address book").arg(english(n));
    if (const int n = m_preview.count(Note::NotValid))
        notes << tr("%1 not a valid number").arg(english(n));
    if (const int n = m_preview.count(Note::NoPhone) + m_preview.withoutPhone())
        notes << tr("%1 without a phone").arg(english(n));
    if (!notes.isEmpty())
        text += QLatin1Char(' ') + notes.join(QStringLiteral(", ")) + QLatin1Char('.');
    m_counts->setText(text);
    m_duplicates->setText(
        tr("Import duplicates as well (%1)").arg(english(m_preview.count(Note::Duplicate))));
    m_invalid->setText(
        tr("Import numbers that are not valid (%1)").arg(english(m_preview.count(Note::NotValid))));
    m_duplicates->setEnabled(m_preview.count(Note::Duplicate) > 0);
    m_invalid->setEnabled(m_preview.count(Note::NotValid) > 0);
    m_import->setEnabled(included > 0);
}
