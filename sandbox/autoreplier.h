#pragma once
// --auto-reply-delay: every recipient of a sent message answers by itself after
// a fixed delay, so the client's reply synchronisation has something to fetch
// without a second terminal. One background thread works through a queue.

#include <queue>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class Store;

class AutoReplier
{
public:
    AutoReplier(Store &store, std::chrono::milliseconds delay);
    ~AutoReplier();
    AutoReplier(const AutoReplier &) = delete;
    AutoReplier &operator=(const AutoReplier &) = delete;

    // Schedules one reply from each contact. Blocked contacts never answer, and a
    // contact deleted in the meantime is skipped.
    void schedule(long long accountId, const std::vector<long long> &contactIds,
                  const std::string &sentText);

    // The text a contact answers with.
    static std::string replyText(const std::string &sentText);

private:
    struct Pending {
        std::chrono::steady_clock::time_point due;
        long long accountId;
        long long contactId;
        std::string text;
        bool operator>(const Pending &other) const { return due > other.due; }
    };

    void run();

    Store &m_store;
    std::chrono::milliseconds m_delay;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::priority_queue<Pending, std::vector<Pending>, std::greater<>> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};
