/*
 * Carries contact lists between files and the address book. An import reads the file on a worker
 * thread, lets the person settle a ContactImportPreview, sends the chosen rows one command at a
 * time and then reports and selects what was added; AppendContacts enters the same sending loop
 * without file or preview. The tree and the lists may be read anew during any dialog or command,
 * so what is carried across such waits is ids, copied values and the editor's generation number,
 * not records or indexes. A failed command ends the loop, which shows its own notice and signs in
 * again, and its callers then stay quiet.
 */
#include "addressbook/contactlisttransfer.h"

#include "addressbook/addressbookeditorhost.h"
#include "addressbook/contactfiledialogs.h"
#include "addressbook/contacttreemodel.h"
#include "addressbook/phonenumbers.h"
#include "addressbook/vcardfile.h"
#include "core/backgroundwork.h"
#include "core/countrydata.h"
#include "core/flowgate.h"
#include "core/logcategories.h"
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

QString tr(const char *text)
{
    return QCoreApplication::translate("ContactListTransfer", text);
}
QString exportCaption()
{
    return tr("Export Error");
}
QString importCaption()
{
    return tr("Import Error");
}
QString cannotRead()
{
    return tr("Can not open file for reading");
}
QString nothingToImport()
{
    return tr("The file holds no contact with a phone number. No contact was imported.");
}
// Grouped the American way whatever the system's locale, to match the English sentences around it:
// 12345 gives "12,345".
QString english(qsizetype n)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(n);
}
// Sorting a big tree after every one of thousands of new contacts would take longer
// than the commands; the tree is put in order this often, and at the end.
constexpr qint64 sortIntervalMs = 250;

// Keeps two kinds of failure apart: opened is false when the file could not be opened or read to
// its end, while read.error speaks of contents that were refused.
struct FileRead {
    bool opened = false;
    ContactListFile::ReadResult read;
};

// Touches nothing but its arguments, so it may run on a worker thread.
FileRead readFile(const QString &path, ContactListFile::Format format, const CodePage &codePage)
{
    FileRead result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCInfo(lcFiles).noquote() << "could not open" << path << "-" << file.errorString();
        return result;
    }
    const QByteArray bytes = file.readAll();
    // After a read error readAll still returns the bytes it got, so only this test tells a part of
    // a file from the whole.
    if (file.error() != QFileDevice::NoError) {
        qCInfo(lcFiles).noquote() << "could not read" << path << "-" << file.errorString();
        return result;
    }
    qCDebug(lcFiles).noquote() << "read" << path << bytes.size() << "bytes";
    result.opened = true;
    switch (format) {
    case ContactListFile::Format::Xml: result.read = ContactListFile::ReadXml(bytes); break;
    case ContactListFile::Format::Csv:
        result.read = ContactListFile::ReadCsv(bytes, codePage);
        break;
    case ContactListFile::Format::VCard: result.read = VCardFile::Read(bytes, codePage); break;
    }
    return result;
}

// The record belongs to the session's list, so the pointer is for use at once and not for keeping
// across a command. An id the list does not hold gives null.
const CountryData *countryById(const Session &session, qint32 id)
{
    for (const auto &entry : session.CountryList) {
        if (entry.record->id == id)
            return entry.record;
    }
    return nullptr;
}

// The Cancel button of the busy window for as long as the import sends.
class BusyCancel
{
public:
    // The callback refers to the caller's flag, so that flag must be declared before this object
    // and outlive it. The destructor puts an empty callback in its place, on every way out of the
    // scope.
    BusyCancel(UserFeedback &feedback, bool &stopped) : m_feedback(feedback)
    {
        m_feedback.SetBusyCancel([&stopped] { stopped = true; });
    }
    ~BusyCancel() { m_feedback.SetBusyCancel({}); }
    // A copy would take the callback away when it is destroyed, while the original still relies on
    // it.
    BusyCancel(const BusyCancel &) = delete;
    BusyCancel &operator=(const BusyCancel &) = delete;

private:
    UserFeedback &m_feedback;
};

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

