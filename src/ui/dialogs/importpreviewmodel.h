#pragma once
// The table of the import preview: one row per contact of the file with a tick for
// whether it goes, its name, the phone as it will be sent with its country, and a
// note saying why it would be left out.

#include <QAbstractTableModel>

class ContactImportPreview;

class ImportPreviewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { NameColumn, PhoneColumn, NoteColumn, ColumnCount };

    explicit ImportPreviewModel(ContactImportPreview &preview, QObject *parent = nullptr);

    // The preview's rows changed (another default country, other columns).
    void reload();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void includedChanged();

private:
    ContactImportPreview &m_preview;
};
