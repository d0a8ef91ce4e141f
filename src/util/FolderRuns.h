#pragma once

// Shares a list of files to write among a few workers in runs: consecutive files of one
// folder, so that two workers seldom write in the same folder at once (there they would
// queue for the folder's lock at every create and rename). A long folder is cut into several
// runs, so it is shared too. Each run goes to the next worker free, so the runs start in the
// list's order; within a run the files are written in that order.

#include <cstddef>
#include <functional>
#include <vector>

class FolderRuns {
public:
    // Cuts the files 0 .. count - 1: a run ends before the file `i` where `sameFolder(i)` says
    // it is not in the folder of the file before, or where the run holds `longest` files.
    FolderRuns(std::size_t count, std::size_t longest,
               const std::function<bool(std::size_t i)>& sameFolder);

    std::size_t runs() const { return bounds_.size() - 1; }
    // The workers share() starts when `wanted` are asked for: at least one, at most one a run.
    int workers(int wanted) const;

    // Calls `work(worker, first, end)` for each run [first, end), on workers(wanted) threads,
    // the calling one being worker 0, and returns once all are done. A worker whose work
    // returns false takes no more runs (a stop: the runs nobody took are left undone).
    void
    share(int wanted,
          const std::function<bool(int worker, std::size_t first, std::size_t end)>& work) const;

private:
    std::vector<std::size_t> bounds_{0}; // run k is [bounds_[k], bounds_[k + 1])
};
