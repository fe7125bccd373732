/*
 * Keeps accounts, their tree of groups, contacts, sent messages and replies in one SQLite
 * database, which the constructor opens and, when its layout version is 0, fills with the schema
 * and the countries. After construction, database work runs under m_mutex; groupExists and
 * groupIsBelow take no lock and rely on the caller holding it. Changes that span several
 * statements sit in a Transaction and take hold only when commit is reached, so an early return
 * leaves them uncommitted. Queries on groups, contacts, messages and replies are narrowed by
 * account id, so an id from another account behaves like a missing one. Group id 0 is no row but
 * the top level of an account.
 */
#include "store.h"

#include "embeddedfiles.h"

#include <filesystem>
#include <system_error>
#include <unordered_set>

namespace {

// The column order is fixed by readAccount, which reads by position 0 to 14; a new column has to
// be added in both places. The text ends in WHERE so that accountWhere can append its condition.
// COALESCE turns a NULL token into an empty string.
constexpr std::string_view accountColumns =
    "SELECT id, login, suspended, plus, reply_service, mass_sending, single_recipient, "
    "recipient_limit, sms_balance, broadcast_count, forward_replies, replies_number, "
    "incoming_all, email_on_response, COALESCE(session_token, '') FROM accounts WHERE ";

Account readAccount(const Statement &row)
{
    Account a;
    a.id = row.integer(0);
    a.login = row.text(1);
    a.suspended = row.flag(2);
    a.plus = row.flag(3);
    a.replyService = row.flag(4);
    a.massSending = row.flag(5);
    a.singleRecipient = row.flag(6);
    a.recipientLimit = row.integer(7);
    a.smsBalance = row.integer(8);
    a.broadcastCount = row.integer(9);
    a.forwardReplies = row.flag(10);
    a.repliesNumber = row.text(11);
    a.incomingAll = row.flag(12);
    a.emailOnResponse = row.flag(13);
    a.sessionToken = row.text(14);
    return a;
}

// The groups at and below groupId, as an SQL set for "IN".
constexpr std::string_view subtreeCte =
    "WITH RECURSIVE subtree(id) AS ("
    " SELECT id FROM groups WHERE id = ?1 AND account_id = ?2"
    " UNION SELECT g.id FROM groups g JOIN subtree s ON g.parent_id = s.id"
    " WHERE g.account_id = ?2) ";

// Updates a single column, and only when the change carries a value; an empty optional leaves the
// stored value as it is.
template <typename T>
void applyChange(Database &db, long long accountId, std::string_view column,
                 const std::optional<T> &value)
{
    if (!value)
        return;
    // The column name comes from the fixed list in changeAccount, never from input.
    db.query("UPDATE accounts SET " + std::string(column) + " = ?1 WHERE id = ?2", *value,
             accountId)
        .run();
}

} // namespace

Store::Store(const std::string &dataDir, OpenMode mode)
{
    namespace fs = std::filesystem;
    const fs::path dir(dataDir);
    m_path = (dir / "sandbox.db").string();
    // With an error code, exists does not throw and reports false on failure, so a path that
    // cannot be examined is treated like a missing database.
    std::error_code error;
    const bool exists = fs::exists(m_path, error);
    if (!exists && mode == OpenMode::ExistingOnly)
        throw DatabaseError("no sandbox database in " + dataDir);
    if (!exists) {
        // The error code is tested rather than the return value, because create_directories also
        // returns false when the directory is already there.
        fs::create_directories(dir, error);
        if (error)
            throw DatabaseError("cannot create " + dataDir + ": " + error.message());
    }
    m_db.emplace(m_path, mode == OpenMode::CreateIfMissing);

    long long version = 0;
    {
        // user_version is a number in the SQLite file header that is 0 until something sets it, so
        // 0 marks a database without the schema. The inner block ends the statement before the
        // schema is applied.
        Statement st = m_db->query("PRAGMA user_version");
        if (st.next())
            version = st.integer(0);
    }
    if (version == 1)
        return;
    // Version 1 has already returned and 0 goes on to the setup below; anything else is refused
    // before a single table is touched.
    if (version != 0)
        throw DatabaseError("the database " + m_path + " has an unknown layout");
    // Schema and countries are committed together, so a failure between the two does not leave a
    // half-filled database. An existing file that still reads 0 comes through here as well,
    // whichever mode was asked for.
    Transaction transaction(*m_db);
    m_db->exec(embeddedFile("schema.sql"));
    m_db->exec(embeddedFile("countries.sql"));
    transaction.commit();
    // Set only after the commit, so it means that this object has just laid out the database, not
    // merely opened it.
    m_created = true;
}

