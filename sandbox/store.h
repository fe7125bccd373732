#pragma once
// The sandbox's state in SQLite: accounts and their sessions, countries, the
// address books, sent messages and replies. Every call is one short, locked
// piece of work (a transaction where it changes several rows), so the server's
// threads, the auto-replier and a "reply" subcommand in another process can all
// use the same data folder.

#include "database.h"
#include "passwordhash.h"
#include "records.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Store
{
public:
    enum class OpenMode { CreateIfMissing, ExistingOnly };
    enum class Outcome { Done, NotFound, Cycle };
    enum class SendOutcome { Sent, BalanceTooLow };

    // Opens <dataDir>/sandbox.db. CreateIfMissing creates the folder and an empty
    // database with the schema and the countries; ExistingOnly throws
    // DatabaseError when there is none.
    Store(const std::string &dataDir, OpenMode mode);

    // True when this Store created the database (an empty data folder).
    bool wasCreated() const { return m_created; }
    std::string databasePath() const { return m_path; }

    // Accounts. Logins compare without regard to letter case.
    std::optional<Account> accountByLogin(std::string_view login);
    std::optional<Account> accountById(long long id);
    // The account whose current session token this is.
    std::optional<Account> accountByToken(std::string_view token);
    std::optional<PasswordHash> passwordHash(long long accountId);
    // The new account's id, or nothing when the login is taken.
    std::optional<long long> createAccount(std::string_view login, std::string_view password);
    void changeAccount(long long accountId, const AccountChange &change);
    // Makes the token the account's only valid one (and nobody else's).
    void setSessionToken(long long accountId, std::string_view token);

    std::vector<Country> countries();
    bool countryExists(long long countryId);

    // Address book of one account; group id 0 is its root.
    std::vector<Group> groups(long long accountId);
    std::vector<Contact> contacts(long long accountId);
    std::optional<Contact> contact(long long accountId, long long contactId);
    bool hasGroup(long long accountId, long long groupId); // true for 0
    long long addGroup(long long accountId, long long parentId, std::string_view name);
    // Renames and re-parents a group; Cycle when the new parent lies below it.
    Outcome editGroup(long long accountId, long long groupId, std::string_view name,
                      long long parentId);
    // Deletes groups with everything below them; the id 0 clears the whole book.
    // Ids the account does not own are skipped.
    void deleteGroups(long long accountId, const std::vector<long long> &groupIds);
    // NotFound for an unknown target, Cycle when a group would go into itself or
    // below itself (then nothing moves). Ids the account does not own are skipped.
    Outcome moveGroups(long long accountId, const std::vector<long long> &groupIds,
                       long long targetGroupId);
    long long addContact(long long accountId, const Contact &contact);
    bool editContact(long long accountId, const Contact &contact);
    void deleteContacts(long long accountId, const std::vector<long long> &contactIds);
    Outcome moveContacts(long long accountId, const std::vector<long long> &contactIds,
                         long long targetGroupId);
    // Of these ids, the ones that are contacts of the account, in the given order,
    // each once.
    std::vector<Contact> ownContacts(long long accountId, const std::vector<long long> &ids);

    // Stores one message per recipient and takes recipients x parts from the
    // balance, all or nothing; a message to several recipients counts one broadcast.
    SendOutcome recordSending(long long accountId, const std::vector<Contact> &recipients,
                              std::string_view text, int parts, long long now);
    std::vector<SentMessage> sentMessages(long long accountId);

    // The new reply's id, or nothing when the contact is not the account's.
    std::optional<long long> addReply(long long accountId, long long contactId,
                                      std::string_view text, long long time);
    // The account's replies (onlyNew: those never handed out), oldest first; all
    // of them count as handed out afterwards.
    std::vector<Reply> takeReplies(long long accountId, bool onlyNew);
    // The replies without changing anything (control interface, account page).
    std::vector<Reply> replies(long long accountId);

private:
    std::optional<Account> accountWhere(std::string_view condition, std::string_view value);
    std::optional<Account> accountWhere(std::string_view condition, long long value);
    bool groupIsBelow(long long accountId, long long groupId, long long ancestorId);
    // The account owns this group; the caller holds the lock.
    bool groupExists(long long accountId, long long groupId);

    std::mutex m_mutex;
    std::string m_path;
    bool m_created = false;
    std::optional<Database> m_db;
};
