// The parts of a contact import that run before the first command goes out:
// reading a whole contact list file of 10,000 or 100,000 contacts, XML and CSV, as
// written by our own export; and from choosing a file to the preview's rows (read,
// every phone parsed with libphonenumber, countries and duplicates against an
// address book of as many contacts) for our CSV, a Google Contacts CSV and a vCard
// file of 10,000 contacts.

#include "addressbook/answerreaders.h"
#include "addressbook/contactimportpreview.h"
#include "addressbook/contactlistfile.h"
#include "addressbook/vcardfile.h"
#include "core/codepage.h"
#include "core/session.h"

#include <QByteArray>
#include <QList>

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>
#include <random>

namespace {

QList<ContactListEntry> makeEntries(int count)
{
    std::mt19937 random(815);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::uniform_int_distribution<int> digit('0', '9');
    static const char *const countries[] = {"NO", "US", "AM", "DE"};
    QList<ContactListEntry> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        ContactListEntry entry;
        for (int c = 0; c < 12; ++c)
            entry.name += QChar(letter(random));
        entry.name[0] = entry.name[0].toUpper();
        // Now and then a name the CSV has to quote and the XML to escape.
        if (i % 50 == 0)
            entry.name += QStringLiteral(", \"Jr\" & <co>");
        for (int c = 0; c < 9; ++c)
            entry.phone += QChar(digit(random));
        entry.country = QLatin1String(countries[i % 4]);
        entry.blocked = i % 97 == 0;
        entries.append(entry);
    }
    return entries;
}

const QByteArray &fileOf(int count, ContactListFile::Format format)
{
    static std::map<std::pair<int, int>, QByteArray> files;
    QByteArray &file = files[{count, int(format)}];
    if (file.isEmpty()) {
        const QList<ContactListEntry> entries = makeEntries(count);
        file = format == ContactListFile::Format::Xml
                   ? ContactListFile::WriteXml(entries)
                   : ContactListFile::WriteCsv(entries, CodePage());
    }
    return file;
}

void BM_ReadContactFile(benchmark::State &state)
{
    const int count = int(state.range(0));
    const auto format = ContactListFile::Format(state.range(1));
    const QByteArray &bytes = fileOf(count, format);
    for (auto _ : state) {
        const ContactListFile::ReadResult read = format == ContactListFile::Format::Xml
                                                     ? ContactListFile::ReadXml(bytes)
                                                     : ContactListFile::ReadCsv(bytes, CodePage());
        if (read.entries.size() != count)
            std::abort();
        benchmark::DoNotOptimize(read.entries.constData());
    }
    state.SetLabel(format == ContactListFile::Format::Xml ? "XML" : "CSV");
    state.counters["MiB"] = double(bytes.size()) / (1024.0 * 1024.0);
}

enum class Shape { OwnCsv, GoogleCsv, VCard };

QByteArray shapedFile(const QList<ContactListEntry> &entries, Shape shape)
{
    if (shape == Shape::OwnCsv)
        return ContactListFile::WriteCsv(entries, CodePage());
    if (shape == Shape::VCard) {
        QList<ContactListEntry> international = entries;
        for (ContactListEntry &entry : international)
            entry.phone = QStringLiteral("+47") + entry.phone;
        return VCardFile::Write(international);
    }
    QByteArray bytes("First Name,Middle Name,Last Name,Organization Name,Phone 1 - Label,"
                     "Phone 1 - Value,Phone 2 - Label,Phone 2 - Value\r\n");
    for (const ContactListEntry &entry : entries) {
        bytes += "\"" + entry.name.toUtf8().replace('"', "\"\"") +
                 "\",,Berg,,Home,+47 22 12 34 56,"
                 "Mobile,+47 " +
                 entry.phone.toUtf8() + "\r\n";
    }
    return bytes;
}

// Choosing the file to the preview's rows: what the person waits for.
void BM_ImportPreview(benchmark::State &state)
{
    const int count = int(state.range(0));
    const auto shape = Shape(state.range(1));
    QList<ContactListEntry> entries = makeEntries(count);
    for (ContactListEntry &entry : entries)
        entry.phone = QStringLiteral("4") + entry.phone.left(7); // Norwegian mobiles
    const QByteArray bytes = shapedFile(entries, shape);
    Session session;
    ReadCountries(
        session, {QStringLiteral("47\tNO\tNorway\t47"), QStringLiteral("183\tUS\tUnited States\t1"),
                  QStringLiteral("34\tDE\tGermany\t49"), QStringLiteral("4\tAM\tArmenia\t374")});
    // An address book as large as the file, half of it the file's own numbers.
    ReadGroups(session, {});
    QStringList contacts;
    for (int i = 0; i < count; ++i)
        contacts << QStringLiteral("%1\t0\t\tName %1\t%2\t47\t0")
                        .arg(i + 1)
                        .arg(i % 2 == 0 ? entries.at(i).phone : QString::number(90000000 + i));
    ReadContacts(session, contacts, {});
    const ContactListFile::Format format =
        shape == Shape::VCard ? ContactListFile::Format::VCard : ContactListFile::Format::Csv;
    for (auto _ : state) {
        ContactListFile::ReadResult read = shape == Shape::VCard
                                               ? VCardFile::Read(bytes, CodePage())
                                               : ContactListFile::ReadCsv(bytes, CodePage());
        ContactImportPreview preview(session, format, std::move(read), QLocale::c());
        if (preview.rows().size() != count)
            std::abort();
        benchmark::DoNotOptimize(preview.includedCount());
    }
    static const char *const labels[] = {"our CSV", "Google CSV", "vCard"};
    state.SetLabel(labels[int(shape)]);
    state.counters["MiB"] = double(bytes.size()) / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(BM_ImportPreview)
    ->ArgsProduct({{10000}, {int(Shape::OwnCsv), int(Shape::GoogleCsv), int(Shape::VCard)}})
    ->ArgNames({"contacts", "shape"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_ReadContactFile)
    ->ArgsProduct({{10000, 100000},
                   {int(ContactListFile::Format::Xml), int(ContactListFile::Format::Csv)}})
    ->ArgNames({"contacts", "format"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
