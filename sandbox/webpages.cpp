/*
 * Serves the HTML site, the installer download and the banner images through cpp-httplib, with
 * accounts, countries and messages read from the Store. install() ties each URL to a handler, and
 * the page handlers build an HTML fragment that sendPage wraps and sends. Registration takes two
 * requests: one fetches the form, the next posts it, and a refused post gets the form back with a
 * message. The account page opens only for an id and a session token that belong together.
 */
#include "webpages.h"

#include "banners.h"
#include "html.h"
#include "idlist.h"
#include "store.h"
#include "urlencoded.h"
#include "windows1252.h"

#include <ctime>
#include <httplib.h>
#include <string>

namespace {

// The declared charset is why text from a request has to be valid UTF-8 before it is put into a
// page.
constexpr const char *htmlType = "text/html; charset=utf-8";

// The views point into string literals, which live as long as the program, so a page can be held
// without copying.
struct ProductPage {
    std::string_view name;
    std::string_view title;
    std::string_view body;
};

// The name is the part of the URL between "/products/" and ".html". The index is an ordinary entry
// whose links are written by hand, so a new product needs its own entry and a link there.
constexpr ProductPage productPages[] = {
    {"index", "Products",
     "<h1>Products</h1><ul>"
     "<li><a href=\"/products/reply_to_ovik.html\">Reply-to-Ovik</a>: receive the answers to your "
     "messages</li>"
     "<li><a href=\"/products/broadcast_addon.html\">Broadcast Add-on</a>: one message to many "
     "recipients</li>"
     "<li><a href=\"/products/ovik_plus.html\">OvikClient Plus</a>: no advertisements</li></ul>"},
    {"reply_to_ovik", "Reply-to-Ovik",
     "<h1>Reply-to-Ovik</h1>"
     "<p>With Reply-to-Ovik your recipients can answer your messages. Every reply lands in the "
     "conversation of the contact who sent it, right in OvikClient, and can be forwarded to "
     "your own phone.</p><p>Price in the sandbox: free. Ask your administrator (or the test "
     "control interface) to enable it for your account.</p>"},
    {"broadcast_addon", "Broadcast Add-on",
     "<h1>Broadcast Add-on</h1>"
     "<p>Send one message to all the contacts of a group, or of your whole address book, in "
     "one go. The add-on raises the number of recipients a message may have.</p>"},
    {"ovik_plus", "OvikClient Plus",
     "<h1>OvikClient Plus</h1>"
     "<p>Plus accounts see no advertisement banners and get every add-on.</p>"},
};

// The body is inserted as markup, so callers must escape the values they put into it.
void sendPage(httplib::Response &res, int status, std::string_view title, std::string_view body)
{
    res.status = status;
    res.set_content(htmlPage(title, body), htmlType);
}

// Formats seconds since 1970 in UTC, so the text does not depend on the machine's time zone; 0
// gives "1970-01-01 00:00 UTC". gmtime_r writes into the local parts, whereas gmtime would share
// one buffer between the server's threads.
std::string formatTime(long long seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &parts);
    return text;
}

std::string yesNoText(bool value)
{
    return value ? "yes" : "no";
}

// Only ASCII characters pass, so the byte count equals the number of characters, and an accepted
// login is also valid UTF-8.
bool isValidLogin(std::string_view login)
{
    if (login.size() < 3 || login.size() > 32)
        return false;
    for (const char c : login) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

// Takes login and message as raw text and escapes both here; a caller that escaped them first
// would show the entities to the user. An empty message leaves the paragraph out, and isError then
// has no effect.
std::string registrationFormHtml(std::string_view login, std::string_view message, bool isError)
{
    std::string body = "<h1>Create an OvikClient account</h1>";
    if (!message.empty()) {
        body += isError ? "<p class=\"error\">" : "<p class=\"ok\">";
        body += htmlEscape(message);
        body += "</p>";
    }
    // This literal stops inside the value attribute and the next one begins with the closing
    // quote, so the escaped login must come exactly between them.
    body += R"(<form method="post" action="/create_account.html">
<label for="login">Login (3 to 32 letters, digits, ".", "_" or "-")</label>
<input type="text" id="login" name="login" maxlength="32" required value=")";
    body += htmlEscape(login);
    body += R"(">
<label for="password">Password (4 to 64 characters)</label>
<input type="password" id="password" name="password" maxlength="64" required>
<label for="password2">Password again</label>
<input type="password" id="password2" name="password2" maxlength="64" required>
<button type="submit">Create account</button>
</form>
<p>New accounts start with 20 SMS, the reply service and mass sending.</p>)";
    return body;
}

} // namespace

