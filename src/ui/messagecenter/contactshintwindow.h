#pragma once
// The hint of a contact in the contacts tree: the name (when it has one) and the phone in
// bold, then under a line the contact's country and group.

#include "ui/widgets/hintwindow.h"

#include <QMetaType>

struct ContactData;

class ContactsHintWindow : public HintWindow
{
    Q_OBJECT

public:
    // What the tree hands over as hint data: the contact's record and the text of its
    // parent node (the group's name). The record is only read while calcHintRect runs.
    struct Subject {
        const ContactData *contact = nullptr;
        QString groupName;
    };

    Q_INVOKABLE explicit ContactsHintWindow(QWidget *parent = nullptr);

    // `data` holds a Subject; the hint text is not shown.
    QRect calcHintRect(int maxWidth, const QString &hint, const QVariant &data) override;

    // The rows as shown: name ("" when the contact has none), phone, country and group.
    QString nameText() const { return m_name; }
    QString phoneText() const { return m_phone; }
    QString countryText() const { return m_country; }
    QString groupText() const { return m_group; }

protected:
    void paintHint(QPainter &painter) override;

private:
    QString m_name;
    QString m_phone;
    QString m_country;
    QString m_group;
    int m_labelWidth = 0;
    int m_rowHeight = 0;
};

Q_DECLARE_METATYPE(ContactsHintWindow::Subject)
