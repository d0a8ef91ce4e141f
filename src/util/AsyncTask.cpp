#include "util/AsyncTask.h"

#include <algorithm>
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
    return std::max(1, int(std::thread::hardware_concurrency()));
}
