#include "sandboxserver.h"

#include "autoreplier.h"
#include "commandprocessor.h"
#include "controlinterface.h"
#include "headerdeadline.h"
#include "html.h"
#include "store.h"
#include "testcontrol.h"
#include "webpages.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <httplib.h>
#include <iostream>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <thread>

namespace {

constexpr const char *htmlType = "text/html; charset=utf-8";

// An answer to a command goes out as it is. cpp-httplib would compress a text body
// with Brotli at its highest quality whenever the client accepts "br", as Qt's
// network access does; that costs the sandbox far more time than the whole sign-in
// of a large address book costs the client, and no web server compresses dynamic
// answers that hard. A body handed over through a provider of known length is sent
// unencoded.
void setAnswerText(httplib::Response &res, std::string text)
{
    if (text.empty()) {
        res.set_content(std::string(), "text/plain; charset=utf-8");
        return;
    }
    auto body = std::make_shared<const std::string>(std::move(text));
    res.set_content_provider(body->size(), "text/plain; charset=utf-8",
                             [body](size_t offset, size_t length, httplib::DataSink &sink) {
                                 return sink.write(body->data() + offset, length);
                             });
}
constexpr std::size_t maxBodyBytes = std::size_t{8} * 1024 * 1024;
// Connections held open by keep-alive, by forced delays or by slow or silent peers
// each take one thread: enough of them that a few dozen such peers cannot keep an
// ordinary request waiting.
constexpr std::size_t threadCount = 512;
// A command's body must arrive within this time in all, however it trickles in.
constexpr std::chrono::seconds bodyDeadline{10};
// So must the handshake, the request line and the headers before it; a kept-alive
// connection may wait this long for its next request besides.
constexpr std::chrono::seconds headerDeadline{5};
constexpr std::chrono::seconds keepAliveWait{5};

std::string errorPage(int status, std::string_view reason)
{
    const std::string title = std::to_string(status) + " " + std::string(reason);
    return htmlPage(title, "<h1>" + htmlEscape(title) + "</h1>");
}

std::string statusReason(int status)
{
    switch (status) {
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

// A Host header we are willing to put into addresses: a name or address with
// an optional port, nothing else.
bool isPlainHost(const std::string &host)
{
    if (host.empty() || host.size() > 255)
        return false;
    return host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                  "0123456789.-:[]") == std::string::npos;
}

// Closes the connection under a request without answering: the socket is shut
// down, so whatever httplib writes afterwards goes nowhere (SIGPIPE is ignored).
void dropConnection(const httplib::Request &req)
{
    if (req.ssl) {
        const int fd = SSL_get_fd(req.ssl);
        if (fd >= 0)
            ::shutdown(fd, SHUT_RDWR);
    }
}

} // namespace

SandboxServer::SandboxServer(Store &store, const ServeOptions &options)
    : m_store(store), m_options(options)
{
    if (m_options.autoReplyDelayMs >= 0)
        m_autoReplier = std::make_unique<AutoReplier>(
            store, std::chrono::milliseconds(m_options.autoReplyDelayMs));
    m_processor =
        std::make_unique<CommandProcessor>(store, m_options.newestVersion, m_autoReplier.get());
    m_processor->setSleep([this](int ms) { sleepFor(ms); });
    m_webPages = std::make_unique<WebPages>(store);
    if (m_options.testControl) {
        m_control = std::make_unique<TestControl>();
        m_controlInterface = std::make_unique<ControlInterface>(store, *m_control);
    }
}

SandboxServer::~SandboxServer()
{
    stop();
}

int SandboxServer::bind(std::string &error)
{
    namespace fs = std::filesystem;
    std::error_code fsError;
    for (const std::string &file : {m_options.certFile, m_options.keyFile}) {
        if (file.empty() || !fs::is_regular_file(file, fsError)) {
            error = "cannot read the certificate or key file \"" + file + "\"";
            return -1;
        }
    }
    m_http =
        std::make_unique<httplib::SSLServer>(m_options.certFile.c_str(), m_options.keyFile.c_str());
    if (!m_http->is_valid()) {
        error = "the certificate " + m_options.certFile + " or its key " + m_options.keyFile +
                " cannot be loaded";
        return -1;
    }
    httplib::SSLServer &http = *m_http;
    http.new_task_queue = [] { return new httplib::ThreadPool(threadCount); };
    http.set_payload_max_length(maxBodyBytes);
    http.set_keep_alive_timeout(keepAliveWait.count());
    m_headerDeadline = std::make_unique<HeaderDeadline>(headerDeadline, keepAliveWait);
    m_headerDeadline->install(http.ssl_context());
    http.set_pre_routing_handler([this](const httplib::Request &req, httplib::Response &) {
        m_headerDeadline->headersRead(req.ssl);
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_logger([this](const httplib::Request &req, const httplib::Response &) {
        m_headerDeadline->answered(req.ssl);
    });
    http.set_read_timeout(10);
    http.set_write_timeout(10);
    // httplib's default also sets SO_REUSEPORT, which would let a second sandbox
    // share a busy port and take half of its connections. Only SO_REUSEADDR here.
    // TCP_NODELAY, which the accepted connections take over from the listening socket:
    // an answer goes out as several small writes (the TLS records of its head and its
    // body), and without it each one after the first waited for the client's delayed
    // acknowledgement, adding 40 ms to every command.
    http.set_socket_options([](int socket) {
        const int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    });

    http.Post(R"(/ovik/([A-Za-z0-9_]{1,64})\.php)",
              [this](const httplib::Request &req, httplib::Response &res,
                     const httplib::ContentReader &reader) {
                  // The length cap of httplib covers only bodies with a Content-Length;
                  // a chunked body is counted here as it arrives, never kept whole.
                  std::string body;
                  int refusal = 0;
                  const auto deadline = std::chrono::steady_clock::now() + bodyDeadline;
                  reader([&](const char *data, std::size_t length) {
                      if (body.size() + length > maxBodyBytes)
                          refusal = 413;
                      else if (std::chrono::steady_clock::now() > deadline)
                          refusal = 408;
                      if (refusal != 0)
                          return false;
                      body.append(data, length);
                      return true;
                  });
                  if (refusal != 0) {
                      res.status = refusal;
                      res.set_header("Connection", "close");
                      return;
                  }
                  handleCommand(req, res, req.matches[1], body);
              });
    // Only GET and POST mean anything here.
    const auto notAllowed = [](const httplib::Request &, httplib::Response &res) {
        res.status = 405;
        res.set_header("Allow", "GET, POST");
    };
    http.Put(".*", notAllowed);
    http.Patch(".*", notAllowed);
    http.Delete(".*", notAllowed);
    http.Options(".*", notAllowed);
    m_webPages->install(http);
    if (m_controlInterface)
        m_controlInterface->install(http);

    // Called for every status from 400 on; pages that brought their own body keep it.
    http.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request &, httplib::Response &res) {
            if (!res.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            res.set_content(errorPage(res.status, statusReason(res.status)), htmlType);
            return httplib::Server::HandlerResponse::Handled;
        }));
    http.set_exception_handler(
        [](const httplib::Request &, httplib::Response &res, std::exception_ptr ep) {
            std::string what = "unknown error";
            try {
                std::rethrow_exception(ep);
            } catch (const std::exception &e) {
                what = e.what();
            } catch (...) {
            }
            std::cerr << "ovik-sandbox: " << what << '\n';
            res.status = 500;
            res.set_content(errorPage(500, statusReason(500)), htmlType);
        });

    m_port = m_options.port == 0
                 ? http.bind_to_any_port("127.0.0.1")
                 : (http.bind_to_port("127.0.0.1", m_options.port) ? m_options.port : -1);
    if (m_port <= 0) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(m_options.port);
        m_port = -1;
    }
    return m_port;
}

