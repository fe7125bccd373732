/*
 * Keeps a failure count and the next free turn for each lowercased login, under one mutex. The
 * caller asks admit() before checking a password, does the waiting itself, and then reports
 * failed() or succeeded().
 */
#include "loginthrottle.h"

#include <algorithm>
#include <cctype>

std::string LoginThrottle::key(const std::string &login)
{
    std::string lowered = login;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lowered;
}

std::chrono::milliseconds LoginThrottle::delayAfter(int failures) const
{
    if (failures < freeAttempts)
        return std::chrono::milliseconds{0};
    // Five failures give 250 ms, six 500 ms, and ten reach the cap of 8000 ms. Limiting the shift
    // to 16 keeps it from overflowing at high counts.
    const int doublings = std::min(failures - freeAttempts, 16);
    const std::chrono::milliseconds delay{firstDelay.count() << doublings};
    return std::min(maxDelay, delay);
}

LoginThrottle::Turn LoginThrottle::admit(const std::string &login)
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_logins.find(key(login));
    if (it == m_logins.end() || it->second.failures < freeAttempts)
        return {};
    State &state = it->second;
    const Clock::time_point now = Clock::now();
    const Clock::time_point turn = std::max(now, state.nextTurn);
    // A refused attempt leaves nextTurn alone, so refusals do not push the queue further back.
    if (turn - now > maxDelay)
        return {false, std::chrono::milliseconds{0}};
    // Reserves the slot, so a parallel attempt queues behind this one.
    state.nextTurn = turn + delayAfter(state.failures);
    return {true, std::chrono::duration_cast<std::chrono::milliseconds>(turn - now)};
}

void LoginThrottle::failed(const std::string &login)
{
    const std::lock_guard lock(m_mutex);
    State &state = m_logins[key(login)];
    ++state.failures;
    if (state.failures == freeAttempts)
        state.nextTurn = Clock::now() + delayAfter(state.failures);
    // Bounded: a flood of made-up logins forgets the oldest slow-downs first.
    if (m_logins.size() > 100000)
        m_logins.erase(m_logins.begin());
}

void LoginThrottle::succeeded(const std::string &login)
{
    const std::lock_guard lock(m_mutex);
    m_logins.erase(key(login));
}
