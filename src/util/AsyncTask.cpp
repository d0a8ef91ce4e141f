/*
 * Holds the out-of-line parts of AsyncTask: posting to the context's thread, detached threads,
 * turning a caught exception into the operator's text, the shared-burst runner and the CPU count.
 */
#include "util/AsyncTask.h"

#include "util/Operator.h"

#include <algorithm>
#include <mutex>
#include <sched.h>
#include <thread>
#include <vector>

void AsyncTask::Task::post(std::function<void()> fn) {
    // Under the lock: the anchor is never destroyed between the check and the call.
    QMutexLocker lock(&anchorMutex_);
    // A null anchor means the Anchor went with its context, so fn is dropped without running.
    if (anchor_)
        QMetaObject::invokeMethod(anchor_, std::move(fn), Qt::QueuedConnection);
}

void AsyncTask::startDetached(std::function<void()> body) {
    std::thread(std::move(body)).detach();
}

QString AsyncTask::failureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("Falló un trabajo en segundo plano por una causa desconocida.");
}

void AsyncTask::tellFailure(const QString& text) {
    Operator::current().message(text, QStringLiteral("Aviso al Operador"), Operator::Icon::Critical,
                                Operator::Buttons::Ok);
}

void AsyncTask::parallel(int workers, const std::function<void(int)>& body) {
    std::mutex mutex;
    std::exception_ptr first;
    const auto guarded = [&](int worker) {
        try {
            body(worker);
        } catch (...) {
            const std::lock_guard lock(mutex);
            // Only the first exception is kept; those thrown later by other workers are discarded.
            if (!first)
                first = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    // Workers 1 to workers-1 get threads of their own while worker 0 runs here, so workers of 0 or
    // 1 starts no thread.
    for (int i = 1; i < workers; ++i)
        helpers.emplace_back(guarded, i);
    guarded(0);
    for (std::thread& helper : helpers)
        helper.join();
    if (first)
        std::rethrow_exception(first);
}

int AsyncTask::cores() {
    // The CPUs this process may run on (taskset, a container's cpuset), not the machine's.
    cpu_set_t allowed;
    // Falls back to the hardware thread count when the affinity mask cannot be read; either way
    // the result is at least 1.
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return std::max(1, CPU_COUNT(&allowed));
    return std::max(1, int(std::thread::hardware_concurrency()));
}
