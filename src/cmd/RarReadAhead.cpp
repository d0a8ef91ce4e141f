// The steps from the walk of an archive's sources to its writer, and the reading ahead.

#include "cmd/RarReadAhead.h"

#include "cmd/Crc32.h"

#include <cerrno>
#include <unistd.h>

namespace {

// A bundle: enough files that handing it over costs little beside them.
constexpr std::size_t bundleSteps = 64;
// Bundles that may wait for the writer: with what each may read ahead and the files each
// may hold open, this bounds the memory and the handles taken.
constexpr std::size_t bundlesWaiting = 8;

} // namespace

void RarStep::readAheadIfSmall(std::size_t* budget) {
    const std::uint64_t size = std::uint64_t(st.st_size);
    // A sparse file keeps its holes only through the writer's own reading.
    if (!fd.valid() || !S_ISREG(st.st_mode) || size > readAheadLimit || size > *budget ||
        std::uint64_t(st.st_blocks) * 512 < size)
        return;
    *budget -= std::size_t(size);
    data.resize(qsizetype(size));
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd.get(), data.data() + done, size - done, off_t(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            readError = errno;
            break;
        }
        if (n == 0)
            break; // the file shrank since it was measured: store what is there
        done += std::size_t(n);
    }
    data.truncate(qsizetype(done));
    crc = Crc32::of(data.constData(), done);
    readAhead = true;
    fd = CommandSupport::Fd();
}

void RarStepQueue::add(RarStep&& step) {
    filling_.push_back(std::move(step));
    if (filling_.size() >= bundleSteps)
        handOver();
}

void RarStepQueue::handOver() {
    if (filling_.empty())
        return;
    // Prepared here, before it goes: sharing the opening and reading with the writer's
    // thread was measured slower, the two then queueing in the kernel for the same files.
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