// The condition is pasted into the SQL, so it must be fixed text with ?1 in it; the value from
// outside is bound. The lock is taken here, so the accountBy methods must not hold it when they
// call.
std::optional<Account> Store::accountWhere(std::string_view condition, std::string_view value)
{
    std::lock_guard lock(m_mutex);
    Statement st = m_db->query(std::string(accountColumns) + std::string(condition), value);
    if (!st.next())
        return std::nullopt;
    return readAccount(st);
}

std::optional<Account> Store::accountWhere(std::string_view condition, long long value)
{
    std::lock_guard lock(m_mutex);
    Statement st = m_db->query(std::string(accountColumns) + std::string(condition), value);
    if (!st.next())
        return std::nullopt;
    return readAccount(st);
}

std::optional<Account> Store::accountByLogin(std::string_view login)
{
    return accountWhere("login = ?1", login);
}

std::optional<Account> Store::accountById(long long id)
{
    return accountWhere("id = ?1", id);
}

std::optional<Account> Store::accountByToken(std::string_view token)
{
    // readAccount reports an account without a session as having an empty token, so an empty token
    // must not count as a login.
    if (token.empty())
        return std::nullopt;
    return accountWhere("session_token = ?1", token);
}

std::optional<PasswordHash> Store::passwordHash(long long accountId)
{
    std::lock_guard lock(m_mutex);
    Statement st = m_db->query(
        "SELECT password_hash, password_salt, password_iterations FROM accounts WHERE id = ?1",
        accountId);
    if (!st.next())
        return std::nullopt;
    return PasswordHash{st.blob(0), st.blob(1), static_cast<int>(st.integer(2))};
}

std::optional<long long> Store::createAccount(std::string_view login, std::string_view password)
{
    // The hash is computed even when the login turns out to be taken, since that can be known only
    // under the lock.
    const PasswordHash hash = hashPassword(password); // slow: outside the lock
    std::lock_guard lock(m_mutex);
    Transaction transaction(*m_db);
    // The check and the insert share one lock and one transaction, so two requests for the same
    // login cannot both pass the check. The second one gets no id.
    if (m_db->query("SELECT 1 FROM accounts WHERE login = ?1", login).next())
        return std::nullopt;
    Statement insert = m_db->query(
        "INSERT INTO accounts(login, password_hash, password_salt, password_iterations, created)"
        " VALUES (?1, ?2, ?3, ?4, strftime('%s', 'now'))",
        login);
    // The login is already bound as ?1 by query, so binding continues at 2. The two blobs need
    // bindBlob.
    insert.bindBlob(2, hash.hash).bindBlob(3, hash.salt).bind(4, hash.iterations).run();
    // Read while the lock is still held; otherwise an insert from another thread could replace the
    // id.
    const long long id = m_db->lastInsertId();
    transaction.commit();
    return id;
}

