// The parts of a contact import that run on the user-interface thread before the
// first command goes out: reading a whole contact list file of 10,000 or 100,000
// contacts, XML and CSV, as written by our own export.

#include "addressbook/contactlistfile.h"
#include "core/codepage.h"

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

} // namespace

BENCHMARK(BM_ReadContactFile)
    ->ArgsProduct({{10000, 100000},
                   {int(ContactListFile::Format::Xml), int(ContactListFile::Format::Csv)}})
    ->ArgNames({"contacts", "format"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