// With 1204 done of 3000 the busy text is followed by "1,204 of 3,000".
QString ContactListTransfer::progressText(qsizetype done, qsizetype total)
{
    return tr("%1 %2 of %3")
        .arg(MessageText::BusyAppendingContacts.text(), english(done), english(total));
}

// A stopped import with 3 added to Friends, 2 not added and 1 duplicate reads: "Stopped: 3 of 5
// contacts were added to Friends, 2 were not. 1 was already in the address book." The total is the
// sum of added and notAdded, so rows left out in the preview are not part of it.
QString ContactListTransfer::outcomeText(const Outcome &outcome)
{
    QString text;
    if (outcome.stopped) {
        text = tr("Stopped: %1 of %2 contacts were added to %3, %4 were not.")
                   .arg(english(outcome.added), english(outcome.added + outcome.notAdded),
                        outcome.group, english(outcome.notAdded));
    } else {
        // Zero takes the plural form, which is what shows when the preview left no row to send.
        text = outcome.added == 1
                   ? tr("Added 1 contact to %1.").arg(outcome.group)
                   : tr("Added %1 contacts to %2.").arg(english(outcome.added), outcome.group);
    }
    QStringList left;
    if (outcome.duplicates > 0)
        left << (outcome.duplicates == 1
                     ? tr("1 was already in the address book")
                     : tr("%1 were already in the address book").arg(english(outcome.duplicates)));
    if (outcome.notValid > 0)
        left << (outcome.notValid == 1
                     ? tr("1 number was not valid")
                     : tr("%1 numbers were not valid").arg(english(outcome.notValid)));
    if (outcome.withoutPhone > 0)
        left << (outcome.withoutPhone == 1
                     ? tr("1 had no phone number")
                     : tr("%1 had no phone number").arg(english(outcome.withoutPhone)));
    if (!left.isEmpty())
        text += QLatin1Char(' ') + left.join(QStringLiteral(", ")) + QLatin1Char('.');
    return text;
}

