#include "headerdeadline.h"

#include <sys/socket.h>

namespace {

// Where the watcher is found from a context and from a connection.
int contextIndex()
{
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

int connectionIndex(CRYPTO_EX_free *onFree)
{
    static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, onFree);
    return index;
}

} // namespace

HeaderDeadline::HeaderDeadline(std::chrono::milliseconds limit, std::chrono::milliseconds idle)
    : m_limit(limit), m_idle(idle), m_watchdog([this] { watch(); })
{
}

HeaderDeadline::~HeaderDeadline()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_watchdog.join();
}

void HeaderDeadline::install(SSL_CTX *ctx)
{
    connectionIndex(&HeaderDeadline::onFree);
    SSL_CTX_set_ex_data(ctx, contextIndex(), this);
    SSL_CTX_set_info_callback(ctx, &HeaderDeadline::onInfo);
}

void HeaderDeadline::onInfo(const SSL *ssl, int where, int)
{
    if ((where & SSL_CB_HANDSHAKE_START) == 0)
        return;
    auto *self =
        static_cast<HeaderDeadline *>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), contextIndex()));
    if (self)
        self->started(ssl);
}

void HeaderDeadline::onFree(void *parent, void *ptr, CRYPTO_EX_DATA *, int, long, void *)
{
    // The connection is freed before its socket is closed: once it is forgotten
    // here, the watchdog can no longer touch a socket number used again.
    if (ptr)
        static_cast<HeaderDeadline *>(ptr)->forget(static_cast<const SSL *>(parent));
}

void HeaderDeadline::started(const SSL *ssl)
{
    const std::lock_guard lock(m_mutex);
    // A renegotiation later in the connection starts no new deadline.
    if (m_watched.count(ssl) != 0)
        return;
    SSL_set_ex_data(const_cast<SSL *>(ssl), connectionIndex(&HeaderDeadline::onFree), this);
    m_watched[ssl] = Watched{SSL_get_fd(ssl), true, Clock::now() + m_limit};
}

void HeaderDeadline::headersRead(const SSL *ssl)
{
    const std::lock_guard lock(m_mutex);
    if (const auto it = m_watched.find(ssl); it != m_watched.end())
        it->second.armed = false;
}

void HeaderDeadline::answered(const SSL *ssl)
{
    const std::lock_guard lock(m_mutex);
    if (const auto it = m_watched.find(ssl); it != m_watched.end()) {
        it->second.armed = true;
        it->second.deadline = Clock::now() + m_idle + m_limit;
    }
}

void HeaderDeadline::forget(const SSL *ssl)
{
    const std::lock_guard lock(m_mutex);
    m_watched.erase(ssl);
}

long long HeaderDeadline::shutCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_shut;
}

void HeaderDeadline::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        const Clock::time_point now = Clock::now();
        for (auto &[ssl, watched] : m_watched) {
            if (watched.armed && now >= watched.deadline && watched.fd >= 0) {
                // httplib's read fails at once and its thread closes the connection.
                ::shutdown(watched.fd, SHUT_RDWR);
                watched.armed = false;
                ++m_shut;
            }
        }
        m_wake.wait_for(lock, std::chrono::milliseconds(200), [this] { return m_stopping; });
    }
}
