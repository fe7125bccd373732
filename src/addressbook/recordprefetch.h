#pragma once
// Asks the memory for records a walk over a contact list comes to next: the records
// lie one by one on the heap, and asking ahead lets the memory fetch several at once.

#include "core/contactdata.h"

#include <cstddef>

namespace RecordPrefetch {

// How many records ahead of the one in hand a walk asks for.
constexpr size_t Distance = 8;

inline void address(const void *where)
{
#if defined(__GNUC__)
    __builtin_prefetch(where);
#else
    (void)where;
#endif
}

inline void record(const ContactData *record)
{
    const char *bytes = reinterpret_cast<const char *>(record);
    for (size_t offset = 0; offset < sizeof(ContactData); offset += 64)
        address(bytes + offset);
}

} // namespace RecordPrefetch
