#pragma once
// Reads the system's font configuration on a thread of its own while the rest of
// start-up goes on, so that the first text the sign-in window lays out does not wait
// for it.

#include <thread>

class FontConfigWarmUp
{
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp &) = delete;
    FontConfigWarmUp &operator=(const FontConfigWarmUp &) = delete;

    // Returns once the configuration has been read; call before the first font is used,
    // so that Qt finds it ready instead of reading it a second time.
    void wait();

private:
    std::thread m_thread;
};
