#include "util/AsyncTask.h"

#include <algorithm>
#include <sched.h>
#include <thread>
#include <vector>

void AsyncTask::Task::post(std::function<void()> fn) {
    // Under the lock: the anchor is never destroyed between the check and the call.
    QMutexLocker lock(&anchorMutex_);
    if (anchor_)
        QMetaObject::invokeMethod(anchor_, std::move(fn), Qt::QueuedConnection);
}

void AsyncTask::startDetached(std::function<void()> body) {
    std::thread(std::move(body)).detach();
}

void AsyncTask::parallel(int workers, const std::function<void(int)>& body) {
    std::vector<std::thread> helpers;
    for (int i = 1; i < workers; ++i)
        helpers.emplace_back(body, i);
    body(0);
    for (std::thread& helper : helpers)
        helper.join();
}

int AsyncTask::cores() {
    // The CPUs this process may run on (taskset, a container's cpuset), not the machine's.
    cpu_set_t allowed;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return std::max(1, CPU_COUNT(&allowed));
    return std::max(1, int(std::thread::hardware_concurrency()));
}
