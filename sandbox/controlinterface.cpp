/*
 * Lets a test steer the sandbox over HTTP: force answers to commands, read the request log, and
 * create, change or inspect accounts, messages and replies. install registers the routes and wraps
 * each handler with a loopback check and a conversion of exceptions to JSON errors. Posted bodies
 * are URL-encoded forms, and results are JSON objects with an "ok" field. Forced answers and
 * logged requests live in the TestControl, everything about accounts in the Store. Handlers
 * validate the whole form before they change either of them.
 */
#include "controlinterface.h"

#include "base64.h"
#include "idlist.h"
#include "json.h"
#include "records.h"
#include "store.h"
#include "testcontrol.h"
#include "urlencoded.h"
#include "windows1252.h"

#include <ctime>
#include <functional>
#include <httplib.h>
#include <limits>

namespace {

constexpr const char *jsonType = "application/json";

void sendJson(httplib::Response &res, int status, const std::string &json)
{
    res.status = status;
    res.set_content(json, jsonType);
}

// Sets both the HTTP status and "ok": false, so a test can look at either one.
void sendError(httplib::Response &res, int status, const std::string &message)
{
    sendJson(res, status, JsonObject().add("ok", false).add("error", message).str());
}

void sendOk(httplib::Response &res)
{
    sendJson(res, 200, JsonObject().add("ok", true).str());
}

// The last form is how a socket that serves both IPv6 and IPv4 reports an IPv4 loopback caller.
bool isLoopback(const std::string &address)
{
    return address == "127.0.0.1" || address == "::1" || address.rfind("127.", 0) == 0 ||
           address == "::ffff:127.0.0.1";
}

// Adds a sign to what parseId reads: "-5" is parsed as 5 and negated. A lone "-" leaves an empty
// text for parseId to judge.
std::optional<long long> parseInteger(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    const std::optional<long long> value = parseId(negative ? text.substr(1) : text);
    if (!value)
        return std::nullopt;
    return negative ? -*value : *value;
}

// An empty result means the text is neither form of yes nor of no; it must not be read as false.
std::optional<bool> parseFlag(std::string_view text)
{
    if (text == "1" || text == "true")
        return true;
    if (text == "0" || text == "false")
        return false;
    return std::nullopt;
}

// Reads the account fields of set_account / create_account. False (with the
// problem) when a value does not fit its field.
bool readAccountChange(const FormPairs &form, AccountChange &change, std::string &problem)
{
    // Each form key is paired with a pointer to the member it fills, so a further flag needs only
    // a row here and no code of its own.
    const struct {
        const char *key;
        std::optional<bool> AccountChange::*field;
    } flags[] = {
        {"suspended", &AccountChange::suspended},
        {"plus", &AccountChange::plus},
        {"reply_service", &AccountChange::replyService},
        {"mass_sending", &AccountChange::massSending},
        {"single_recipient", &AccountChange::singleRecipient},
        {"forward_replies", &AccountChange::forwardReplies},
        {"incoming_all", &AccountChange::incomingAll},
        {"email_on_response", &AccountChange::emailOnResponse},
    };
    const struct {
        const char *key;
        std::optional<long long> AccountChange::*field;
    } numbers[] = {
        {"recipient_limit", &AccountChange::recipientLimit},
        {"sms_balance", &AccountChange::smsBalance},
        {"broadcast_count", &AccountChange::broadcastCount},
    };
    // A key that is not in the form leaves its member unset, which keeps "not given" apart from
    // "set to 0".
    for (const auto &[key, field] : flags) {
        if (const std::optional<std::string> text = formValue(form, key)) {
            change.*field = parseFlag(*text);
            // Tests whether a value was parsed, not whether it is true: "0" yields an optional
            // holding false and passes, while "maybe" yields an empty one and fails.
            if (!(change.*field)) {
                problem = std::string(key) + " must be 1, 0, true or false";
                return false;
            }
        }
    }
    for (const auto &[key, field] : numbers) {
        if (const std::optional<std::string> text = formValue(form, key)) {
            // Negative numbers are accepted for all three fields, a balance as well as a limit.
            change.*field = parseInteger(*text);
            if (!(change.*field)) {
                problem = std::string(key) + " must be an integer";
                return false;
            }
        }
    }
    if (std::optional<std::string> number = formValue(form, "replies_number"))
        change.repliesNumber = std::move(*number);
    if (std::optional<std::string> password = formValue(form, "password"))
        change.password = std::move(*password);
    // Only these two fields are free text. They have to be UTF-8 as the replies number goes into
    // the JSON of accountJson.
    if ((change.repliesNumber && !isValidUtf8(*change.repliesNumber)) ||
        (change.password && !isValidUtf8(*change.password))) {
        problem = "texts must be UTF-8";
        return false;
    }
    return true;
}

// One shape for showing, changing and creating an account. It includes the session token, so a
// test can see which login is current.
std::string accountJson(const Account &a)
{
    return JsonObject()
        .add("ok", true)
        .add("id", a.id)
        .add("login", a.login)
        .add("suspended", a.suspended)
        .add("plus", a.plus)
        .add("reply_service", a.replyService)
        .add("mass_sending", a.massSending)
        .add("single_recipient", a.singleRecipient)
        .add("recipient_limit", a.recipientLimit)
        .add("sms_balance", a.smsBalance)
        .add("broadcast_count", a.broadcastCount)
        .add("forward_replies", a.forwardReplies)
        .add("replies_number", a.repliesNumber)
        .add("incoming_all", a.incomingAll)
        .add("email_on_response", a.emailOnResponse)
        .add("session_token", a.sessionToken)
        .str();
}

// Collects a body that arrives in pieces.
std::string readBody(const httplib::ContentReader &reader)
{
    std::string body;
    reader([&body](const char *data, std::size_t length) {
        body.append(data, length);
        // Returning true asks for the next piece; false would stop the reading early.
        return true;
    });
    return body;
}

} // namespace

