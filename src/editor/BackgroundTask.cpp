#include "editor/BackgroundTask.h"

BackgroundTask::~BackgroundTask() {
    // Taken under the lock, so a worker never posts to a task that is being destroyed.
    QMutexLocker lock(&link_->mutex);
    link_->task = nullptr;
}