bool SandboxServer::run()
{
    return m_http && m_http->listen_after_bind();
}

void SandboxServer::stop()
{
    {
        std::lock_guard lock(m_stopMutex);
        m_stopping = true;
    }
    m_stopped.notify_all();
    if (m_http)
        m_http->stop();
}

bool SandboxServer::stopping()
{
    const std::lock_guard lock(m_stopMutex);
    return m_stopping;
}

void SandboxServer::sleepFor(int ms)
{
    std::unique_lock lock(m_stopMutex);
    m_stopped.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping; });
}

std::string SandboxServer::webBase(const httplib::Request &req) const
{
    // Addresses in answers use the host the client reached us by (localhost or
    // 127.0.0.1), so the client's certificate check and the browser agree.
    const std::string host = req.get_header_value("Host");
    if (isPlainHost(host))
        return "https://" + host;
    return "https://127.0.0.1:" + std::to_string(m_port);
}

void SandboxServer::handleCommand(const httplib::Request &req, httplib::Response &res,
                                  const std::string &command, const std::string &body)
{
    if (m_control) {
        m_control->logRequest(command, body);
        if (const std::optional<ForcedAnswer> forced = m_control->take(command)) {
            applyForced(req, res, *forced, command, body);
            return;
        }
    }
    answerNormally(req, res, command, body);
}