// Both references are kept, so the store and the control must outlive this object.
ControlInterface::ControlInterface(Store &store, TestControl &control)
    : m_store(store), m_control(control)
{
}

// The registered handlers capture this, so the interface must live as long as the server can call
// them.
void ControlInterface::install(httplib::Server &server)
{
    using Post = std::function<void(const std::string &, httplib::Response &)>;
    using Get = std::function<void(const httplib::Request &, httplib::Response &)>;
    const auto post = [&server](const char *path, Post handler) {
        // The handler is captured by value because the server keeps the lambda long after install
        // and its local variables are gone.
        server.Post(path, [handler](const httplib::Request &req, httplib::Response &res,
                                    const httplib::ContentReader &reader) {
            // Read before the address check, so a refused request does not leave its body unread
            // on the connection.
            const std::string body = readBody(reader);
            if (!isLoopback(req.remote_addr))
                return sendError(res, 403, "the control interface answers loopback only");
            try {
                handler(body, res);
            } catch (const std::exception &error) {
                // A failing store shows up in the test as a 500 with the exception's text.
                sendError(res, 500, error.what());
            }
        });
    };
    const auto get = [&server](const char *path, Get handler) {
        server.Get(path, [handler](const httplib::Request &req, httplib::Response &res) {
            if (!isLoopback(req.remote_addr))
                return sendError(res, 403, "the control interface answers loopback only");
            try {
                handler(req, res);
            } catch (const std::exception &error) {
                sendError(res, 500, error.what());
            }
        });
    };
    using namespace std::placeholders;
    post("/control/force", std::bind(&ControlInterface::force, this, _1, _2));
    // No fields are needed here, so the posted body is ignored.
    post("/control/clear_forced", [this](const std::string &, httplib::Response &res) {
        m_control.clearForced();
        sendOk(res);
    });
    get("/control/requests",
        [this](const httplib::Request &, httplib::Response &res) { requests(res); });
    post("/control/clear_requests", [this](const std::string &, httplib::Response &res) {
        m_control.clearRequests();
        sendOk(res);
    });
    post("/control/queue_reply", std::bind(&ControlInterface::queueReply, this, _1, _2));
    post("/control/set_account", std::bind(&ControlInterface::setAccount, this, _1, _2));
    post("/control/create_account", std::bind(&ControlInterface::createAccount, this, _1, _2));
    get("/control/account", std::bind(&ControlInterface::account, this, _1, _2));
    get("/control/messages", std::bind(&ControlInterface::messages, this, _1, _2));
    get("/control/replies", std::bind(&ControlInterface::replies, this, _1, _2));
    get("/control/status", [this](const httplib::Request &, httplib::Response &res) {
        // Gives only the counts: forced answers still registered and requests logged. The casts
        // pick the integer type that the JSON values use elsewhere.
        sendJson(res, 200,
                 JsonObject()
                     .add("ok", true)
                     .add("forced", static_cast<long long>(m_control.forcedCount()))
                     .add("requests", static_cast<long long>(m_control.requests().size()))
                     .str());
    });
}

