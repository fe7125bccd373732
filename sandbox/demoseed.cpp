/*
 * Fills a store with one demo account: its settings, nested groups, contacts and a few past
 * replies. The order matters, since the account id is needed by the later steps, and names are
 * mapped to group and country ids before the contact table is walked. The contact ids collected on
 * that walk then link the replies to their senders.
 */
#include "demoseed.h"

#include "store.h"

#include <map>
#include <stdexcept>
#include <string>

namespace {

// One table row, which refers to its group and country by text because their ids are known only at
// run time.
struct DemoContact {
    const char *group; // key into the groups made below; "" is the root
    const char *name;
    const char *phone;
    const char *country;
    bool blocked;
};

// Phone numbers from the ranges set aside for fiction and documentation where a
// country has one (US 555-01xx, UK 07700 900xxx).
constexpr DemoContact demoContacts[] = {
    {"Family", "Mom", "2025550143", "US", false},
    {"Family", "Dad", "2025550178", "US", false},
    {"Cousins", "L\u00e9a Dubois", "612345678", "FR", false},
    {"Work", "Bob Smith", "4155550199", "US", false},
    {"Work", "Priya Patel", "9812345678", "IN", false},
    {"Sales", "Hans M\u00fcller", "15123456789", "DE", false},
    {"Europe", "Giulia Rossi", "3123456789", "IT", false},
    {"Europe", "Olaf Nordmann", "41234567", "NO", false},
    {"Friends", "Yuki Tanaka", "9012345678", "JP", false},
    {"Friends", "Carlos Garc\u00eda", "5512345678", "MX", false},
    {"", "", "7700900123", "GB", false},
    {"", "Spam Sender", "9005550100", "US", true},
};

} // namespace

long long seedDemoData(Store &store, std::string_view login, std::string_view password,
                       long long now)
{
    const std::optional<long long> account = store.createAccount(login, password);
    // No value means no account was made, so the function stops before it writes settings or
    // contacts.
    if (!account)
        throw std::runtime_error("the demo login is taken");
    const long long id = *account;

    AccountChange settings;
    settings.smsBalance = 500;
    settings.broadcastCount = 0;
    settings.replyService = true;
    settings.massSending = true;
    settings.recipientLimit = 100;
    settings.incomingAll = true;
    store.changeAccount(id, settings);

    // The root is entered as 0, so a contact with an empty group gets groupId 0. Parents must be
    // added before their children: operator[] would give 0 for a missing parent and put the group
    // at the root. Europe, for example, ends up under Work, then Sales.
    std::map<std::string, long long> groups{{"", 0}};
    groups["Family"] = store.addGroup(id, 0, "Family");
    groups["Cousins"] = store.addGroup(id, groups["Family"], "Cousins");
    groups["Work"] = store.addGroup(id, 0, "Work");
    groups["Sales"] = store.addGroup(id, groups["Work"], "Sales");
    groups["Europe"] = store.addGroup(id, groups["Sales"], "Europe");
    groups["Friends"] = store.addGroup(id, 0, "Friends");

    std::map<std::string, long long> countryIds;
    for (const Country &country : store.countries())
        countryIds[country.code] = country.id;

    std::map<std::string, long long> contactIds;
    for (const DemoContact &c : demoContacts) {
        Contact contact;
        // at() throws on a misspelled group, where operator[] would quietly insert 0.
        contact.groupId = groups.at(c.group);
        contact.name = c.name;
        contact.phone = c.phone;
        contact.countryId = countryIds.at(c.country);
        contact.blocked = c.blocked;
        // The name is the key, so a repeated name would replace the earlier id.
        contactIds[c.name] = store.addContact(id, contact);
    }

    // Times are offsets in seconds back from now: 2 * 86400 = 172800 is two days. The names must
    // match the table exactly, or at() throws.
    store.addReply(id, contactIds.at("Mom"), "Call me when you land, dear.", now - 2LL * 86400);
    store.addReply(id, contactIds.at("Bob Smith"), "The meeting moved to 3 pm.", now - 86400);
    store.addReply(id, contactIds.at("L\u00e9a Dubois"), "Merci ! \u00c0 bient\u00f4t.",
                   now - 3LL * 3600);
    return id;
}
