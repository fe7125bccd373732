#pragma once
// Every place where the program waits (a command, a dialog, a question, a notice,
// work on a worker thread) runs an event loop in which timers fire and other flows
// may read the lists again. Each such wait calls WaitHook::waiting() as it begins.
//
// In a test build a test can set a hook that runs there, to move the world at every
// wait: tests/support's WorldMover reads the address book again inside each one. A
// build for users has no hook, and the call is empty.

#ifdef OVIK_WAIT_HOOK
#include <functional>
#endif

namespace WaitHook {

#ifdef OVIK_WAIT_HOOK
// Runs the hook, if one is set and it is not running already.
void waiting();
// Sets the hook (an empty function clears it); returns the previous one.
std::function<void()> set(std::function<void()> hook);
#else
inline void waiting() {}
#endif

} // namespace WaitHook
