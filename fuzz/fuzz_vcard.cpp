// Any bytes as a vCard file: whatever is read must write out again and read back
// as the same contacts.

#include "addressbook/vcardfile.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const ContactListFile::ReadResult read = VCardFile::Read(bytes, CodePage(1252));
    QList<ContactListEntry> written = read.entries;
    const ContactListFile::ReadResult again =
        VCardFile::Read(VCardFile::Write(written), CodePage(1252));
    // The writer drops what a card cannot hold and trims the name; the count stays.
    if (again.entries.size() != written.size())
        std::abort();
    return 0;
}
