/*
 * Runs one client command from its name and body to a finished answer. process finds the handler
 * in a table, parses the body and passes the handler a checked view of the fields. Handlers other
 * than the update check and login first resolve the session to an account, then read their fields,
 * and only then change the store. A failed check throws a Rejection that process turns into the
 * answer, so code after a check can rely on it having passed. Login is what stores the token that
 * later sessions are looked up by.
 */
#include "commandprocessor.h"

#include "autoreplier.h"
#include "banners.h"
#include "commandfields.h"
#include "idlist.h"
#include "messagecounter.h"
#include "records.h"
#include "store.h"
#include "versioncompare.h"

#include <ctime>

namespace {

// Longest texts the sandbox keeps, in UTF-16 characters as the client counts.
constexpr int maxNameLength = 100;
constexpr int maxPhoneLength = 32;
constexpr int maxRepliesNumberLength = 32;
// Applies to a new password in editUser; login does not limit the length of the password it
// verifies.
constexpr int maxPasswordLength = 128;
constexpr int maxTokenLength = 128;
constexpr int maxMessageLength = 5000;

// Thrown by the checks below to end a command with its answer; caught in
// CommandProcessor::process, so it never leaves this file.
struct Rejection {
    Answer answer;
};

// Being noreturn, it lets callers use an optional directly after the check that rejects an empty
// one. Without a detail the answer has a code and no data line.
[[noreturn]] void reject(std::string code, std::string detail = {})
{
    Answer answer{std::move(code), {}};
    if (!detail.empty())
        answer.lines.push_back(std::move(detail));
    throw Rejection{std::move(answer)};
}

std::string yesNo(bool value)
{
    return value ? "1" : "0";
}

// Unix time in seconds, stored with each sending.
long long now()
{
    return static_cast<long long>(std::time(nullptr));
}

} // namespace

// The checked view of one command's fields.
class CommandProcessor::Input
{
public:
    // Keeps only a reference, so the parsed fields must outlive this object; process holds them in
    // a local variable for the whole handler call.
    explicit Input(const CommandFields &fields) : m_fields(fields) {}

    // The key must be present, but its value may be empty. Callers that need a non-empty text
    // check that themselves or use field.
    std::string text(const std::string &key) const
    {
        std::optional<std::string> value = m_fields.value(key);
        if (!value)
            reject("E_PARAM", "missing key: " + key);
        return std::move(*value);
    }

    // An absent key and an empty value look the same to the caller.
    std::string optionalText(const std::string &key) const
    {
        return m_fields.value(key).value_or(std::string());
    }

    // Text of 1..maxLength characters, with the wire's separators made blanks.
    std::string field(const std::string &key, int maxLength, bool allowEmpty = false) const
    {
        std::string value = withoutSeparators(text(key));
        if (value.empty() && !allowEmpty)
            reject("E_PARAM", "empty value: " + key);
        // Measured after the separators were replaced, so the limit applies to the text that is
        // really stored.
        if (utf16Length(value) > maxLength)
            reject("E_PARAM", "value too long: " + key);
        return value;
    }

    long long id(const std::string &key) const
    {
        const std::optional<long long> id = parseId(text(key));
        if (!id)
            reject("E_PARAM", "not an id: " + key);
        return *id;
    }

    std::vector<long long> idList(const std::string &key) const
    {
        std::optional<std::vector<long long>> ids = parseIdList(text(key));
        if (!ids)
            reject("E_PARAM", "not an id list: " + key);
        return std::move(*ids);
    }

    // Only "1" counts as set; every other value, the empty one included, means off. A missing key
    // is still rejected by text.
    bool flag(const std::string &key) const { return text(key) == "1"; }

private:
    const CommandFields &m_fields;
};

