// The steps from the walk of an archive's sources to its writer.

#include "cmd/RarStepQueue.h"

namespace {

// A bundle: enough files that handing it over costs little beside them.
constexpr std::size_t bundleSteps = 64;
// Bundles that may wait for the writer: with the files each holds open, this bounds the
// handles taken, far below the usual limit of 1,024.
constexpr std::size_t bundlesWaiting = 4;
// Bundles written that may wait for the walk to free them, likewise.
constexpr std::size_t bundlesSpent = 2;

} // namespace

RarStepQueue::RarStepQueue(std::function<void(std::vector<RarStep>&)> prepare)
    : prepare_(std::move(prepare)), bundles_(bundlesWaiting) {}

void RarStepQueue::add(RarStep&& step) {
    filling_.push_back(std::move(step));
    if (filling_.size() >= bundleSteps)
        handOver();
}

void RarStepQueue::handOver() {
    freeSpent();
    if (filling_.empty())
        return;
    // Prepared here, before it goes: sharing the opening with the writer's thread was
    // measured slower, the two then queueing in the kernel for the same files.
    prepare_(filling_);
    bundles_.push(std::move(filling_));
    filling_.clear();
}

void RarStepQueue::close() {
    handOver();
    bundles_.close();
    {
        const std::lock_guard lock(spentMutex_);
        walkEnded_ = true;
    }
    freeSpent();
}

void RarStepQueue::freeSpent() {
    std::vector<std::vector<RarStep>> spent;
    const std::lock_guard lock(spentMutex_);
    spent.swap(spent_);
}

void RarStepQueue::giveBack(std::vector<RarStep>&& bundle) {
    std::vector<RarStep> mine;
    const std::lock_guard lock(spentMutex_);
    if (walkEnded_ || spent_.size() >= bundlesSpent)
        mine = std::move(bundle);
    else
        spent_.push_back(std::move(bundle));
}

bool RarStepQueue::take(std::vector<RarStep>* bundle) {
    return bundles_.pop(bundle);
}
