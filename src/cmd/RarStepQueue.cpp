// The steps from the walk of an archive's sources to its writer.

#include "cmd/RarStepQueue.h"

namespace {

// A bundle: enough files that handing it over costs little beside them.
constexpr std::size_t bundleSteps = 64;
// Bundles that may wait for the writer: with the files each holds open, this bounds the
// handles taken, far below the usual limit of 1,024.
constexpr std::size_t bundlesWaiting = 4;

} // namespace

void RarStepQueue::add(RarStep&& step) {
    filling_.push_back(std::move(step));
    if (filling_.size() >= bundleSteps)
        handOver();
}

void RarStepQueue::handOver() {
    if (filling_.empty())
        return;
    // Prepared here, before it goes: sharing the opening with the writer's thread was
    // measured slower, the two then queueing in the kernel for the same files.
    prepare_(filling_);
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return bundles_.size() < bundlesWaiting; });
    bundles_.push_back(std::move(filling_));
    filling_.clear();
    changed_.notify_all();
}

void RarStepQueue::close() {
    handOver();
    const std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
}

bool RarStepQueue::take(std::vector<RarStep>* bundle) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !bundles_.empty() || closed_; });
    if (bundles_.empty())
        return false;
    *bundle = std::move(bundles_.front());
    bundles_.pop_front();
    changed_.notify_all();
    return true;
}