// Both isCommand and process read this table, so a new command needs a handler with the common
// signature and one entry here. The names must match the request exactly, including case.
const CommandProcessor::Entry CommandProcessor::s_commands[] = {
    {"check_updates", &CommandProcessor::checkUpdates},
    {"login", &CommandProcessor::login},
    {"get_balance", &CommandProcessor::getBalance},
    {"get_country", &CommandProcessor::getCountry},
    {"get_groups", &CommandProcessor::getGroups},
    {"get_contacts", &CommandProcessor::getContacts},
    {"get_replies", &CommandProcessor::getReplies},
    {"exdata", &CommandProcessor::exdata},
    {"exdata_save", &CommandProcessor::exdataSave},
    {"banner", &CommandProcessor::banner},
    {"send_sms", &CommandProcessor::sendSms},
    {"add_contact", &CommandProcessor::addContact},
    {"edit_contact", &CommandProcessor::editContact},
    {"del_contact", &CommandProcessor::delContact},
    {"add_group", &CommandProcessor::addGroup},
    {"edit_group", &CommandProcessor::editGroup},
    {"del_group", &CommandProcessor::delGroup},
    {"move_contact", &CommandProcessor::moveContact},
    {"move_group", &CommandProcessor::moveGroup},
    {"edit_user", &CommandProcessor::editUser},
};

CommandProcessor::CommandProcessor(Store &store, std::string newestVersion,
                                   AutoReplier *autoReplier)
    : m_store(store), m_newestVersion(std::move(newestVersion)), m_autoReplier(autoReplier)
{
}

bool CommandProcessor::isCommand(std::string_view name)
{
    for (const Entry &entry : s_commands) {
        if (entry.name == name)
            return true;
    }
    return false;
}

Answer CommandProcessor::process(std::string_view command, std::string_view body,
                                 const std::string &webBase)
{
    for (const Entry &entry : s_commands) {
        if (entry.name != command)
            continue;
        // Declared outside the try block and before the handler call, because the Input made below
        // only refers to it.
        const CommandFields fields = CommandFields::parse(body);
        if (!fields.isValid())
            return Answer{"E_PARAM", {fields.error()}};
        try {
            return (this->*entry.handler)(Input(fields), webBase);
        } catch (const Rejection &rejection) {
            // Only rejections become answers here. Other exceptions, such as those of the store,
            // pass on to the caller.
            return rejection.answer;
        }
    }
    // Reached when no table entry matched, so process copes with names that were not checked with
    // isCommand first.
    return Answer{"E_PARAM", {"unknown command"}};
}

// Every command but check_updates and login runs in a session: "sequence" must be
// the account's current token (the last login's), and "id", where the command
// carries it, that account's id.
Account CommandProcessor::session(const Input &in, bool withId)
{
    const std::string token = in.text("sequence");
    std::optional<Account> account = m_store.accountByToken(token);
    if (!account)
        reject("E_SEQUENCE");
    // A token that belongs to a different account than the given id gets the same answer as an
    // unknown token.
    if (withId && in.id("id") != account->id)
        reject("E_SEQUENCE");
    // Tested on every command, so an account suspended after its login is stopped at its next
    // request although its token still matches.
    if (account->suspended)
        reject("E_SUSPENDED");
    return std::move(*account);
}

Answer CommandProcessor::checkUpdates(const Input &in, const std::string &)
{
    // Sent before the first sign-in too, with empty id and sequence: no session.
    const std::string version = in.optionalText("version");
    // The configured version is the first argument: the question is whether it is newer than the
    // client's. A missing version key reaches the comparison as an empty text.
    if (!m_newestVersion.empty() && isNewerVersion(m_newestVersion, version))
        return {"E_OK", {m_newestVersion}};
    return {"E_NO", {}};
}

