// Any bytes as a spreadsheet's contact list: read as CSV (encodings, separators,
// quoted line breaks, header names), then previewed as an import would (phone
// numbers through libphonenumber, countries, duplicates); every column chosen once.

#include "addressbook/answerreaders.h"
#include "addressbook/contactimportpreview.h"
#include "addressbook/contactlistfile.h"
#include "core/session.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Session *session = [] {
        auto *made = new Session;
        ReadCountries(*made, {QStringLiteral("47\tNO\tNorway\t47"),
                              QStringLiteral("183\tUS\tUnited States\t1"),
                              QStringLiteral("44\tGB\tUnited Kingdom\t44")});
        return made;
    }();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ContactListFile::ReadResult read = ContactListFile::ReadCsv(bytes, CodePage(1252));
    ContactListFile::WriteCsv(read.entries, CodePage(1252));
    const bool mapped = read.mapped;
    const qsizetype columns = read.header.size();
    ContactImportPreview preview(*session, ContactListFile::Format::Csv, std::move(read),
                                 QLocale::c());
    if (mapped) {
        for (qsizetype i = 0; i < std::min<qsizetype>(columns, 4); ++i) {
            preview.chooseNameColumn(int(i));
            preview.choosePhoneColumn(int(i));
        }
    }
    preview.setDefaultCountry(QStringLiteral("GB"));
    preview.toImport();
    return 0;
}
