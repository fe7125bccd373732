/*
 * Presents a ContactImportPreview as a flat table without keeping a copy: row count, texts, ticks
 * and colours are read from the preview when the view asks. Ticking a name goes through setData()
 * into the preview, after which the view and the listeners of includedChanged() are told. The
 * preview is held by reference and must outlive the model, and code that changes its rows
 * elsewhere has to call reload().
 */
#include "importpreviewmodel.h"

#include "addressbook/contactimportpreview.h"

#include <QBrush>
#include <QColor>

ImportPreviewModel::ImportPreviewModel(ContactImportPreview &preview, QObject *parent)
    : QAbstractTableModel(parent), m_preview(preview)
{
}

// The rows have already changed in the preview; the empty reset only makes attached views drop
// their indexes and read everything again.
void ImportPreviewModel::reload()
{
    beginResetModel();
    endResetModel();
}

int ImportPreviewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_preview.rows().size());
}

int ImportPreviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ImportPreviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_preview.rows().size())
        return {};
    const ContactImportPreview::Row &row = m_preview.rows().at(index.row());
    using Note = ContactImportPreview::Note;
    if (role == Qt::CheckStateRole && index.column() == NameColumn)
        return row.included ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::ForegroundRole && !row.included)
        return QBrush(QColor(128, 128, 128));
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case NameColumn: return row.name;
    case PhoneColumn: {
        if (row.note == Note::NoPhone)
            return QString();
        const ContactImportPreview::Country *country = m_preview.country(row.countryId);
        if (!country)
            return row.phone;
        // Prefix 49, phone 301234 and code DE give "+49 301234 (DE)"; without a known country the
        // bare phone is returned above.
        return QStringLiteral("+%1 %2 (%3)").arg(country->prefix, row.phone, country->code);
    }
    case NoteColumn:
        switch (row.note) {
        case Note::None: return QString();
        case Note::Duplicate: return tr("duplicate");
        case Note::NotValid: return tr("not a valid number");
        case Note::NoPhone: return tr("no phone");
        }
        break;
    default: break;
    }
    return {};
}

bool ImportPreviewModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != NameColumn)
        return false;
    m_preview.setIncluded(index.row(), value.toInt() == Qt::Checked);
    // The whole row is announced, not just the ticked cell, because the tick also decides the grey
    // text of the other columns.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    emit includedChanged();
    return true;
}

// A contact without a phone gets no user-checkable flag, so its tick is shown but the user cannot
// change it.
Qt::ItemFlags ImportPreviewModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() == NameColumn && index.row() < m_preview.rows().size() &&
        m_preview.rows().at(index.row()).note != ContactImportPreview::Note::NoPhone)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant ImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NameColumn: return tr("Name");
    case PhoneColumn: return tr("Phone");
    case NoteColumn: return tr("Note");
    default: return {};
    }
}
