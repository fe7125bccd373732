// Any bytes as an imported contact list, read both as XML and as CSV; whatever
// is read must write out again.

#include "addressbook/contactlistfile.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const CodePage codePage(1252);
    const ContactListFile::ReadResult xml = ContactListFile::ReadXml(bytes);
    const ContactListFile::ReadResult csv = ContactListFile::ReadCsv(bytes, codePage);
    ContactListFile::WriteXml(xml.entries);
    ContactListFile::WriteCsv(csv.entries, codePage);
    return 0;
}