// Builds one ForcedAnswer from the form and registers it as the very last step, so a form refused
// at any point leaves the control unchanged.
void ControlInterface::force(const std::string &body, httplib::Response &res)
{
    const FormPairs form = parseUrlEncoded(body);
    const std::string command = formValue(form, "command").value_or("");
    // Letters, digits, "_" and "*" are allowed. The name is not compared with the known commands,
    // so a misspelt one is accepted.
    if (command.empty() ||
        command.find_first_not_of(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_*") !=
            std::string::npos)
        return sendError(res, 400, "command must be a command name or *");

    ForcedAnswer answer;
    const std::optional<std::string> code = formValue(form, "code");
    // Without an action, a given code implies "answer" and no code implies "pass". A form with
    // just command and delay_ms=2000 therefore registers a pass with a delay of two seconds.
    const std::string action = formValue(form, "action").value_or(code ? "answer" : "pass");
    if (action == "answer") {
        answer.kind = ForcedAnswer::Kind::Answer;
        // With action=answer spelled out and no code, the forced code is empty.
        answer.code = code.value_or("");
        answer.lines = formValues(form, "line");
    } else if (action == "http") {
        answer.kind = ForcedAnswer::Kind::HttpError;
        const std::optional<long long> status = parseId(formValue(form, "status").value_or("500"));
        // Checked before the cast to int. A missing status has already become 500, so an empty
        // result here means that the given text was not a number.
        if (!status || *status < 100 || *status > 599)
            return sendError(res, 400, "status must be an HTTP status from 100 to 599");
        answer.httpStatus = static_cast<int>(*status);
        answer.httpBody = formValue(form, "body").value_or("");
    } else if (action == "empty") {
        answer.kind = ForcedAnswer::Kind::EmptyBody;
    } else if (action == "drop") {
        answer.kind = ForcedAnswer::Kind::Drop;
    } else if (action == "pass") {
        answer.kind = ForcedAnswer::Kind::Pass;
    } else if (action == "drip" || action == "cut" || action == "huge") {
        answer.code = code.value_or("E_OK");
        answer.lines = formValues(form, "line");
        // These three actions share one set of options, and all of them are checked whichever
        // action was chosen: a bad chunk also refuses a "cut". Missing options take the defaults
        // 1, 1000, 0 and 0.
        const std::optional<long long> chunk = parseId(formValue(form, "chunk").value_or("1"));
        const std::optional<long long> interval =
            parseId(formValue(form, "interval_ms").value_or("1000"));
        const std::optional<long long> cutAfter =
            parseId(formValue(form, "cut_after").value_or("0"));
        const std::optional<long long> bytes = parseId(formValue(form, "bytes").value_or("0"));
        if (!chunk || *chunk < 1 || *chunk > 1048576)
            return sendError(res, 400, "chunk must be 1 to 1048576");
        if (!interval || *interval > 60000)
            return sendError(res, 400, "interval_ms must be 0 to 60000");
        // The shift needs the 64-bit 1LL: 4294967296 does not fit a 32-bit int. cut_after has no
        // upper limit here.
        if (!cutAfter || !bytes || *bytes > (1LL << 32))
            return sendError(res, 400, "cut_after and bytes must be numbers, bytes up to 4 GiB");
        // The two other actions take any number of lines, including none.
        if (action == "huge" && answer.lines.size() != 1)
            return sendError(res, 400, "huge needs exactly one line to repeat");
        answer.kind = action == "drip"  ? ForcedAnswer::Kind::Drip
                      : action == "cut" ? ForcedAnswer::Kind::Cut
                                        : ForcedAnswer::Kind::Huge;
        // The limits above make both casts lossless; the two values below stay 64-bit.
        answer.dripChunk = static_cast<int>(*chunk);
        answer.dripIntervalMs = static_cast<int>(*interval);
        answer.cutAfter = *cutAfter;
        answer.hugeBytes = *bytes;
    } else {
        return sendError(res, 400,
                         "action must be answer, http, empty, drop, pass, drip, cut or huge");
    }
    // Read for every action, so each kind of forced answer can be delayed, by at most ten minutes.
    const std::optional<long long> delay = parseId(formValue(form, "delay_ms").value_or("0"));
    const std::optional<long long> times = parseId(formValue(form, "times").value_or("1"));
    if (!delay || *delay > 600000)
        return sendError(res, 400, "delay_ms must be 0 to 600000");
    if (!times || *times < 1 || *times > 1000)
        return sendError(res, 400, "times must be 1 to 1000");
    answer.delayMs = static_cast<int>(*delay);
    m_control.force(command, answer, static_cast<int>(*times));
    sendOk(res);
}

void ControlInterface::requests(httplib::Response &res)
{
    // The array is put together by hand and then inserted unquoted with addRaw. Its size is 1
    // while it holds only the bracket, so the first entry gets no comma before it and each later
    // one does.
    std::string list = "[";
    for (const LoggedRequest &request : m_control.requests()) {
        if (list.size() > 1)
            list += ',';
        list += JsonObject()
                    .add("command", request.command)
                    .add("body_base64", encodeBase64(request.body))
                    .str();
    }
    list += ']';
    sendJson(res, 200, JsonObject().add("ok", true).addRaw("requests", list).str());
}

void ControlInterface::queueReply(const std::string &body, httplib::Response &res)
{
    const FormPairs form = parseUrlEncoded(body);
    // A missing login is looked up as an empty one.
    const std::optional<Account> account =
        m_store.accountByLogin(formValue(form, "login").value_or(""));
    if (!account)
        return sendError(res, 404, "no such login");
    const std::optional<long long> contact = parseId(formValue(form, "contact").value_or(""));
    const std::string text = formValue(form, "text").value_or("");
    if (!contact)
        return sendError(res, 400, "contact must be a contact id");
    if (!isValidUtf8(text))
        return sendError(res, 400, "text must be UTF-8");
    // The current time is the default. A given time replaces it and may be negative, which means
    // before 1970.
    long long time = static_cast<long long>(std::time(nullptr));
    if (const std::optional<std::string> given = formValue(form, "time")) {
        const std::optional<long long> seconds = parseInteger(*given);
        if (!seconds)
            return sendError(res, 400, "time must be unix seconds");
        time = *seconds;
    }
    // The store decides whether the contact belongs to the account; an empty result means it does
    // not.
    const std::optional<long long> id = m_store.addReply(account->id, *contact, text, time);
    if (!id)
        return sendError(res, 404, "the account has no such contact");
    sendJson(res, 200, JsonObject().add("ok", true).add("id", *id).str());
}

void ControlInterface::setAccount(const std::string &body, httplib::Response &res)
{
    const FormPairs form = parseUrlEncoded(body);
    const std::string login = formValue(form, "login").value_or("");
    const std::optional<Account> account = m_store.accountByLogin(login);
    if (!account)
        return sendError(res, 404, "no such login");
    AccountChange change;
    std::string problem;
    // Every field is checked before the store is called, so one bad value among several good ones
    // changes nothing.
    if (!readAccountChange(form, change, problem))
        return sendError(res, 400, problem);
    m_store.changeAccount(account->id, change);
    // Read again because the copy fetched above still has the values from before the change.
    sendJson(res, 200, accountJson(*m_store.accountById(account->id)));
}

void ControlInterface::createAccount(const std::string &body, httplib::Response &res)
{
    const FormPairs form = parseUrlEncoded(body);
    const std::string login = formValue(form, "login").value_or("");
    const std::optional<std::string> password = formValue(form, "password");
    if (login.empty() || !isValidUtf8(login))
        return sendError(res, 400, "login must be non-empty UTF-8");
    if (!password)
        return sendError(res, 400, "password is missing");
    AccountChange change;
    std::string problem;
    // Runs before the account exists, so a bad field does not leave a half-configured account
    // behind. It also covers the password, whose UTF-8 check is made there.
    if (!readAccountChange(form, change, problem))
        return sendError(res, 400, problem);
    change.password.reset(); // already set by createAccount
    const std::optional<long long> id = m_store.createAccount(login, *password);
    // Whether the login is free is found out by creating the account, not by an earlier lookup.
    if (!id)
        return sendError(res, 409, "the login is taken");
    // Creation takes only login and password; the remaining fields of the form follow in this
    // second step.
    m_store.changeAccount(*id, change);
    sendJson(res, 200, accountJson(*m_store.accountById(*id)));
}

void ControlInterface::account(const httplib::Request &req, httplib::Response &res)
{
    // A missing query parameter reads as an empty text and is looked up like any other login.
    const std::optional<Account> account = m_store.accountByLogin(req.get_param_value("login"));
    if (!account)
        return sendError(res, 404, "no such login");
    sendJson(res, 200, accountJson(*account));
}

void ControlInterface::messages(const httplib::Request &req, httplib::Response &res)
{
    const std::optional<Account> account = m_store.accountByLogin(req.get_param_value("login"));
    if (!account)
        return sendError(res, 404, "no such login");
    std::string list = "[";
    // Lists what sendSms recorded, one entry per recipient's message with its number of parts, so
    // a test can compare it with what the client meant to send.
    for (const SentMessage &m : m_store.sentMessages(account->id)) {
        if (list.size() > 1)
            list += ',';
        list += JsonObject()
                    .add("id", m.id)
                    .add("contact_id", m.contactId)
                    .add("phone", m.phone)
                    .add("text", m.text)
                    .add("parts", m.parts)
                    .add("time", m.time)
                    .str();
    }
    list += ']';
    sendJson(res, 200, JsonObject().add("ok", true).addRaw("messages", list).str());
}

void ControlInterface::replies(const httplib::Request &req, httplib::Response &res)
{
    const std::optional<Account> account = m_store.accountByLogin(req.get_param_value("login"));
    if (!account)
        return sendError(res, 404, "no such login");
    std::string list = "[";
    // Uses replies rather than the takeReplies behind get_replies, and shows the handed-out state
    // of each reply as the store reports it.
    for (const Reply &r : m_store.replies(account->id)) {
        if (list.size() > 1)
            list += ',';
        list += JsonObject()
                    .add("id", r.id)
                    .add("contact_id", r.contactId)
                    .add("time", r.time)
                    .add("text", r.text)
                    .add("handed_out", r.handedOut)
                    .str();
    }
    list += ']';
    sendJson(res, 200, JsonObject().add("ok", true).addRaw("replies", list).str());
}
