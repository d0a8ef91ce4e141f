#pragma once

#include "run/RunProgress.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

// The window's end of the side channel of cmd/ProgressReport: a file of its own, in a folder
// only its owner can enter, that the interpreter appends to and the run reads as it grows.
class CommandChannel {
public:
    // Creates the file; false when it cannot, and the run then goes on without reports.
    bool open();
    QString path() const { return file_.fileName(); }

    // Takes in the lines written since the last read; true when the progress changed.
    bool read();
    const CommandProgress& progress() const { return progress_; }

private:
    void take(const QByteArray& line);

    QTemporaryDir folder_;
    QFile file_;
    QByteArray partial_; // a line not yet ended
    CommandProgress progress_;
    bool filesSeen_ = false;
};
