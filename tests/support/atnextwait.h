#pragma once
// Runs a piece of the test at the next wait the program enters (a command, a
// notice, a dialog, work on a worker thread: see core/waithook.h), once. Tests that
// need it skip themselves in a build without the test hooks:
//     OVIK_NEEDS_WAIT_HOOK();
//     AtNextWait wait([&] { ... read the contacts again ... });

#include "core/waithook.h"

#include <QTest>

#include <functional>
#include <utility>

#ifdef OVIK_WAIT_HOOK
#define OVIK_NEEDS_WAIT_HOOK() (void)0
#else
#define OVIK_NEEDS_WAIT_HOOK() QSKIP("a build without the test hooks")
#endif

class AtNextWait
{
public:
    explicit AtNextWait(std::function<void()> hook)
    {
#ifdef OVIK_WAIT_HOOK
        WaitHook::set([this, hook = std::move(hook)] {
            WaitHook::set({});
            hook();
            ++ran;
        });
#else
        Q_UNUSED(hook);
#endif
    }
    ~AtNextWait()
    {
#ifdef OVIK_WAIT_HOOK
        WaitHook::set({});
#endif
    }
    AtNextWait(const AtNextWait &) = delete;
    AtNextWait &operator=(const AtNextWait &) = delete;

    int ran = 0;
};
