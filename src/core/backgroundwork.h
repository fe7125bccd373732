#pragma once
// Runs a long piece of work on a thread of its own while the calling thread's event
// loop keeps turning, so that windows keep painting and timers keep firing, and
// hands the result back to the caller as if the call had been made in place.

#include "core/waithook.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// The work must touch nothing that the calling thread may change meanwhile: give it
// copies (Qt's shared texts are safe to copy across threads) and take its result.
// Without an event loop to run (no application object) it simply runs in place.
template <class Work> std::invoke_result_t<Work> RunInBackground(Work &&work)
{
    using Result = std::invoke_result_t<Work>;
    if (!QCoreApplication::instance())
        return std::forward<Work>(work)();
    std::optional<Result> result;
    std::unique_ptr<QThread> thread(
        QThread::create([&result, &work] { result.emplace(std::forward<Work>(work)()); }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    WaitHook::waiting();
    thread->start();
    // The loop may return early (the program is ending); the thread's result is
    // needed all the same.
    if (!thread->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    return std::move(*result);
}