// Only a reference is kept, so the Store must outlive this object.
WebPages::WebPages(Store &store) : m_store(store) {}

// The handlers capture this, so the object must stay alive and in place for as long as the server
// may call them.
void WebPages::install(httplib::Server &server)
{
    using namespace std::placeholders;
    server.Get("/", std::bind(&WebPages::home, this, _1, _2));
    server.Get("/index.html", std::bind(&WebPages::home, this, _1, _2));
    server.Get("/create_account.html", std::bind(&WebPages::registrationForm, this, _1, _2));
    // A handler with a ContentReader receives the body in chunks instead of in req.body, which is
    // why the collected text is passed on as a separate argument.
    server.Post("/create_account.html", [this](const httplib::Request &req, httplib::Response &res,
                                               const httplib::ContentReader &reader) {
        std::string body;
        reader([&body](const char *data, std::size_t length) {
            body.append(data, length);
            // Returning false ends the reading. The chunk is appended before the test, so the
            // string can exceed 64 KiB by part of one chunk.
            return body.size() <= std::size_t{64} * 1024;
        });
        registrationSubmit(req, res, body);
    });
    server.Get("/login.html", std::bind(&WebPages::accountPage, this, _1, _2));
    server.Get("/countries.html", std::bind(&WebPages::countries, this, _1, _2));
    // The group in the pattern becomes req.matches[1] in the handler.
    server.Get(R"(/products/([a-z_]+)\.html)", std::bind(&WebPages::product, this, _1, _2));
    server.Get("/OvikSetup.exe", std::bind(&WebPages::installer, this, _1, _2));
    server.Get(R"(/banners/([0-9]{1,9})\.gif)", std::bind(&WebPages::bannerImage, this, _1, _2));
}

void WebPages::home(const httplib::Request &, httplib::Response &res)
{
    sendPage(res, 200, "Welcome",
             "<h1>OvikClient</h1><p>Text messages to mobile phones, from your desktop.</p><ul>"
             "<li><a href=\"/create_account.html\">Create an account</a></li>"
             "<li><a href=\"/OvikSetup.exe\">Download OvikClient</a></li>"
             "<li><a href=\"/products/index.html\">Products and add-ons</a></li>"
             "<li><a href=\"/countries.html\">Supported countries</a></li></ul>");
}

void WebPages::registrationForm(const httplib::Request &, httplib::Response &res)
{
    sendPage(res, 200, "Create account", registrationFormHtml("", "", false));
}

