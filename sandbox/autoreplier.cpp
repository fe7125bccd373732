/*
 * Answers sent messages after a delay: schedule queues one reply per contact and wakes the single
 * worker thread, which takes due entries and writes them to the store. The queue and the stop flag
 * are shared under m_mutex. Destruction lets a reply being written finish and drops those still
 * queued.
 */
#include "autoreplier.h"

#include "store.h"

#include <ctime>
#include <iostream>

// The thread starts at once, so the members run uses must be declared before m_thread.
AutoReplier::AutoReplier(Store &store, std::chrono::milliseconds delay)
    : m_store(store), m_delay(delay), m_thread([this] { run(); })
{
}

AutoReplier::~AutoReplier()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

std::string AutoReplier::replyText(const std::string &sentText)
{
    // Quote the start of the message, cut on a character boundary.
    std::string quoted;
    int characters = 0;
    for (std::size_t i = 0; i < sentText.size(); ++i) {
        const auto byte = static_cast<unsigned char>(sentText[i]);
        // Continuation bytes (10xxxxxx) are not counted, so 31 two-byte letters keep 60 bytes and
        // then get the dots.
        if ((byte & 0xC0) != 0x80 && ++characters > 30) {
            quoted += "...";
            break;
        }
        quoted.push_back(sentText[i]);
    }
    return "Auto-reply: got your message \"" + quoted + "\"";
}

void AutoReplier::schedule(long long accountId, const std::vector<long long> &contactIds,
                           const std::string &sentText)
{
    const auto due = std::chrono::steady_clock::now() + m_delay;
    {
        std::lock_guard lock(m_mutex);
        for (const long long contactId : contactIds)
            m_queue.push({due, accountId, contactId, replyText(sentText)});
    }
    m_wake.notify_all();
}

void AutoReplier::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (m_queue.empty()) {
            m_wake.wait(lock);
            continue;
        }
        const auto due = m_queue.top().due;
        if (std::chrono::steady_clock::now() < due) {
            m_wake.wait_until(lock, due);
            continue;
        }
        const Pending next = m_queue.top();
        m_queue.pop();
        // Unlocked so that schedule need not wait for the store.
        lock.unlock();
        // An exception leaving the thread function would end the program.
        try {
            const std::optional<Contact> contact = m_store.contact(next.accountId, next.contactId);
            if (contact && !contact->blocked)
                m_store.addReply(next.accountId, next.contactId, next.text, std::time(nullptr));
        } catch (const std::exception &error) {
            std::cerr << "ovik-sandbox: auto-reply failed: " << error.what() << '\n';
        }
        lock.lock();
    }
}