Answer CommandProcessor::login(const Input &in, const std::string &)
{
    const std::string login = in.text("login");
    const std::string password = in.text("password");
    // The client picks its own session token. It must be non-empty and at most 128 characters, and
    // its separators are replaced before it is stored.
    const std::string token = in.field("sequence", maxTokenLength);
    // Only requires the key to be there; the value is not used.
    in.text("version");
    // Guessing is slowed down per login, unknown logins included, and a turn too
    // far off is answered as a wrong password without trying.
    const LoginThrottle::Turn turn = m_loginThrottle.admit(login);
    // Returns before any password check, and this refused turn is not reported to the throttle as
    // a failure.
    if (!turn.tried)
        return {"E_PASSWORD", {}};
    // The wait comes before the account lookup, so it is the same for known and unknown logins.
    // Without a sleep function the attempt goes ahead at once.
    if (turn.wait.count() > 0 && m_sleep)
        m_sleep(int(turn.wait.count()));
    const std::optional<Account> account = m_store.accountByLogin(login);
    const std::optional<PasswordHash> hash =
        account ? m_store.passwordHash(account->id) : std::nullopt;
    if (!account || !hash || !verifyPassword(password, *hash)) {
        m_loginThrottle.failed(login);
        return {"E_PASSWORD", {}}; // an unknown login looks like a wrong password
    }
    // Reported before the suspension test: the password was right, even if the account may not
    // sign in. It also means that only someone who knows the password learns of the suspension.
    m_loginThrottle.succeeded(login);
    if (account->suspended)
        return {"E_SUSPENDED", {}};
    // From here on session finds this account by the new token. A suspended account never gets
    // this far, so its stored token is left as it was.
    m_store.setSessionToken(account->id, token);
    return {"E_OK", {std::to_string(account->id)}};
}

Answer CommandProcessor::getBalance(const Input &in, const std::string &)
{
    const Account account = session(in, true);
    // One data line with three fields. The reply service is written as "true" or "false", unlike
    // the 1 and 0 that yesNo gives elsewhere.
    return {"E_OK",
            {dataLine({std::to_string(account.smsBalance), std::to_string(account.broadcastCount),
                       account.replyService ? "true" : "false"})}};
}

Answer CommandProcessor::getCountry(const Input &in, const std::string &)
{
    session(in, false);
    Answer answer{"E_OK", {}};
    for (const Country &c : m_store.countries())
        answer.lines.push_back(dataLine({std::to_string(c.id), c.code, c.name, c.callingCode}));
    return answer;
}

Answer CommandProcessor::getGroups(const Input &in, const std::string &)
{
    const Account account = session(in, true);
    Answer answer{"E_OK", {}};
    for (const Group &g : m_store.groups(account.id))
        answer.lines.push_back(
            dataLine({std::to_string(g.id), std::to_string(g.parentId), g.name}));
    return answer;
}

Answer CommandProcessor::getContacts(const Input &in, const std::string &)
{
    const Account account = session(in, true);
    Answer answer{"E_OK", {}};
    // The third field is one the client does not read; the service leaves it empty.
    for (const Contact &c : m_store.contacts(account.id)) {
        answer.lines.push_back(
            dataLine({std::to_string(c.id), std::to_string(c.groupId), "", c.name, c.phone,
                      std::to_string(c.countryId), yesNo(c.blocked)}));
    }
    return answer;
}

Answer CommandProcessor::getReplies(const Input &in, const std::string &)
{
    const Account account = session(in, true);
    const std::string all = in.text("all");
    if (all != "0" && all != "1")
        reject("E_PARAM", "all must be 0 or 1");
    // Comes after the check of "all", so a bad value is reported as E_PARAM even when the service
    // is off.
    if (!account.replyService)
        return {"E_SERVICE_DISABLED", {}};
    Answer answer{"E_OK", {}};
    for (const Reply &r : m_store.takeReplies(account.id, all == "0")) {
        answer.lines.push_back(dataLine(
            {std::to_string(r.id), std::to_string(r.time), std::to_string(r.contactId), r.text}));
    }
    return answer;
}

Answer CommandProcessor::exdata(const Input &in, const std::string &webBase)
{
    const Account account = session(in, false);
    // Each value is a data line of its own and is known only by its position, so the order must
    // stay. The replies number is cleaned again here because the control interface can store one
    // that never went through field.
    return {"E_OK",
            {webBase + "/countries.html", webBase + "/",
             "OvikClient: text messages from your desktop", yesNo(account.plus),
             yesNo(account.forwardReplies), withoutSeparators(account.repliesNumber),
             yesNo(account.incomingAll), yesNo(account.emailOnResponse)}};
}

Answer CommandProcessor::exdataSave(const Input &in, const std::string &)
{
    const Account account = session(in, true);
    AccountChange change;
    change.forwardReplies = in.flag("forward_replies");
    // May be empty, which lets the client clear the number.
    change.repliesNumber = in.field("replies_number", maxRepliesNumberLength, true);
    change.incomingAll = in.flag("incoming_all");
    change.emailOnResponse = in.flag("email_on_response");
    m_store.changeAccount(account.id, change);
    return {"E_OK", {}};
}

