#pragma once
// Reads the service's answers for the balance, the countries, the groups and the
// contacts into the session's lists.
//
// Every reader takes the data lines of an "E_OK" answer, one record per line, cut
// with SplitFields. Since the service is outside input, each reader first reads
// the whole answer into new records and only then replaces what its lists held,
// so an answer never leaves a list half built, and a line it cannot read is
// skipped instead of becoming a record with made-up values:
//
// - ReadBalance: the first line needs three fields: two decimal integers and a
//   yes/no ("true"/"false" in any case, or a number). Otherwise, or when there
//   is no line, the old balance stays.
// - ReadCountries: a line needs four fields and a decimal integer id.
// - ReadGroups: a line needs three fields and decimal integer ids in the first two.
// - ReadContacts: a line needs seven fields and decimal integer ids in the first two.
//
// "Decimal integer" means an optional "-" and digits only, within 32 bits. Fields
// beyond those used are ignored. Keys are the id texts as the service sent them.

#include "core/contactdata.h"
#include "core/session.h"
#include "protocol/answerlines.h"

#include <QStringList>

#include <functional>

// Loads a contact's message history into its messages; the messaging side
// provides it, so that the address book does not depend on it.
using HistoryLoader = std::function<void(ContactData &contact)>;

// Returns true when the balance was replaced.
bool ReadBalance(Session &session, const AnswerLines &lines);

// Contacts already in ContactList are moved over to the new records (same key,
// else the usual fall-back), so none keeps pointing at a freed country.
void ReadCountries(Session &session, const AnswerLines &lines);

// Fills GroupList under the group id and GroupsByParent under the parent id.
void ReadGroups(Session &session, const AnswerLines &lines);

// Where a HistoryLoader may run: only on the thread that reads the contacts, or on
// any thread, as it touches nothing but the new record it is given.
enum class LoaderThreads { Caller, Any };

// Each contact gets its country by CountryForContact on field 6, blocked when
// field 7 is "1", and its history through loadHistory (may be empty) before it
// joins ContactList. A big address book is read on a worker thread, and with
// LoaderThreads::Any the loader runs there too.
void ReadContacts(Session &session, const AnswerLines &lines, const HistoryLoader &loadHistory,
                  LoaderThreads loaderThreads = LoaderThreads::Caller);
