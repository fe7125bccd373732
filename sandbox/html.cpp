/*
 * Builds complete HTML pages by placing a title and a body in a fixed layout with inline styles
 * and navigation. The title is taken as plain text and escaped here, while the body is inserted as
 * it stands, so callers must pass plain text through htmlEscape before putting it there.
 */
#include "html.h"

std::string htmlEscape(std::string_view text)
{
    std::string out;
    // Only a lower bound, as escapes lengthen the text: the 3 bytes of a<b become 6.
    out.reserve(text.size());
    for (const char c : text) {
        // Bytes of multi-byte UTF-8 characters match none of these cases and pass through
        // unchanged. Text that is already escaped gets escaped again, so &lt; becomes &amp;lt;.
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        // Both kinds of quote are replaced, so the result also fits inside a quoted attribute
        // value.
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

std::string htmlPage(std::string_view title, std::string_view bodyHtml)
{
    std::string page = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>)";
    page += htmlEscape(title);
    page += R"( - OvikClient sandbox</title>
<style>
body { font-family: Tahoma, "DejaVu Sans", sans-serif; margin: 0; background: #f4f6fa; color: #222; }
header { background: #466ca9; color: #fff; padding: 12px 24px; }
header a { color: #fff; text-decoration: none; font-weight: bold; font-size: 1.2em; }
nav a { color: #dde6f5; margin-left: 16px; font-size: 0.9em; }
main { max-width: 860px; margin: 24px auto; background: #fff; padding: 16px 32px 32px; border: 1px solid #d5dbe6; }
h1 { color: #466ca9; font-size: 1.5em; }
table { border-collapse: collapse; }
th, td { text-align: left; padding: 4px 12px 4px 0; border-bottom: 1px solid #e5e9f0; }
.error { color: #a00; background: #fdecec; padding: 8px 12px; border: 1px solid #e8b4b4; }
.ok { color: #060; background: #ecf8ec; padding: 8px 12px; border: 1px solid #b4dcb4; }
label { display: block; margin-top: 12px; }
input[type=text], input[type=password] { width: 260px; padding: 4px; }
button { margin-top: 16px; padding: 6px 18px; }
footer { text-align: center; font-size: 0.8em; color: #777; margin-bottom: 24px; }
</style>
</head>
<body>
<header><a href="/">OvikClient</a>
<nav><a href="/create_account.html">Create account</a><a href="/products/reply_to_ovik.html">Reply-to-Ovik</a><a href="/countries.html">Countries</a><a href="/OvikSetup.exe">Download</a></nav>
</header>
<main>
)";
    page += bodyHtml;
    page += R"(
</main>
<footer>ovik-sandbox: a local stand-in for the OvikClient web service. No message leaves this machine.</footer>
</body>
</html>
)";
    return page;
}
