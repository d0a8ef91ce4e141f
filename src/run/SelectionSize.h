#pragma once

#include <QString>

#include <atomic>

// How many files, and how many bytes, a definition's selection holds right now: its files,
// and every file below its folders. Measured for a run's progress, beside the run, so it
// may take its time; `stop` ends it early. A selection list that cannot be read measures as
// nothing: the size never stops a run.
struct SelectionSize {
    qint64 files = 0;
    qint64 bytes = 0;

    static SelectionSize of(const QString& nombre, const std::atomic<bool>* stop = nullptr);
};
