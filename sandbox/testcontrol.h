#pragma once
// State of the test-only control interface (--test-control): answers forced onto
// the next requests of a command, and the log of every command request received.
// Thread-safe: the server's threads consult it for each command.

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ForcedAnswer {
    enum class Kind {
        Answer,    // HTTP 200 with the code and data lines
        HttpError, // the status with an HTML body
        EmptyBody, // HTTP 200 with nothing in the body
        Drop,      // the connection is closed without an answer
        Pass,      // answered as usual (with delayMs: a delayed real answer)
        Drip,      // the code and data lines, dripChunk bytes every dripIntervalMs
        Cut,       // the code and data lines announced whole, the connection
                   // closed after cutAfter bytes of the body
        Huge,      // the code, then the one data line repeated to hugeBytes in all
    };
    Kind kind = Kind::Pass;
    std::string code;
    std::vector<std::string> lines;
    int httpStatus = 500;
    std::string httpBody;
    int delayMs = 0; // waited before any of the above
    int dripChunk = 1;
    int dripIntervalMs = 1000;
    long long cutAfter = 0;
    long long hugeBytes = 0;
};

struct LoggedRequest {
    std::string command;
    std::string body; // raw bytes as received
};

class TestControl
{
public:
    // Queues forced answers for a command ("*": any command), used up one per
    // request in the order they were queued; times copies of the same answer.
    void force(const std::string &command, const ForcedAnswer &answer, int times);
    // The forced answer for this request, if any: the command's own queue first,
    // then the "*" queue.
    std::optional<ForcedAnswer> take(const std::string &command);
    void clearForced();
    std::size_t forcedCount() const;

    void logRequest(std::string command, std::string body);
    std::vector<LoggedRequest> requests() const;
    void clearRequests();

private:
    static constexpr std::size_t maxLoggedRequests = 100000;
    mutable std::mutex m_mutex;
    std::map<std::string, std::deque<ForcedAnswer>> m_forced;
    std::vector<LoggedRequest> m_requests;
};