void Store::changeAccount(long long accountId, const AccountChange &change)
{
    // Hashing comes before the lock here too, so that a password change does not hold up other
    // requests.
    std::optional<PasswordHash> hash;
    if (change.password)
        hash = hashPassword(*change.password);
    std::lock_guard lock(m_mutex);
    Transaction transaction(*m_db);
    Database &db = *m_db;
    applyChange(db, accountId, "suspended", change.suspended);
    applyChange(db, accountId, "plus", change.plus);
    applyChange(db, accountId, "reply_service", change.replyService);
    applyChange(db, accountId, "mass_sending", change.massSending);
    applyChange(db, accountId, "single_recipient", change.singleRecipient);
    applyChange(db, accountId, "recipient_limit", change.recipientLimit);
    applyChange(db, accountId, "sms_balance", change.smsBalance);
    applyChange(db, accountId, "broadcast_count", change.broadcastCount);
    applyChange(db, accountId, "forward_replies", change.forwardReplies);
    applyChange(db, accountId, "replies_number", change.repliesNumber);
    applyChange(db, accountId, "incoming_all", change.incomingAll);
    applyChange(db, accountId, "email_on_response", change.emailOnResponse);
    if (hash) {
        Statement st = db.query("UPDATE accounts SET password_hash = ?1, password_salt = ?2,"
                                " password_iterations = ?3 WHERE id = ?4");
        st.bindBlob(1, hash->hash).bindBlob(2, hash->salt).bind(3, hash->iterations);
        st.bind(4, accountId).run();
    }
    transaction.commit();
}

void Store::setSessionToken(long long accountId, std::string_view token)
{
    std::lock_guard lock(m_mutex);
    Transaction transaction(*m_db);
    // Takes the token away from any other account first, so that accountByToken can match one
    // account at most. Both updates share a transaction, so the token is not lost between them.
    m_db->query("UPDATE accounts SET session_token = NULL WHERE session_token = ?1 AND id <> ?2",
                token, accountId)
        .run();
    m_db->query("UPDATE accounts SET session_token = ?1 WHERE id = ?2", token, accountId).run();
    transaction.commit();
}

std::vector<Country> Store::countries()
{
    std::lock_guard lock(m_mutex);
    std::vector<Country> list;
    Statement st =
        m_db->query("SELECT id, code, name, calling_code FROM countries ORDER BY position");
    while (st.next())
        list.push_back({st.integer(0), st.text(1), st.text(2), st.text(3)});
    return list;
}

bool Store::countryExists(long long countryId)
{
    std::lock_guard lock(m_mutex);
    return m_db->query("SELECT 1 FROM countries WHERE id = ?1", countryId).next();
}

std::vector<Group> Store::groups(long long accountId)
{
    std::lock_guard lock(m_mutex);
    std::vector<Group> list;
    Statement st = m_db->query(
        "SELECT id, parent_id, name FROM groups WHERE account_id = ?1 ORDER BY id", accountId);
    while (st.next())
        list.push_back({st.integer(0), st.integer(1), st.text(2)});
    return list;
}

namespace {

// readContact reads these columns by position, so the two must change together. The callers append
// their own WHERE.
constexpr std::string_view contactColumns =
    "SELECT id, group_id, name, phone, country_id, blocked FROM contacts ";

Contact readContact(const Statement &st)
{
    return {st.integer(0), st.integer(1), st.text(2), st.text(3), st.integer(4), st.flag(5)};
}

} // namespace

std::vector<Contact> Store::contacts(long long accountId)
{
    std::lock_guard lock(m_mutex);
    std::vector<Contact> list;
    Statement st =
        m_db->query(std::string(contactColumns) + "WHERE account_id = ?1 ORDER BY id", accountId);
    while (st.next())
        list.push_back(readContact(st));
    return list;
}

std::optional<Contact> Store::contact(long long accountId, long long contactId)
{
    std::lock_guard lock(m_mutex);
    Statement st = m_db->query(std::string(contactColumns) + "WHERE account_id = ?1 AND id = ?2",
                               accountId, contactId);
    if (!st.next())
        return std::nullopt;
    return readContact(st);
}

bool Store::hasGroup(long long accountId, long long groupId)
{
    // The top level has no row in groups but is a valid place for every account, so it is answered
    // without a query.
    if (groupId == 0)
        return true;
    std::lock_guard lock(m_mutex);
    return groupExists(accountId, groupId);
}

