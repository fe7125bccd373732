#include "core/emergencyexit.h"

#include <QMutex>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <new>
#include <unistd.h>
#include <utility>

namespace {

// Address space only: never touched, so it costs no memory until it is given back.
constexpr std::size_t reserveBytes = std::size_t(32) * 1024 * 1024;
void *s_reserve = nullptr;
QMutex s_lock;
std::function<void()> s_saver;
std::atomic<bool> s_ending{false};

void onNoMemory()
{
    EmergencyExit::end();
}

void onTerminate()
{
    EmergencyExit::end();
}

} // namespace

void EmergencyExit::install()
{
    if (!s_reserve)
        s_reserve = std::malloc(reserveBytes);
    std::set_new_handler(onNoMemory);
    std::set_terminate(onTerminate);
}

void EmergencyExit::setSaver(std::function<void()> saver)
{
    const QMutexLocker locker(&s_lock);
    s_saver = std::move(saver);
}

void EmergencyExit::end()
{
    // A second failure (while saving, or on another thread) ends at once.
    if (s_ending.exchange(true))
        ::_exit(0);
    std::free(std::exchange(s_reserve, nullptr));
    std::set_new_handler(nullptr);
    std::function<void()> saver;
    {
        const QMutexLocker locker(&s_lock);
        saver = std::move(s_saver);
    }
    if (saver) {
        try {
            saver();
        } catch (...) {
        }
    }
    ::_exit(0);
}
