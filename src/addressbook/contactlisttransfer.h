#pragma once
// Exports the contacts shown in the tree to an XML or CSV file, and appends the
// contacts of such a file to the address book: each one is created on the service
// and joins the tree as a contact added by hand does, with the progress in the busy
// text while the window keeps painting between the commands.

#include "addressbook/addressbookeditor.h"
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

    // The contact nodes of the tree in display order, collapsed groups included and
    // what the search hides left out.
    QList<ContactListEntry> ExportEntries() const;

    // The export and import items. owner: the window the boxes belong to.
    // selected: the selected node, whose group receives the imported contacts.
    void Export(QObject *owner, ContactListFile::Format format);
    void Import(QObject *owner, ContactListFile::Format format, const QModelIndex &selected);

    // Creates the entries one by one in the target group of selected. A failed
    // command ends it: the contacts made so far stay, and the notice says how many
    // were added and how many not, before the new sign-in.
    void AppendContacts(QObject *owner, const QList<ContactListEntry> &entries,
                        const QModelIndex &selected);

private:
    void appendContacts(QObject *owner, const QList<ContactListEntry> &entries,
                        const AddressBookEditor::NodeRef &target, quint64 generation);

    Session &m_session;
    UserFeedback &m_feedback;
    ContactTreeModel &m_model;
    AddressBookEditor &m_editor;
    ContactFileDialogs *m_dialogs = nullptr;
};