void SandboxServer::applyForced(const httplib::Request &req, httplib::Response &res,
                                const ForcedAnswer &forced, const std::string &command,
                                const std::string &body)
{
    if (forced.delayMs > 0)
        sleepFor(forced.delayMs);
    switch (forced.kind) {
    case ForcedAnswer::Kind::Answer:
        setAnswerText(res, Answer{forced.code, forced.lines}.text());
        break;
    case ForcedAnswer::Kind::HttpError:
        res.status = forced.httpStatus;
        res.set_content(forced.httpBody.empty()
                            ? errorPage(forced.httpStatus, statusReason(forced.httpStatus))
                            : forced.httpBody,
                        htmlType);
        break;
    case ForcedAnswer::Kind::EmptyBody:
        res.set_content(std::string(), "text/plain; charset=utf-8");
        break;
    case ForcedAnswer::Kind::Drop: dropConnection(req); break;
    case ForcedAnswer::Kind::Pass: answerNormally(req, res, command, body); break;
    case ForcedAnswer::Kind::Drip: {
        auto text = std::make_shared<const std::string>(Answer{forced.code, forced.lines}.text());
        const std::size_t chunk = std::size_t(forced.dripChunk);
        const int interval = forced.dripIntervalMs;
        res.set_content_provider(
            text->size(), "text/plain; charset=utf-8",
            [this, text, chunk, interval](size_t offset, size_t length, httplib::DataSink &sink) {
                if (offset > 0)
                    sleepFor(interval);
                if (stopping())
                    return false;
                return sink.write(text->data() + offset, std::min(length, chunk));
            });
        break;
    }
    case ForcedAnswer::Kind::Cut: {
        auto text = std::make_shared<const std::string>(Answer{forced.code, forced.lines}.text());
        const std::size_t cut = std::min<std::size_t>(std::size_t(forced.cutAfter), text->size());
        res.set_content_provider(
            text->size(), "text/plain; charset=utf-8",
            [text, cut](size_t offset, size_t length, httplib::DataSink &sink) {
                if (offset >= cut)
                    return false; // the connection is closed here
                return sink.write(text->data() + offset, std::min(length, cut - offset));
            });
        break;
    }
    case ForcedAnswer::Kind::Huge: {
        // Made as it goes out, never held whole.
        auto head = std::make_shared<const std::string>(forced.code + "\r\n");
        auto line = std::make_shared<const std::string>(forced.lines.front() + "\r\n");
        const std::size_t total = std::max(std::size_t(forced.hugeBytes), head->size());
        res.set_content_provider(
            total, "text/plain; charset=utf-8",
            [this, head, line, total](size_t offset, size_t length, httplib::DataSink &sink) {
                if (stopping())
                    return false;
                std::string piece;
                const std::size_t want = std::min<std::size_t>({length, total - offset, 65536});
                piece.reserve(want);
                for (std::size_t at = offset; piece.size() < want;) {
                    if (at < head->size()) {
                        const std::size_t n = std::min(head->size() - at, want - piece.size());
                        piece.append(*head, at, n);
                        at += n;
                    } else {
                        const std::size_t inLine = (at - head->size()) % line->size();
                        const std::size_t n = std::min(line->size() - inLine, want - piece.size());
                        piece.append(*line, inLine, n);
                        at += n;
                    }
                }
                return sink.write(piece.data(), piece.size());
            });
        break;
    }
    }
    if (m_options.verbose)
        std::cerr << "ovik-sandbox: " << command << " -> forced answer\n";
}

void SandboxServer::answerNormally(const httplib::Request &req, httplib::Response &res,
                                   const std::string &command, const std::string &body)
{
    if (!CommandProcessor::isCommand(command)) {
        res.status = 404;
        res.set_content(htmlPage("Unknown command", "<h1>404 Not Found</h1><p>There is no command "
                                                    "called <b>" +
                                                        htmlEscape(command) + "</b>.</p>"),
                        htmlType);
        return;
    }
    const Answer answer = m_processor->process(command, body, webBase(req));
    if (m_options.verbose)
        std::cerr << "ovik-sandbox: " << command << " -> " << answer.code << '\n';
    setAnswerText(res, answer.text());
}
