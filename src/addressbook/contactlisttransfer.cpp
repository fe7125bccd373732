#include "addressbook/contactlisttransfer.h"

#include "addressbook/addressbookeditor.h"
#include "addressbook/contactfiledialogs.h"
#include "addressbook/contacttreemodel.h"
#include "core/backgroundwork.h"
#include "core/countrydata.h"
#include "core/safefile.h"
#include "core/session.h"
#include "core/userfeedback.h"
#include "protocol/messagetexts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>

#include <memory>

namespace {

QString exportCaption()
{
    return QCoreApplication::translate("ContactListTransfer", "Export Error");
}
QString importCaption()
{
    return QCoreApplication::translate("ContactListTransfer", "Import Error");
}
QString cannotRead()
{
    return QCoreApplication::translate("ContactListTransfer", "Can not open file for reading");
}
QString nothingToImport()
{
    return QCoreApplication::translate(
        "ContactListTransfer",
        "The file holds no contact with a phone number. No contact was imported.");
}
// Sorting a big tree after every one of thousands of new contacts would take longer
// than the commands; the tree is put in order this often, and at the end.
constexpr qint64 sortIntervalMs = 250;

struct FileRead {
    bool opened = false;
    ContactListFile::ReadResult read;
};

// Touches nothing but its arguments, so it may run on a worker thread.
FileRead readFile(const QString &path, ContactListFile::Format format, const CodePage &codePage)
{
    FileRead result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return result;
    result.opened = true;
    result.read = format == ContactListFile::Format::Xml
                      ? ContactListFile::ReadXml(bytes)
                      : ContactListFile::ReadCsv(bytes, codePage);
    return result;
}

} // namespace

ContactListTransfer::ContactListTransfer(Session &session, UserFeedback &feedback,
                                         ContactTreeModel &model, AddressBookEditor &editor)
    : m_session(session), m_feedback(feedback), m_model(model), m_editor(editor)
{
}

const CountryData *ContactListTransfer::MatchImportCountry(const Session &session,
                                                           const QString &code)
{
    const KeyedList<CountryData> &countries = session.CountryList;
    if (countries.isEmpty())
        return nullptr;
    if (code.isEmpty() || code == QLatin1String("0"))
        return countries.recordAt(0);
    for (const auto &entry : countries) {
        if (entry.record->code == code)
            return entry.record;
    }
    for (const auto &entry : countries) {
        if (entry.record->code == QLatin1String("US"))
            return entry.record;
    }
    return countries.recordAt(0);
}

QString ContactListTransfer::progressText(qsizetype done, qsizetype total)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return QCoreApplication::translate("ContactListTransfer", "%1 %2 of %3")
        .arg(MessageText::BusyAppendingContacts.text(), english.toString(done),
             english.toString(total));
}

QList<ContactListEntry> ContactListTransfer::ExportEntries() const
{
    QList<ContactListEntry> entries;
    m_model.forEachNode([&entries](const QModelIndex &, ContactData &record) {
        if (!record.isGroup) {
            entries.append(ContactListEntry{record.name,
                                            record.country ? record.country->code : QString(),
                                            record.phone, record.blocked});
        }
        return true;
    });
    return entries;
}

void ContactListTransfer::Export(QObject *owner, ContactListFile::Format format)
{
    const FlowGate::Scope flow(m_session.Flows);
    if (!m_dialogs)
        return;
    const QString path = m_dialogs->ChooseExportFile(format);
    if (path.isEmpty())
        return;
    const QList<ContactListEntry> entries = ExportEntries();
    const QByteArray bytes = format == ContactListFile::Format::Xml
                                 ? ContactListFile::WriteXml(entries)
                                 : ContactListFile::WriteCsv(entries, m_session.codePage);
    // The old file stays whole unless every byte of the new one went to disk.
    const SafeFile::Result written = SafeFile::write(path, bytes, SafeFile::Access::Usual);
    if (!written.ok())
        m_dialogs->ShowFileError(
            owner, exportCaption(),
            QCoreApplication::translate("ContactListTransfer", "Can not write the file: %1")
                .arg(written.error));
}

void ContactListTransfer::Import(QObject *owner, ContactListFile::Format format,
                                 const QModelIndex &selected)
{
    const FlowGate::Scope flow(m_session.Flows);
    if (!m_dialogs)
        return;
    // Kept by id: the file dialog and the reading wait, and the tree may be rebuilt
    // meanwhile.
    const AddressBookEditor::NodeRef target = m_editor.RememberNode(m_editor.TargetGroup(selected));
    const quint64 generation = m_editor.generation();
    const QString path = m_dialogs->ChooseImportFile(format);
    if (path.isEmpty())
        return;
    // A file of a hundred thousand contacts takes a good part of a second to read;
    // the window keeps painting meanwhile.
    const FileRead fileRead = RunInBackground(
        [path, format, codePage = m_session.codePage] { return readFile(path, format, codePage); });
    if (!fileRead.opened) {
        m_dialogs->ShowFileError(owner, importCaption(), cannotRead());
        return;
    }
    const ContactListFile::ReadResult &read = fileRead.read;
    if (!read.ok()) {
        m_dialogs->ShowFileError(owner, importCaption(), read.error);
        return;
    }
    if (read.entries.isEmpty()) {
        m_feedback.ShowNotice(owner, nothingToImport());
        return;
    }
    appendContacts(owner, read.entries, target, generation);
}

void ContactListTransfer::AppendContacts(QObject *owner, const QList<ContactListEntry> &entries,
                                         const QModelIndex &selected)
{
    appendContacts(owner, entries, m_editor.RememberNode(m_editor.TargetGroup(selected)),
                   m_editor.generation());
}

void ContactListTransfer::appendContacts(QObject *owner, const QList<ContactListEntry> &entries,
                                         const AddressBookEditor::NodeRef &target,
                                         quint64 generation)
{
    const FlowGate::Scope flow(m_session.Flows);
    if (entries.isEmpty())
        return;
    m_feedback.ShowBusy(owner, MessageText::BusyAppendingContacts);

    const qsizetype total = entries.size();
    qsizetype added = 0;
    QString failure;
    QElapsedTimer sinceSort;
    sinceSort.start();
    for (const ContactListEntry &entry : entries) {
        m_feedback.SetBusyText(progressText(added + 1, total));
        auto contact = std::make_unique<ContactData>(entry.name, 0);
        contact->isGroup = false;
        contact->phone = entry.phone;
        contact->blocked = entry.blocked;
        contact->country = MatchImportCountry(m_session, entry.country);
        QModelIndex node;
        const QString result =
            m_editor.CreateContact(std::move(contact), target, generation, &node);
        // An answer without a usable id counts as a failed connection.
        failure = AddressBookEditor::failureNotice({result});
        if (!failure.isEmpty())
            break;
        ++added;
        if (node.isValid())
            m_editor.AfterNodeAdded(node);
        if (sinceSort.elapsed() >= sortIntervalMs) {
            m_model.sortTree();
            sinceSort.restart();
        }
    }
    m_model.sortTree();
    m_feedback.HideBusy();
    if (failure.isEmpty())
        return;
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    m_feedback.ShowNotice(
        owner,
        failure + QCoreApplication::translate("ContactListTransfer",
                                              "\n\n%1 of %2 contacts were added, %3 were not.")
                      .arg(english.toString(added), english.toString(total),
                           english.toString(total - added)));
    m_feedback.ReSignIn();
}