Answer CommandProcessor::banner(const Input &in, const std::string &webBase)
{
    session(in, false);
    // -1 when the client shows no banner of ours.
    std::string current = in.text("banner_id");
    // The sign is split off and only the rest goes to parseId. For "-1" that is "1", negated again
    // below to -1; no banner has that id, so nextBanner starts with the first one.
    const bool negative = !current.empty() && current.front() == '-';
    const std::optional<long long> id = parseId(negative ? current.substr(1) : current);
    if (!id)
        reject("E_PARAM", "not an id: banner_id");
    const Banner &next = nextBanner(negative ? -*id : *id);
    return {"E_OK",
            {std::to_string(next.id), webBase + "/banners/" + std::to_string(next.id) + ".gif",
             webBase + next.clickPath, next.hint}};
}

Answer CommandProcessor::sendSms(const Input &in, const std::string &)
{
    const Account account = session(in, true);
    const std::vector<long long> ids = in.idList("recipients");
    // Required but otherwise unused.
    in.text("from");
    const std::string text = in.text("text");
    if (text.empty())
        reject("E_PARAM", "empty value: text");
    if (utf16Length(text) > maxMessageLength)
        reject("E_PARAM", "value too long: text");

    // Only the account's own contacts count, each once.
    const std::vector<Contact> recipients = m_store.ownContacts(account.id, ids);
    if (recipients.empty())
        reject("E_PARAM", "no recipient is a contact of this account");
    // Counts the contacts the store returned, not the ids in the request, so repeated or foreign
    // ids do not use up the limits below.
    const auto count = static_cast<long long>(recipients.size());
    // Tested before mass sending: an account with both restrictions gets this code for two
    // recipients. A single recipient passes both tests and is held back only by a recipient limit
    // below 1.
    if (account.singleRecipient && count > 1)
        return {"E_MUST_BE_ONE_RECIPIENT", {}};
    if (!account.massSending && count > 1)
        return {"E_SERVICE_DISABLED", {}};
    if (count > account.recipientLimit)
        return {"E_ALOTOF_RECIPIENTS", {}};

    const MessageSize size = messageSize(text, utf16Length(account.login));
    // The last check and the recording are one store call, so the balance is judged at the moment
    // of recording. Nothing may be scheduled before it, or a refused message would still be
    // answered.
    if (m_store.recordSending(account.id, recipients, text, size.parts, now()) ==
        Store::SendOutcome::BalanceTooLow)
        return {"E_SMS_LIMIT_OUT", {}};
    // Null when no automatic replies are wanted. Contact ids come from the filtered recipients, so
    // nobody outside the account's contacts is asked to reply.
    if (m_autoReplier) {
        std::vector<long long> contactIds;
        for (const Contact &c : recipients)
            contactIds.push_back(c.id);
        m_autoReplier->schedule(account.id, contactIds, text);
    }
    return {"E_OK", {}};
}

namespace {

// The contact fields shared by add_contact and edit_contact.
template <typename InputT>
Contact readContactFields(const InputT &in, Store &store, long long accountId)
{
    // The input type is a template parameter because CommandProcessor::Input is private and a free
    // function cannot name it. The contact's own id is left for editContact to fill in.
    Contact c;
    c.groupId = in.id("group_id");
    c.name = in.field("name", maxNameLength, true);
    // Unlike the name, the phone number must not be empty.
    c.phone = in.field("tel", maxPhoneLength);
    c.countryId = in.id("country");
    c.blocked = in.flag("block");
    // The store is asked only after every field has been read, so a malformed value is reported
    // before an unknown group or country.
    if (!store.hasGroup(accountId, c.groupId))
        reject("E_NOT_FOUND", "no such group: " + std::to_string(c.groupId));
    if (!store.countryExists(c.countryId))
        reject("E_PARAM", "no such country: " + std::to_string(c.countryId));
    return c;
}

// Turns a failed store outcome into the command's answer and simply returns for the others, so
// callers can go straight on to E_OK.
void rejectUnless(Store::Outcome outcome)
{
    if (outcome == Store::Outcome::NotFound)
        reject("E_NOT_FOUND", "no such group");
    if (outcome == Store::Outcome::Cycle)
        reject("E_PARAM", "a group cannot move into itself or below itself");
}

} // namespace

