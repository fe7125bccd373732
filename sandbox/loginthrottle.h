#pragma once
// Slows down guessing of passwords: after a few wrong passwords for a login, each
// further attempt for it gets a turn of its own, further apart after every wrong
// one (doubling, capped). An attempt whose turn is too far off is not tried at all
// and answered like a wrong password, so a guesser learns nothing from it and a
// crowd of parallel guesses cannot hold the server's threads. A right password
// ends the slow-down. Thread-safe.

#include <chrono>
#include <map>
#include <mutex>
#include <string>

class LoginThrottle
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int freeAttempts = 5;
    static constexpr std::chrono::milliseconds firstDelay{250};
    static constexpr std::chrono::milliseconds maxDelay{8000};

    struct Turn {
        bool tried = true;                 // false: answer "wrong password" at once
        std::chrono::milliseconds wait{0}; // how long to wait before trying
    };

    // The login's turn (logins compared without regard to case).
    Turn admit(const std::string &login);
    void failed(const std::string &login);
    void succeeded(const std::string &login);

private:
    struct State {
        int failures = 0;
        Clock::time_point nextTurn{};
    };
    static std::string key(const std::string &login);
    std::chrono::milliseconds delayAfter(int failures) const;

    std::mutex m_mutex;
    std::map<std::string, State> m_logins;
};