bool Store::groupExists(long long accountId, long long groupId)
{
    return m_db->query("SELECT 1 FROM groups WHERE id = ?1 AND account_id = ?2", groupId, accountId)
        .next();
}

// Stores parentId as given, 0 for the top level; hasGroup answers beforehand whether the account
// has such a group.
long long Store::addGroup(long long accountId, long long parentId, std::string_view name)
{
    std::lock_guard lock(m_mutex);
    m_db->query("INSERT INTO groups(account_id, parent_id, name) VALUES (?1, ?2, ?3)", accountId,
                parentId, name)
        .run();
    return m_db->lastInsertId();
}

// Collects the subtree of ancestorId and looks for groupId in it. With 1 above 2 above 3, asking
// for group 3 and ancestor 1 builds the set 1, 2, 3 and finds 3. UNION drops ids already seen, so
// the recursion ends even on a circular chain. The caller holds m_mutex.
bool Store::groupIsBelow(long long accountId, long long groupId, long long ancestorId)
{
    // True when groupId is ancestorId or lies anywhere below it.
    Statement st = m_db->query(std::string(subtreeCte) + "SELECT 1 FROM subtree WHERE id = ?3",
                               ancestorId, accountId, groupId);
    return st.next();
}

Store::Outcome Store::editGroup(long long accountId, long long groupId, std::string_view name,
                                long long parentId)
{
    std::lock_guard lock(m_mutex);
    Transaction transaction(*m_db);
    if (!groupExists(accountId, groupId))
        return Outcome::NotFound;
    if (parentId != 0 && !groupExists(accountId, parentId))
        return Outcome::NotFound;
    // The new parent must not lie in the group's own subtree, or that branch would lose its link
    // to the top level. If 7 is below 5, moving 5 under 7 is a Cycle, and so is moving 5 under
    // itself. Parent 0 cannot form a loop.
    if (parentId != 0 && groupIsBelow(accountId, parentId, groupId))
        return Outcome::Cycle;
    m_db->query("UPDATE groups SET name = ?1, parent_id = ?2 WHERE id = ?3 AND account_id = ?4",
                name, parentId, groupId, accountId)
        .run();
    transaction.commit();
    return Outcome::Done;
}

void Store::deleteGroups(long long accountId, const std::vector<long long> &groupIds)
{
    std::lock_guard lock(m_mutex);
    Transaction transaction(*m_db);
    for (const long long groupId : groupIds) {
        // Group 0 means the whole account: contacts and groups go, including contacts that sit in
        // no group.
        if (groupId == 0) {
            m_db->query("DELETE FROM contacts WHERE account_id = ?1", accountId).run();
            m_db->query("DELETE FROM groups WHERE account_id = ?1", accountId).run();
            continue;
        }
        // Contacts have to go first, because the subtree is worked out from the groups table. Once
        // the groups were deleted, the set would be empty and their contacts would stay behind. An
        // id that went with an earlier parent in the list yields an empty set and does nothing.
        m_db->query(std::string(subtreeCte) +
                        "DELETE FROM contacts WHERE account_id = ?2 AND group_id IN subtree",
                    groupId, accountId)
            .run();
        m_db->query(std::string(subtreeCte) +
                        "DELETE FROM groups WHERE account_id = ?2 AND id IN subtree",
                    groupId, accountId)
            .run();
    }
    transaction.commit();
}

Store::Outcome Store::moveGroups(long long accountId, const std::vector<long long> &groupIds,
                                 long long targetGroupId)
{
    std::lock_guard lock(m_mutex);
    Transaction transaction(*m_db);
    if (targetGroupId != 0 && !groupExists(accountId, targetGroupId))
        return Outcome::NotFound;
    for (const long long groupId : groupIds) {
        // Checked anew for each group, because the moves already made in this loop can change the
        // tree above the target. A Cycle on a later group returns before the commit, so the
        // earlier moves are not kept either.
        if (targetGroupId != 0 && groupIsBelow(accountId, targetGroupId, groupId))
            return Outcome::Cycle;
        m_db->query("UPDATE groups SET parent_id = ?1 WHERE id = ?2 AND account_id = ?3",
                    targetGroupId, groupId, accountId)
            .run();
    }
    transaction.commit();
    return Outcome::Done;
}

