#pragma once
// The service's rules for every command the client sends: reads the
// body, checks the session, applies the command to the store and builds the
// answer. Knows nothing about HTTP.
//
// Codes beyond the catalogue, for input the real client never sends:
//   E_PARAM      a key is missing, a value is not Base64, not an id, too long or
//                empty where text is required; the data line says which
//   E_NOT_FOUND  a group or contact id that the account does not own
// Both are "unknown codes" to the client, which treats them as a failed
// connection.

#include "answer.h"
#include "loginthrottle.h"

#include <functional>
#include <string>
#include <string_view>

class AutoReplier;
class CommandFields;
class Store;
struct Account;

class CommandProcessor
{
public:
    // newestVersion: check_updates answers "E_OK" with it when it is newer than the
    // client's version; empty: always "E_NO". autoReplier may be null.
    CommandProcessor(Store &store, std::string newestVersion, AutoReplier *autoReplier);

    // How a slowed-down login waits (the server's stoppable sleep); none: it does
    // not wait (the turns are still kept).
    void setSleep(std::function<void(int ms)> sleep) { m_sleep = std::move(sleep); }

    static bool isCommand(std::string_view name);

    // Answers one command. webBase ("https://host:port") starts the addresses that
    // answers carry (exdata, banner). Throws only for a failing database.
    Answer process(std::string_view command, std::string_view body, const std::string &webBase);

private:
    class Input;
    using Handler = Answer (CommandProcessor::*)(const Input &, const std::string &);
    struct Entry {
        std::string_view name;
        Handler handler;
    };
    static const Entry s_commands[];

    Account session(const Input &in, bool withId);

    Answer checkUpdates(const Input &in, const std::string &webBase);
    Answer login(const Input &in, const std::string &webBase);
    Answer getBalance(const Input &in, const std::string &webBase);
    Answer getCountry(const Input &in, const std::string &webBase);
    Answer getGroups(const Input &in, const std::string &webBase);
    Answer getContacts(const Input &in, const std::string &webBase);
    Answer getReplies(const Input &in, const std::string &webBase);
    Answer exdata(const Input &in, const std::string &webBase);
    Answer exdataSave(const Input &in, const std::string &webBase);
    Answer banner(const Input &in, const std::string &webBase);
    Answer sendSms(const Input &in, const std::string &webBase);
    Answer addContact(const Input &in, const std::string &webBase);
    Answer editContact(const Input &in, const std::string &webBase);
    Answer delContact(const Input &in, const std::string &webBase);
    Answer addGroup(const Input &in, const std::string &webBase);
    Answer editGroup(const Input &in, const std::string &webBase);
    Answer delGroup(const Input &in, const std::string &webBase);
    Answer moveContact(const Input &in, const std::string &webBase);
    Answer moveGroup(const Input &in, const std::string &webBase);
    Answer editUser(const Input &in, const std::string &webBase);

    Store &m_store;
    std::string m_newestVersion;
    AutoReplier *m_autoReplier = nullptr;
    LoginThrottle m_loginThrottle;
    std::function<void(int ms)> m_sleep;
};
