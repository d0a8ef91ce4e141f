// The steps from the walk of an archive's sources to its writer, and the reading ahead.

#include "cmd/RarReadAhead.h"

#include "cmd/Crc32.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {

// Files up to this size are read whole on the walk's worker; a larger one is read by the
// writer straight into its own buffer, as before, with its holes skipped.
constexpr std::size_t readAheadLimit = std::size_t(1) << 20;
// What may wait between the two: enough to ride out a slow file on either side, little
// enough to stay in the cache.
constexpr std::size_t heldLimit = std::size_t(16) << 20;
constexpr std::size_t stepLimit = 4096;

} // namespace

void RarStep::readAheadIfSmall() {
    const std::uint64_t size = std::uint64_t(st.st_size);
    // A sparse file keeps its holes only through the writer's own reading.
    if (!S_ISREG(st.st_mode) || size > readAheadLimit || std::uint64_t(st.st_blocks) * 512 < size)
        return;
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

std::size_t RarStepQueue::weight(const RarStep& step) {
    if (step.kind != RarStep::File)
        return 0;
    // An open file counts as much as the largest file read ahead, which bounds the handles.
    return step.readAhead ? std::size_t(step.data.size()) : readAheadLimit;
}

void RarStepQueue::push(RarStep&& step) {
    const std::size_t w = weight(step);
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
        return steps_.empty() || (held_ + w <= heldLimit && steps_.size() < stepLimit);
    });
    held_ += w;
    steps_.push_back(std::move(step));
    changed_.notify_all();
}

bool RarStepQueue::pop(RarStep* step) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !steps_.empty() || closed_; });
    if (steps_.empty())
        return false;
    *step = std::move(steps_.front());
    steps_.pop_front();
    held_ -= weight(*step);
    changed_.notify_all();
    return true;
}

void RarStepQueue::close() {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
}