// Checks the fields in order and reports just the first problem with status 400. A missing field
// counts as empty and so fails the same length checks as one left blank.
void WebPages::registrationSubmit(const httplib::Request &, httplib::Response &res,
                                  const std::string &body)
{
    const FormPairs form = parseUrlEncoded(body);
    const std::string login = formValue(form, "login").value_or("");
    const std::string password = formValue(form, "password").value_or("");
    const std::string again = formValue(form, "password2").value_or("");
    // A refused login is shown again in the form, but bytes that are not UTF-8 would break the
    // page, so the field is left empty then.
    const std::string shownLogin = isValidUtf8(login) ? login : std::string();

    std::string problem;
    if (!isValidLogin(login))
        problem = "The login must be 3 to 32 characters: letters, digits, \".\", \"_\" or \"-\".";
    else if (password.size() < 4 || password.size() > 64 || !isValidUtf8(password))
        problem = "The password must be 4 to 64 characters.";
    else if (password != again)
        problem = "The two passwords differ.";
    if (!problem.empty()) {
        sendPage(res, 400, "Create account", registrationFormHtml(shownLogin, problem, true));
        return;
    }
    // The Store decides whether the login is free in the same call that creates the account. A
    // separate lookup beforehand would let two simultaneous posts both find it free. By now the
    // login has passed isValidLogin, so it can go into the message as it is.
    if (!m_store.createAccount(login, password)) {
        sendPage(res, 409, "Create account",
                 registrationFormHtml(shownLogin, "The login " + login + " is taken.", true));
        return;
    }
    sendPage(res, 200, "Account created",
             "<h1>Account created</h1><p class=\"ok\">Your account <b>" + htmlEscape(login) +
                 "</b> is ready. Sign in with OvikClient using this login and your "
                 "password.</p>");
}

// Shows an account's settings, its sent messages and its replies to whoever holds its current
// session token. Setting a new token for the account makes older links stop working.
void WebPages::accountPage(const httplib::Request &req, httplib::Response &res)
{
    // The message center opens /login.html?action=login_confirm&id=<UserId>&seq=<token>.
    const std::optional<long long> id = parseId(req.get_param_value("id"));
    const std::string token = req.get_param_value("seq");
    std::optional<Account> account;
    // The account stays empty unless the action matches and the id parses, so the next test can
    // dereference id without checking it again.
    if (req.get_param_value("action") == "login_confirm" && id)
        account = m_store.accountByToken(token);
    // The token alone finds the account, and the id must then agree: id=7 with the token of
    // account 9 is refused. Each failure gets the same answer, which does not tell which value was
    // wrong.
    if (!account || account->id != *id) {
        sendPage(res, 403, "Sign-in refused",
                 "<h1>Sign-in refused</h1><p class=\"error\">This address does not belong to a "
                 "current OvikClient session. Sign in with OvikClient again and open your "
                 "account page from there.</p>");
        return;
    }

    const Account &a = *account;
    std::string body = "<h1>Account " + htmlEscape(a.login) + "</h1><table>";
    // Escapes label and value alike, so the calls below pass plain text.
    const auto row = [&body](std::string_view label, std::string_view value) {
        body += "<tr><th>" + htmlEscape(label) + "</th><td>" + htmlEscape(value) + "</td></tr>";
    };
    row("Account id", std::to_string(a.id));
    row("SMS left to send", std::to_string(a.smsBalance));
    row("Broadcast messages count", std::to_string(a.broadcastCount));
    row("Reply-to-Ovik", a.replyService ? "enabled" : "disabled");
    row("Mass sending", a.massSending ? "enabled" : "disabled");
    // The singleRecipient flag overrides the stored limit, so an account with a limit of 50 still
    // shows 1 while it is set.
    row("Recipients per message", a.singleRecipient ? "1" : std::to_string(a.recipientLimit));
    row("Plus account", yesNoText(a.plus));
    row("Forward replies", a.forwardReplies ? "to " + a.repliesNumber : "no");
    row("Unknown numbers may message you", yesNoText(a.incomingAll));
    row("E-mail on a response", yesNoText(a.emailOnResponse));
    // Each Store call takes its own lock, so the counts and the lists further down may reflect
    // slightly different moments.
    row("Groups", std::to_string(m_store.groups(a.id).size()));
    row("Contacts", std::to_string(m_store.contacts(a.id).size()));
    body += "</table><h2>Sent messages</h2>";

    const std::vector<SentMessage> sent = m_store.sentMessages(a.id);
    if (sent.empty())
        body += "<p>None yet.</p>";
    else
        body += "<table><tr><th>Time</th><th>To</th><th>Parts</th><th>Text</th></tr>";
    // Walks backwards from the end of the list and stops after 50 rows: with 120 messages, those
    // at index 119 down to 70 appear.
    for (auto it = sent.rbegin(); it != sent.rend() && it - sent.rbegin() < 50; ++it) {
        body += "<tr><td>" + htmlEscape(formatTime(it->time)) + "</td><td>" +
                htmlEscape(it->phone) + "</td><td>" + std::to_string(it->parts) + "</td><td>" +
                htmlEscape(it->text) + "</td></tr>";
    }
    if (!sent.empty())
        body += "</table>";

    body += "<h2>Replies</h2>";
    // Uses replies() rather than takeReplies(), which would mark them as handed out, so that a
    // later request for new ones would miss them.
    const std::vector<Reply> replies = m_store.replies(a.id);
    if (replies.empty())
        body += "<p>None yet.</p>";
    else
        body += "<table><tr><th>Time</th><th>Contact</th><th>Text</th></tr>";
    for (auto it = replies.rbegin(); it != replies.rend() && it - replies.rbegin() < 50; ++it) {
        body += "<tr><td>" + htmlEscape(formatTime(it->time)) + "</td><td>" +
                std::to_string(it->contactId) + "</td><td>" + htmlEscape(it->text) + "</td></tr>";
    }
    if (!replies.empty())
        body += "</table>";
    sendPage(res, 200, "Your account", body);
}

