#pragma once
// What the contact tree model's sources share about its records: the tick bits a
// record keeps for its node.

#include "addressbook/contactslots.h"
#include "core/contactdata.h"

namespace ContactTreeRecords {

inline constexpr qint32 TickBits = ContactSlots::TickBits;
inline bool isTicked(const ContactData &record)
{
    return record.nodeFlags & ContactData::CheckedFlag;
}

inline void setTickBits(ContactData &record, qint32 bits)
{
    record.nodeFlags = (record.nodeFlags & ~TickBits) | bits;
}

} // namespace ContactTreeRecords
