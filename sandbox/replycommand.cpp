/*
 * Opens the store, looks up the account by login and adds the reply to it. Unknown logins, unknown
 * contacts and exceptions each give a message on err and exit code 1.
 */
#include "replycommand.h"

#include "options.h"
#include "store.h"

#include <ctime>
#include <exception>
#include <ostream>

int runReplyCommand(const ReplyOptions &options, std::ostream &out, std::ostream &err)
{
    try {
        Store store(options.dataDir, Store::OpenMode::ExistingOnly);
        const std::optional<Account> account = store.accountByLogin(options.login);
        if (!account) {
            err << "ovik-sandbox reply: no account with the login " << options.login << '\n';
            return 1;
        }
        // Only a negative time means now; 0 is kept as given.
        const long long time =
            options.time >= 0 ? options.time : static_cast<long long>(std::time(nullptr));
        const std::optional<long long> id =
            store.addReply(account->id, options.contactId, options.text, time);
        if (!id) {
            err << "ovik-sandbox reply: " << options.login << " has no contact "
                << options.contactId << '\n';
            return 1;
        }
        // The id stands alone on out, so a script can read it directly.
        out << *id << '\n';
        return 0;
    } catch (const std::exception &error) {
        err << "ovik-sandbox reply: " << error.what() << '\n';
        return 1;
    }
}