void WebPages::countries(const httplib::Request &, httplib::Response &res)
{
    std::string body = "<h1>Supported countries</h1><p>OvikClient delivers text messages to "
                       "these countries.</p><table><tr><th>Country</th><th>Code</th>"
                       "<th>Calling code</th><th>Id</th></tr>";
    // The plus sign before the calling code belongs to the markup, not to the stored value.
    for (const Country &c : m_store.countries()) {
        body += "<tr><td>" + htmlEscape(c.name) + "</td><td>" + htmlEscape(c.code) + "</td><td>+" +
                htmlEscape(c.callingCode) + "</td><td>" + std::to_string(c.id) + "</td></tr>";
    }
    body += "</table>";
    sendPage(res, 200, "Supported countries", body);
}

// The pattern admits any lower-case name with underscores, so a name without a table entry arrives
// here and ends in the 404 page.
void WebPages::product(const httplib::Request &req, httplib::Response &res)
{
    const std::string name = req.matches[1];
    for (const ProductPage &page : productPages) {
        if (page.name == name) {
            sendPage(res, 200, page.title, page.body);
            return;
        }
    }
    sendPage(res, 404, "Not found", "<h1>Not found</h1><p>There is no such product.</p>");
}

void WebPages::installer(const httplib::Request &, httplib::Response &res)
{
    // Not a real program: a few bytes that name themselves, with the headers of a
    // real download, so the client's update path can be followed to the end.
    static const std::string placeholder =
        std::string("MZ", 2) +
        "\r\nOvikClient installer placeholder served by ovik-sandbox. This file is not a "
        "program.\r\n";
    // The attachment disposition makes the browser save the file under this name instead of trying
    // to display it.
    res.set_header("Content-Disposition", "attachment; filename=\"OvikSetup.exe\"");
    res.set_content(placeholder, "application/vnd.microsoft.portable-executable");
}

void WebPages::bannerImage(const httplib::Request &req, httplib::Response &res)
{
    // The route admits one to nine digits, so the number is at most 999999999 and fits a long
    // long.
    const std::optional<long long> id = parseId(std::string(req.matches[1]));
    const Banner *banner = id ? findBanner(*id) : nullptr;
    if (!banner) {
        sendPage(res, 404, "Not found", "<h1>Not found</h1><p>There is no such banner.</p>");
        return;
    }
    // Browsers may reuse the image for an hour without asking again.
    res.set_header("Cache-Control", "max-age=3600");
    res.set_content(std::string(banner->gif), "image/gif");
}
