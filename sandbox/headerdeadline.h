#pragma once
// A deadline for the part of every request before its body: the TLS handshake, the
// request line and the headers must be in within a fixed time of the connection's
// start (or, on a kept-alive connection, of the previous answer), however slowly a
// peer drips them. httplib's own time-outs count only the pauses between bytes, so
// a peer sending one byte now and then would hold a server thread for ever; here a
// watchdog shuts the socket of a peer past its deadline, which frees the thread.
// The body has a deadline of its own (see SandboxServer).

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <openssl/ssl.h>
#include <thread>

class HeaderDeadline
{
public:
    using Clock = std::chrono::steady_clock;

    // limit: from the start of the handshake to the end of the headers; idle: how
    // long a kept-alive connection may wait for its next request besides.
    HeaderDeadline(std::chrono::milliseconds limit, std::chrono::milliseconds idle);
    ~HeaderDeadline();
    HeaderDeadline(const HeaderDeadline &) = delete;
    HeaderDeadline &operator=(const HeaderDeadline &) = delete;

    // Watches every connection made through ctx from now on.
    void install(SSL_CTX *ctx);
    // The headers of a request on this connection are in: no deadline while the
    // request is handled.
    void headersRead(const SSL *ssl);
    // The answer went out: the next request's headers have until the deadline.
    void answered(const SSL *ssl);

    // Connections shut so far, for the tests' status.
    long long shutCount() const;

private:
    struct Watched {
        int fd = -1;
        bool armed = false;
        Clock::time_point deadline;
    };
    static void onInfo(const SSL *ssl, int where, int ret);
    static void onFree(void *parent, void *ptr, CRYPTO_EX_DATA *data, int index, long argl,
                       void *argp);
    void started(const SSL *ssl);
    void forget(const SSL *ssl);
    void watch();

    std::chrono::milliseconds m_limit;
    std::chrono::milliseconds m_idle;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::map<const SSL *, Watched> m_watched;
    long long m_shut = 0;
    std::thread m_watchdog;
};
