#pragma once
// Exports the contacts shown in the tree to an XML, CSV or vCard file, and appends
// the contacts of such a file (or of another program's spreadsheet) to the address
// book: the file is read and previewed first, then each chosen contact is created on
// the service and joins the tree as a contact added by hand does, with the progress
// and a Cancel button in the busy window while the window keeps painting between the
// commands. At the end the target group is open, the new contacts are selected and
// one notice says what happened.

#include "addressbook/addressbookeditor.h"
#include "addressbook/contactimportpreview.h"
#include "addressbook/contactlistfile.h"

#include <QModelIndex>
#include <QString>

class ContactFileDialogs;
class ContactTreeModel;
class QObject;
class Session;
class UserFeedback;
struct CountryData;

class ContactListTransfer
{
public:
    ContactListTransfer(Session &session, UserFeedback &feedback, ContactTreeModel &model,
                        AddressBookEditor &editor);

    // Without them, import and export do nothing.
    void setDialogs(ContactFileDialogs *dialogs) { m_dialogs = dialogs; }

    // The country of an imported code: the first of CountryList for an empty code or
    // "0"; else the first whose code equals it (case counts); else the one with
    // code "US"; else the first. Null only for an empty country list.
    static const CountryData *MatchImportCountry(const Session &session, const QString &code);
    // "Appending contacts... 120 of 5,000".
    static QString progressText(qsizetype done, qsizetype total);

    // What one import did, for its closing notice.
    struct Outcome {
        int added = 0;
        int notAdded = 0; // stopped or failed before they were sent
        int duplicates = 0;
        int notValid = 0;
        int withoutPhone = 0;
        bool stopped = false;
        QString group;
    };
    // "Added 1,204 contacts to Family. 12 were already in the address book, 3
    // numbers were not valid."; after a stop, how many were added and how many not.
    static QString outcomeText(const Outcome &outcome);

    // The contact nodes of the tree in display order, collapsed groups included and
    // what the search hides left out.
    QList<ContactListEntry> ExportEntries() const;

    // The export and import items. owner: the window the boxes belong to.
    // selected: the selected node, whose group receives the imported contacts.
    void Export(QObject *owner, ContactListFile::Format format);
    void Import(QObject *owner, ContactListFile::Format format, const QModelIndex &selected);

    // Creates the entries one by one in the target group of selected, their
    // countries as MatchImportCountry gives them. A failed command ends it: the
    // contacts made so far stay, and the notice says how many were added and how
    // many not, before the new sign-in.
    void AppendContacts(QObject *owner, const QList<ContactListEntry> &entries,
                        const QModelIndex &selected);

private:
    struct Appended {
        Outcome outcome;
        QString failure;
        QList<qint32> ids;
    };
    // Sends the rows into target; the caller holds the flow gate.
    Appended appendRows(QObject *owner, const QList<ContactImportPreview::Row> &rows,
                        const AddressBookEditor::NodeRef &target, quint64 generation);
    // Opens the group, selects the new contacts and shows the first of them.
    void showAdded(const AddressBookEditor::NodeRef &target, quint64 generation,
                   const QList<qint32> &ids);
    QString groupLabel(const QModelIndex &group) const;

    Session &m_session;
    UserFeedback &m_feedback;
    ContactTreeModel &m_model;
    AddressBookEditor &m_editor;
    ContactFileDialogs *m_dialogs = nullptr;
};