long long Store::addContact(long long accountId, const Contact &c)
{
    std::lock_guard lock(m_mutex);
    m_db->query("INSERT INTO contacts(account_id, group_id, name, phone, country_id, blocked)"
                " VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                accountId, c.groupId, c.name, c.phone, c.countryId, c.blocked)
        .run();
    return m_db->lastInsertId();
}

bool Store::editContact(long long accountId, const Contact &c)
{
    std::lock_guard lock(m_mutex);
    m_db->query("UPDATE contacts SET group_id = ?1, name = ?2, phone = ?3, country_id = ?4,"
                " blocked = ?5 WHERE id = ?6 AND account_id = ?7",
                c.groupId, c.name, c.phone, c.countryId, c.blocked, c.id, accountId)
        .run();
    // SQLite counts a matched row even if its values stay the same, so false means that the
    // account has no contact with this id. The count belongs to the latest statement, hence it is
    // read under the same lock.
    return m_db->changes() == 1;
}

void Store::deleteContacts(long long accountId, const std::vector<long long> &contactIds)
{
    std::lock_guard lock(m_mutex);
    Transaction transaction(*m_db);
    for (const long long id : contactIds)
        m_db->query("DELETE FROM contacts WHERE id = ?1 AND account_id = ?2", id, accountId).run();
    transaction.commit();
}

Store::Outcome Store::moveContacts(long long accountId, const std::vector<long long> &contactIds,
                                   long long targetGroupId)
{
    std::lock_guard lock(m_mutex);
    Transaction transaction(*m_db);
    // One check of the target covers the whole list. Contact ids that the account does not own
    // match no row and are passed over.
    if (targetGroupId != 0 && !groupExists(accountId, targetGroupId))
        return Outcome::NotFound;
    for (const long long id : contactIds)
        m_db->query("UPDATE contacts SET group_id = ?1 WHERE id = ?2 AND account_id = ?3",
                    targetGroupId, id, accountId)
            .run();
    transaction.commit();
    return Outcome::Done;
}

// Keeps the order of first appearance and silently drops repeats and ids of other accounts. For 4,
// 9, 4, with 9 belonging to someone else, the result is contact 4 once. This matters for
// recordSending, which charges for each entry it is given.
std::vector<Contact> Store::ownContacts(long long accountId, const std::vector<long long> &ids)
{
    std::lock_guard lock(m_mutex);
    std::vector<Contact> found;
    std::unordered_set<long long> seen;
    for (const long long id : ids) {
        if (!seen.insert(id).second)
            continue;
        Statement st = m_db->query(
            std::string(contactColumns) + "WHERE account_id = ?1 AND id = ?2", accountId, id);
        if (st.next())
            found.push_back(readContact(st));
    }
    return found;
}

Store::SendOutcome Store::recordSending(long long accountId, const std::vector<Contact> &recipients,
                                        std::string_view text, int parts, long long now)
{
    std::lock_guard lock(m_mutex);
    Transaction transaction(*m_db);
    // Stays 0 when the account does not exist, so a sending that costs anything is refused.
    long long balance = 0;
    {
        Statement st = m_db->query("SELECT sms_balance FROM accounts WHERE id = ?1", accountId);
        if (st.next())
            balance = st.integer(0);
    }
    // Each recipient costs one unit per message part: 3 recipients with 2 parts make 6. A balance
    // of 6 is enough and ends at 0, while 5 is refused before anything is written. The cast makes
    // the product 64-bit.
    const long long cost = static_cast<long long>(recipients.size()) * parts;
    if (balance < cost)
        return SendOutcome::BalanceTooLow;
    for (const Contact &c : recipients) {
        // The number is put together from the country's calling code, so code 44 and phone 123 are
        // stored as "+44 123". The finished text is kept in the message, so later edits to the
        // contact do not alter it.
        m_db->query("INSERT INTO sent_messages(account_id, contact_id, phone, text, parts, time)"
                    " SELECT ?1, ?2, '+' || calling_code || ' ' || ?3, ?4, ?5, ?6"
                    " FROM countries WHERE id = ?7",
                    accountId, c.id, c.phone, text, parts, now, c.countryId)
            .run();
    }
    // Charged in the same transaction as the messages, so neither is recorded without the other. A
    // sending to several recipients adds one to broadcast_count, however many there are; a single
    // recipient adds nothing.
    m_db->query("UPDATE accounts SET sms_balance = sms_balance - ?1,"
                " broadcast_count = broadcast_count + ?2 WHERE id = ?3",
                cost, recipients.size() > 1 ? 1LL : 0LL, accountId)
        .run();
    transaction.commit();
    return SendOutcome::Sent;
}

std::vector<SentMessage> Store::sentMessages(long long accountId)
{
    std::lock_guard lock(m_mutex);
    std::vector<SentMessage> list;
    // A message without a contact id is reported with contact 0.
    Statement st = m_db->query("SELECT id, COALESCE(contact_id, 0), phone, text, parts, time"
                               " FROM sent_messages WHERE account_id = ?1 ORDER BY id",
                               accountId);
    while (st.next()) {
        list.push_back({st.integer(0), st.integer(1), st.text(2), st.text(3),
                        static_cast<int>(st.integer(4)), st.integer(5)});
    }
    return list;
}

std::optional<long long> Store::addReply(long long accountId, long long contactId,
                                         std::string_view text, long long time)
{
    std::lock_guard lock(m_mutex);
    // Looks up the contact under the same lock as the insert, so it cannot be deleted in between.
    // Returns no id when the contact is not the account's own.
    if (!m_db->query("SELECT 1 FROM contacts WHERE id = ?1 AND account_id = ?2", contactId,
                     accountId)
             .next())
        return std::nullopt;
    m_db->query("INSERT INTO replies(account_id, contact_id, time, text) VALUES (?1, ?2, ?3, ?4)",
                accountId, contactId, time, text)
        .run();
    return m_db->lastInsertId();
}

namespace {

// Expects the columns id, time, contact_id, text, handed_out in this order, and steps the
// statement to its end.
std::vector<Reply> readReplies(Statement &st)
{
    std::vector<Reply> list;
    while (st.next())
        list.push_back({st.integer(0), st.integer(1), st.integer(2), st.text(3), st.flag(4)});
    return list;
}

} // namespace

std::vector<Reply> Store::takeReplies(long long accountId, bool onlyNew)
{
    std::lock_guard lock(m_mutex);
    Transaction transaction(*m_db);
    // With onlyNew unset, ?2 = 0 holds for each row and switches the filter off. The id settles
    // the order of replies with the same time.
    Statement st = m_db->query("SELECT id, time, contact_id, text, handed_out FROM replies"
                               " WHERE account_id = ?1 AND (?2 = 0 OR handed_out = 0)"
                               " ORDER BY time, id",
                               accountId, onlyNew);
    // The rows are read in full before any is marked, so the returned flags show the state before
    // this call: a reply handed out for the first time still carries false. Lock and transaction
    // keep two callers from both receiving it as new.
    std::vector<Reply> list = readReplies(st);
    for (const Reply &reply : list)
        m_db->query("UPDATE replies SET handed_out = 1 WHERE id = ?1", reply.id).run();
    transaction.commit();
    return list;
}

// Reads the same list as takeReplies without marking anything, so looking at replies does not use
// them up for a later call with onlyNew.
std::vector<Reply> Store::replies(long long accountId)
{
    std::lock_guard lock(m_mutex);
    Statement st = m_db->query("SELECT id, time, contact_id, text, handed_out FROM replies"
                               " WHERE account_id = ?1 ORDER BY time, id",
                               accountId);
    return readReplies(st);
}
