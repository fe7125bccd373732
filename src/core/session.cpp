/*
 * Empties the shared lists and finds contacts by a linear scan.
 */
#include "core/session.h"

Session::Session() : codePage(CodePage::system()) {}

Session::~Session()
{
    freeLists();
}

void Session::freeLists()
{
    ContactList.clear();
    // Borrows its records, so it is emptied before GroupList frees those it owns.
    GroupsByParent.clear();
    GroupList.clear();
    CountryList.clear();
    ReplyList.clear();
}

ContactData *Session::findContactById(qint32 id) const
{
    for (const auto &entry : ContactList) {
        if (!entry.record->isGroup && entry.record->id == id)
            return entry.record;
    }
    return nullptr;
}
