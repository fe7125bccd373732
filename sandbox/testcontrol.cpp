/*
 * Keeps two stores behind one mutex: queues of forced answers keyed by command, and a log of
 * requests. force() fills a queue, take() removes one answer per call, and logRequest() appends to
 * the log, which requests() hands out as a copy.
 */
#include "testcontrol.h"

void TestControl::force(const std::string &command, const ForcedAnswer &answer, int times)
{
    // With times at zero or below, nothing is queued.
    std::lock_guard lock(m_mutex);
    std::deque<ForcedAnswer> &queue = m_forced[command];
    for (int i = 0; i < times; ++i)
        queue.push_back(answer);
}

std::optional<ForcedAnswer> TestControl::take(const std::string &command)
{
    std::lock_guard lock(m_mutex);
    for (const std::string &key : {command, std::string("*")}) {
        const auto it = m_forced.find(key);
        // A used-up queue stays in the map, so an existing key may still have no answer to give.
        if (it == m_forced.end() || it->second.empty())
            continue;
        ForcedAnswer answer = std::move(it->second.front());
        it->second.pop_front();
        return answer;
    }
    return std::nullopt;
}

void TestControl::clearForced()
{
    std::lock_guard lock(m_mutex);
    m_forced.clear();
}

std::size_t TestControl::forcedCount() const
{
    std::lock_guard lock(m_mutex);
    std::size_t count = 0;
    for (const auto &[command, queue] : m_forced)
        count += queue.size();
    return count;
}

void TestControl::logRequest(std::string command, std::string body)
{
    std::lock_guard lock(m_mutex);
    // Once full, the log keeps its oldest entries and drops new ones.
    if (m_requests.size() < maxLoggedRequests)
        m_requests.push_back({std::move(command), std::move(body)});
}

std::vector<LoggedRequest> TestControl::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void TestControl::clearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}
