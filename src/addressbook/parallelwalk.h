#pragma once
// A walk over a big address book shared among a few threads while the calling thread
// waits for them without running events: the records lie all over memory, and several
// threads wait for it at once. Nothing can change the records meanwhile, because
// nothing else runs on the calling thread; each thread takes one stretch of positions.

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace ParallelWalk {

// Below this many positions one thread does it all.
inline constexpr size_t SharedFrom = 65536;

// How many stretches a walk over count positions is cut into.
inline size_t stretches(size_t count)
{
    if (count < SharedFrom)
        return 1;
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    return std::min(threads, count / (SharedFrom / 4));
}

// Calls walk(stretch, begin, end) for every stretch of [0, count), stretch 0 on
// this thread, and returns once all have ended. A thread that cannot be had leaves
// its stretch to this one.
template <class Walk> void run(size_t count, Walk &&walk)
{
    const size_t parts = stretches(count);
    const auto bounds = [count, parts](size_t part) { return count * part / parts; };
    std::vector<std::thread> threads;
    std::vector<size_t> leftOver;
    threads.reserve(parts);
    for (size_t part = 1; part < parts; ++part) {
        try {
            threads.emplace_back(
                [&walk, part, &bounds] { walk(part, bounds(part), bounds(part + 1)); });
        } catch (const std::system_error &) {
            leftOver.push_back(part);
        }
    }
    walk(size_t(0), bounds(0), bounds(1));
    for (const size_t part : leftOver)
        walk(part, bounds(part), bounds(part + 1));
    for (std::thread &thread : threads)
        thread.join();
}

} // namespace ParallelWalk