QList<ContactListEntry> ContactListTransfer::ExportEntries() const
{
    QList<ContactListEntry> entries;
    m_model.forEachNode([&entries](const QModelIndex &, ContactData &record) {
        if (!record.isGroup) {
            // Copied by value, so the list does not depend on the tree's records afterwards. A
            // contact without a country gets an empty code.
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
    // The contacts are collected after the dialog has closed, so the file holds them as they are
    // at that moment.
    QByteArray bytes;
    switch (format) {
    case ContactListFile::Format::Xml: bytes = ContactListFile::WriteXml(ExportEntries()); break;
    case ContactListFile::Format::Csv:
        bytes = ContactListFile::WriteCsv(ExportEntries(), m_session.codePage);
        break;
    case ContactListFile::Format::VCard: {
        // Phones dial the international form.
        QList<ContactListEntry> entries = ExportEntries();
        // An entry holds only the country's code, so the calling prefix is looked up again here. A
        // contact whose code is empty or not in the list keeps its phone as it stands.
        for (ContactListEntry &entry : entries) {
            for (const auto &country : m_session.CountryList) {
                if (country.record->code == entry.country && !entry.country.isEmpty()) {
                    entry.phone =
                        PhoneNumbers::international(country.record->phonePrefix, entry.phone);
                    break;
                }
            }
        }
        bytes = VCardFile::Write(entries);
        break;
    }
    }
    // The old file stays whole unless every byte of the new one went to disk.
    const SafeFile::Result written = SafeFile::write(path, bytes, SafeFile::Access::Usual);
    if (!written.ok())
        m_dialogs->ShowFileError(owner, exportCaption(),
                                 tr("Can not open file for writing") + QLatin1Char('\n') +
                                     written.error);
}

QString ContactListTransfer::groupLabel(const QModelIndex &group) const
{
    return group.data(Qt::DisplayRole).toString();
}

void ContactListTransfer::Import(QObject *owner, ContactListFile::Format format,
                                 const QModelIndex &selected)
{
    if (!m_dialogs)
        return;
    const FlowGate::Scope flow(m_session.Flows);
    // Kept by id across the dialogs: the tree may be read anew meanwhile.
    const QModelIndex targetNode = m_editor.TargetGroup(selected);
    const AddressBookEditor::NodeRef target = m_editor.RememberNode(targetNode);
    // Belongs with target and is taken before the first dialog: the editor gets both back when it
    // looks for the group again.
    const quint64 generation = m_editor.generation();
    // Read now as well, because targetNode may no longer be valid once a dialog has been shown;
    // the preview and the final notice both use this copy.
    const QString group = groupLabel(targetNode);
    const QString path = m_dialogs->ChooseImportFile(format);
    if (path.isEmpty())
        return;
    // A file of a hundred thousand contacts takes a good part of a second to read;
    // the window keeps painting meanwhile.
    FileRead fileRead = RunInBackground(
        [path, format, codePage = m_session.codePage] { return readFile(path, format, codePage); });
    if (!fileRead.opened) {
        m_dialogs->ShowFileError(owner, importCaption(), cannotRead());
        return;
    }
    if (!fileRead.read.ok()) {
        m_dialogs->ShowFileError(owner, importCaption(), fileRead.read.error);
        return;
    }
    // A spreadsheet without a phone column still goes to the preview, where the
    // person may choose one.
    if (fileRead.read.entries.isEmpty() && !fileRead.read.mapped) {
        m_feedback.ShowNotice(owner, nothingToImport());
        return;
    }
    // The read result is moved into the preview, so from here on its contents are asked of the
    // preview and not of fileRead.
    ContactImportPreview preview(m_session, format, std::move(fileRead.read));
    if (!m_dialogs->PreviewImport(owner, preview, group))
        return;
    const QList<ContactImportPreview::Row> rows = preview.toImport();
    Appended appended;
    // With nothing to send no busy window appears, but the counts below are still made and the
    // notice still tells why rows were left out.
    if (!rows.isEmpty())
        appended = appendRows(owner, rows, target, generation);
    Outcome &outcome = appended.outcome;
    // Only rows that stay behind are counted, by their note. A duplicate the person chose to
    // import counts as added, and a row without a note that was unticked appears in none of these
    // sums.
    for (const ContactImportPreview::Row &row : preview.rows()) {
        if (row.included)
            continue;
        outcome.duplicates += row.note == ContactImportPreview::Note::Duplicate ? 1 : 0;
        outcome.notValid += row.note == ContactImportPreview::Note::NotValid ? 1 : 0;
        outcome.withoutPhone += row.note == ContactImportPreview::Note::NoPhone ? 1 : 0;
    }
    // No row is counted twice: a spreadsheet's rows without a phone were counted in the loop and
    // withoutPhone() is 0 for it, while cards of a vCard file never became rows and are added only
    // here.
    outcome.withoutPhone += preview.withoutPhone();
    outcome.group = group;
    // After a failure the notice has said it all, and a new sign-in has run.
    if (!appended.failure.isEmpty())
        return;
    // The notice first: it waits for the person, and the tree may be rebuilt while it
    // shows; the new contacts are then found by id and shown as the notice goes.
    m_dialogs->ShowImportResult(owner, outcomeText(outcome));
    showAdded(target, generation, appended.ids);
}

void ContactListTransfer::AppendContacts(QObject *owner, const QList<ContactListEntry> &entries,
                                         const QModelIndex &selected)
{
    if (entries.isEmpty())
        return;
    FlowGate::Scope scope(m_session.Flows);
    QList<ContactImportPreview::Row> rows;
    rows.reserve(entries.size());
    for (const ContactListEntry &entry : entries) {
        ContactImportPreview::Row row;
        row.name = entry.name;
        row.phone = entry.phone;
        row.typed = entry.phone;
        row.blocked = entry.blocked;
        const CountryData *country = MatchImportCountry(m_session, entry.country);
        // Null only when the session has no countries at all; 0 then stands for none.
        row.countryId = country ? country->id : 0;
        rows.append(row);
    }
    const QModelIndex targetNode = m_editor.TargetGroup(selected);
    // The result is not needed: a failure has already been shown by appendRows, and success is
    // left without a notice.
    appendRows(owner, rows, m_editor.RememberNode(targetNode), m_editor.generation());
}

ContactListTransfer::Appended
ContactListTransfer::appendRows(QObject *owner, const QList<ContactImportPreview::Row> &rows,
                                const AddressBookEditor::NodeRef &target, quint64 generation)
{
    Appended appended;
    Outcome &outcome = appended.outcome;
    m_feedback.ShowBusy(owner, MessageText::BusyAppendingContacts);
    // Declared outside the inner block so that it outlives the callback referring to it. The block
    // ends before the last sort and the notice, so Cancel is already detached by then.
    bool stopped = false;
    {
        const BusyCancel cancel(m_feedback, stopped);
        const qsizetype total = rows.size();
        QElapsedTimer sinceSort;
        sinceSort.start();
        for (const ContactImportPreview::Row &row : rows) {
            // Pressed while the last command was in flight: that one is kept.
            if (stopped)
                break;
            // The loop ends at the first failure, so the contacts added so far plus one is the
            // number of the one now being sent.
            m_feedback.SetBusyText(progressText(outcome.added + 1, total));
            auto contact = std::make_unique<ContactData>(row.name, 0);
            contact->isGroup = false;
            contact->phone = row.phone;
            contact->blocked = row.blocked;
            // Looked up now: the list may have been read anew during the last command.
            contact->country = countryById(m_session, row.countryId);
            QModelIndex node;
            const QString result =
                m_editor.CreateContact(std::move(contact), target, generation, &node);
            // An answer without a usable id counts as a failed connection.
            appended.failure = AddressBookEditor::failureNotice({result});
            if (!appended.failure.isEmpty())
                break;
            ++outcome.added;
            // The command may succeed without giving a node; the contact still counts as added,
            // but there is no id to select later.
            if (node.isValid()) {
                // The id is kept instead of the index, since sorting or a new reading of the tree
                // can move or drop the node.
                appended.ids << node.data(ContactTreeModel::IdRole).toInt();
                m_editor.AfterNodeAdded(node);
            }
            // Going by time ties the number of sorts to how long the sending takes, not to the
            // number of contacts: ten seconds allow at most 40.
            if (sinceSort.elapsed() >= sortIntervalMs) {
                m_model.sortTree();
                sinceSort.restart();
            }
        }
        // The contact that failed is among those not added: of 10 rows with a failure at the
        // fourth, 3 were added and 7 were not.
        outcome.notAdded = int(total - outcome.added);
        // Cancel pressed during the last command leaves nothing unsent, so the import counts as
        // complete; a failure takes precedence over a stop.
        outcome.stopped = stopped && appended.failure.isEmpty() && outcome.notAdded > 0;
    }
    // Reached after a stop or a failure too, so contacts added since the last timed sort also find
    // their place.
    m_model.sortTree();
    m_feedback.HideBusy();
    if (appended.failure.isEmpty())
        return appended;
    m_feedback.ShowNotice(owner,
                          appended.failure + tr("\n\n%1 of %2 contacts were added, %3 were not.")
                                                 .arg(english(outcome.added),
                                                      english(outcome.added + outcome.notAdded),
                                                      english(outcome.notAdded)));
    // Comes after the notice, and has run by the time the caller gets the result. A caller that
    // finds failure set must not go on to the tree as it knew it.
    m_feedback.ReSignIn();
    return appended;
}

void ContactListTransfer::showAdded(const AddressBookEditor::NodeRef &target, quint64 generation,
                                    const QList<qint32> &ids)
{
    AddressBookEditorHost *host = m_editor.host();
    if (!host)
        return;
    // The group may have gone while the result notice was showing; then nothing is expanded or
    // selected.
    const QModelIndex group = m_editor.FindNode(target, generation);
    if (!group.isValid())
        return;
    host->ExpandNode(group);
    QModelIndexList nodes;
    nodes.reserve(ids.size());
    for (const qint32 id : ids) {
        const ContactData *record = m_session.ContactList.find(QString::number(id));
        const QModelIndex node = record ? m_model.FindContactNode(record) : QModelIndex();
        // Contacts that have since left the list or moved to another group are passed over, so the
        // selection stays within the target group.
        if (node.isValid() && node.parent() == group)
            nodes << node;
    }
    // Also called with an empty list, for instance when no row was sent; the group has been
    // expanded all the same.
    host->SelectNodes(nodes);
}
