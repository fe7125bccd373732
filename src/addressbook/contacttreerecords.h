#pragma once
// What the contact tree model's sources share about its records and indexes: the tick
// bits a record keeps for its node, and the tag in a contact index's internal id.

#include "addressbook/contactslots.h"
#include "core/contactdata.h"

namespace ContactTreeRecords {

inline constexpr qint32 TickBits = ContactSlots::TickBits;
// Set in the internal id of a contact's index, which carries its group's node.
inline constexpr quintptr ContactTag = 1;

inline bool isTicked(const ContactData &record)
{
    return record.nodeFlags & ContactData::CheckedFlag;
}

inline void setTickBits(ContactData &record, qint32 bits)
{
    record.nodeFlags = (record.nodeFlags & ~TickBits) | bits;
}

} // namespace ContactTreeRecords
