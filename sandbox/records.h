#pragma once
// Plain records of the sandbox's data model, as the store reads and writes them.

#include <optional>
#include <string>

struct Account {
    long long id = 0;
    std::string login;
    bool suspended = false;
    bool plus = false;
    bool replyService = true;
    bool massSending = true;
    bool singleRecipient = false;
    long long recipientLimit = 100;
    long long smsBalance = 0;
    long long broadcastCount = 0;
    bool forwardReplies = false;
    std::string repliesNumber;
    bool incomingAll = false;
    bool emailOnResponse = false;
    std::string sessionToken; // empty: nobody signed in yet
};

// A partial change of an account: fields left empty stay as they are. Used by the
// control interface, the demo seed and exdata_save.
struct AccountChange {
    std::optional<bool> suspended;
    std::optional<bool> plus;
    std::optional<bool> replyService;
    std::optional<bool> massSending;
    std::optional<bool> singleRecipient;
    std::optional<long long> recipientLimit;
    std::optional<long long> smsBalance;
    std::optional<long long> broadcastCount;
    std::optional<bool> forwardReplies;
    std::optional<std::string> repliesNumber;
    std::optional<bool> incomingAll;
    std::optional<bool> emailOnResponse;
    std::optional<std::string> password;
};

struct Country {
    long long id = 0;
    std::string code;
    std::string name;
    std::string callingCode;
};

struct Group {
    long long id = 0;
    long long parentId = 0;
    std::string name;
};

struct Contact {
    long long id = 0;
    long long groupId = 0;
    std::string name;
    std::string phone;
    long long countryId = 0;
    bool blocked = false;
};

struct Reply {
    long long id = 0;
    long long time = 0; // unix seconds
    long long contactId = 0;
    std::string text;
    bool handedOut = false;
};

struct SentMessage {
    long long id = 0;
    long long contactId = 0; // 0 once the contact was deleted
    std::string phone;
    std::string text;
    int parts = 0;
    long long time = 0;
};
