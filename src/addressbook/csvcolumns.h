#pragma once
// Which columns of a spreadsheet's contact list hold what, found by their header
// names in any letter case and order, as Google Contacts, Outlook, Apple Numbers and
// people's own sheets name them. The person may choose the name and phone columns
// instead.

#include <QList>
#include <QString>
#include <QStringList>

class CsvColumns
{
public:
    // No column.
    static constexpr int None = -1;

    static CsvColumns fromHeader(const QStringList &header);

    // True when the header names at least one column we know: the first record is
    // then a header, not a contact.
    bool recognised() const { return m_recognised; }
    bool hasName() const;
    bool hasPhone() const;

    // What one row holds. The name: the name column, else first, middle and last
    // name joined by blanks. The phone: the first filled mobile column, else a phone
    // whose label says mobile, else the first filled other phone column; of several
    // numbers in one cell (" ::: ") the first.
    QString name(const QStringList &row) const;
    QString phone(const QStringList &row) const;
    QString country(const QStringList &row) const;
    bool blocked(const QStringList &row) const;

    // The person's choice of the column that holds the whole name or the phone;
    // None goes back to what the header said.
    void chooseName(int column);
    void choosePhone(int column);
    // The column shown as the name or phone column (the first of several), or None.
    int nameColumn() const;
    int phoneColumn() const;

private:
    struct LabelledPhone {
        int value = None;
        int label = None;
    };

    bool m_recognised = false;
    int m_name = None;
    int m_first = None;
    int m_middle = None;
    int m_last = None;
    QList<int> m_mobile;
    QList<LabelledPhone> m_labelled;
    QList<int> m_otherPhones;
    int m_country = None;
    int m_block = None;
    int m_chosenName = None;
    int m_chosenPhone = None;
};
