#include "core/waithook.h"

#ifdef OVIK_WAIT_HOOK

#include <utility>

namespace {

std::function<void()> &hook()
{
    static std::function<void()> current;
    return current;
}

bool running = false;

} // namespace

namespace WaitHook {

void waiting()
{
    // The hook's own waits do not call it again.
    if (running || !hook())
        return;
    running = true;
    // A copy: the hook may replace itself.
    const std::function<void()> run = hook();
    run();
    running = false;
}

std::function<void()> set(std::function<void()> replacement)
{
    return std::exchange(hook(), std::move(replacement));
}

} // namespace WaitHook

#endif
