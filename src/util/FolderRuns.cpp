// Runs of one folder, shared among workers.

#include "util/FolderRuns.h"

#include "util/AsyncTask.h"

#include <algorithm>
#include <atomic>

FolderRuns::FolderRuns(std::size_t count, std::size_t longest,
                       const std::function<bool(std::size_t i)>& sameFolder) {
    // Raised to at least one, so that every run holds a file.
    longest = std::max<std::size_t>(longest, 1);
    // bounds_ already holds 0, so a cut at i closes the run begun at bounds_.back(); with count 5,
    // longest 2 and one folder, the bounds become 0, 2, 4, 5.
    for (std::size_t i = 1; i < count; ++i)
        if (i - bounds_.back() >= longest || !sameFolder(i))
            bounds_.push_back(i);
    // With no files bounds_ stays {0}, so runs() is zero.
    if (count > 0)
        bounds_.push_back(count);
}

int FolderRuns::workers(int wanted) const {
    // Wanted 8 with 3 runs gives 3 workers; wanted 0 or less gives 1.
    return int(std::clamp<std::size_t>(std::size_t(std::max(wanted, 1)), 1,
                                       std::max<std::size_t>(runs(), 1)));
}

void FolderRuns::share(
    int wanted,
    const std::function<bool(int worker, std::size_t first, std::size_t end)>& work) const {
    if (runs() == 0)
        return;
    std::atomic<std::size_t> next{0};
    AsyncTask::parallel(workers(wanted), [&](int worker) {
        for (;;) {
            // Relaxed order is enough here, because the counter only has to give each run index to
            // a single worker and bounds_ is not written while sharing.
            const std::size_t run = next.fetch_add(1, std::memory_order_relaxed);
            if (run >= runs() || !work(worker, bounds_[run], bounds_[run + 1]))
                return;
        }
    });
}