Answer CommandProcessor::addContact(const Input &in, const std::string &)
{
    const Account account = session(in, true);
    const Contact contact = readContactFields(in, m_store, account.id);
    // The data line is the id of the new contact.
    return {"E_OK", {std::to_string(m_store.addContact(account.id, contact))}};
}

Answer CommandProcessor::editContact(const Input &in, const std::string &)
{
    const Account account = session(in, true);
    Contact contact = readContactFields(in, m_store, account.id);
    contact.id = in.id("contact_id");
    // The store is given the account id along with the contact, and a false result is answered as
    // a contact that does not exist.
    if (!m_store.editContact(account.id, contact))
        reject("E_NOT_FOUND", "no such contact: " + std::to_string(contact.id));
    return {"E_OK", {}};
}

Answer CommandProcessor::delContact(const Input &in, const std::string &)
{
    const Account account = session(in, true);
    // No result is looked at, so the answer is E_OK whichever of the ids existed.
    m_store.deleteContacts(account.id, in.idList("contact_id"));
    return {"E_OK", {}};
}

Answer CommandProcessor::addGroup(const Input &in, const std::string &)
{
    const Account account = session(in, true);
    const std::string name = in.field("group_name", maxNameLength);
    const long long parent = in.id("parent");
    // addGroup returns just the new id and has no outcome to report a bad parent with, so the
    // parent is checked here first.
    if (!m_store.hasGroup(account.id, parent))
        reject("E_NOT_FOUND", "no such group: " + std::to_string(parent));
    return {"E_OK", {std::to_string(m_store.addGroup(account.id, parent, name))}};
}

Answer CommandProcessor::editGroup(const Input &in, const std::string &)
{
    const Account account = session(in, true);
    const std::string name = in.field("group_name", maxNameLength);
    // Both ids are parsed before the store is called, so a bad one leaves the group untouched.
    // Renaming and moving happen in this one call.
    rejectUnless(m_store.editGroup(account.id, in.id("id_group"), name, in.id("parent")));
    return {"E_OK", {}};
}

Answer CommandProcessor::delGroup(const Input &in, const std::string &)
{
    const Account account = session(in, true);
    m_store.deleteGroups(account.id, in.idList("group_id"));
    return {"E_OK", {}};
}

Answer CommandProcessor::moveContact(const Input &in, const std::string &)
{
    const Account account = session(in, true);
    const std::vector<long long> ids = in.idList("contact_id");
    rejectUnless(m_store.moveContacts(account.id, ids, in.id("new_group_id")));
    return {"E_OK", {}};
}

Answer CommandProcessor::moveGroup(const Input &in, const std::string &)
{
    const Account account = session(in, true);
    const std::vector<long long> ids = in.idList("group_id");
    // Besides an unknown group this can report a cycle: moving group 5 into group 5, or into a
    // group below it, is answered with E_PARAM.
    rejectUnless(m_store.moveGroups(account.id, ids, in.id("new_group_id")));
    return {"E_OK", {}};
}

Answer CommandProcessor::editUser(const Input &in, const std::string &)
{
    const Account account = session(in, true);
    const std::string current = in.text("password");
    const std::string next = in.text("newpsw");
    const std::optional<PasswordHash> hash = m_store.passwordHash(account.id);
    // The current password is verified before the new one is examined, so with a wrong one the
    // answer is E_PASSWORD even if the new one is empty or too long.
    if (!hash || !verifyPassword(current, *hash))
        return {"E_PASSWORD", {}};
    if (next.empty())
        reject("E_PARAM", "empty value: newpsw");
    if (utf16Length(next) > maxPasswordLength)
        reject("E_PARAM", "value too long: newpsw");
    // Only the password is set; the other account fields stay as they are.
    AccountChange change;
    change.password = next;
    m_store.changeAccount(account.id, change);
    return {"E_OK", {}};
}
