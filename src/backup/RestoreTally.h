#pragma once

// What a run of a restore has to do, and how far it is. From the items it finds, once, the
// refused and the skipped entries (told in the outcome), the files to write (each stored path
// once, its first entry standing for it) and their totals. While the writers write, on any
// thread, it adds up the files and bytes written; the writer on the calling thread tells the
// progress after each of its files, with what all have done so far.

#include "backup/RestoreItem.h"
#include "backup/RestoreOutcome.h"

#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <utility>

class RestoreTally {
public:
    RestoreTally(const QList<RestoreItem>& items,
                 std::function<void(const RestoreProgress&)> progress);

    // The files to write, by stored path: the index of the item that writes it. Taken once.
    QHash<QString, int> takeFiles() { return std::move(files_); }

    // The bytes written so far, by every writer.
    std::atomic<qint64>& bytes() { return bytes_; }
    // One more file written; `tell` only on the calling thread, which tells the progress.
    void landed(const RestoreItem& item, bool tell);

    // The outcome so far: the refused and the skipped from the start, then what each part of
    // the run adds.
    RestoreOutcome& outcome() { return outcome_; }

private:
    std::function<void(const RestoreProgress&)> progress_;
    RestoreProgress told_;
    QHash<QString, int> files_;
    std::atomic<int> filesDone_{0};
    std::atomic<qint64> bytes_{0};
    RestoreOutcome outcome_;
};
