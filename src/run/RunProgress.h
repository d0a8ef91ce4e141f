#pragma once

#include <QString>

// How far the commands of a running script are, as they report it (cmd/ProgressReport): the
// command of the step under way, the files it took up and their bytes, and the file it is on.
// Steps of the same command add up; a step of another command starts its counts afresh, and
// `firstCommand` tells whether the files are those of the selection (the first command to
// take up files) or, later, an archive made of them.
struct CommandProgress {
    QString command;
    QString current;
    qint64 files = 0;
    qint64 bytes = 0;
    bool firstCommand = true;
};

// Where a run shows how it is going: the main window's status text and progress bar (0 to
// 100), or a recorder in the tests. The run keeps the event loop busy between two reports, so
// a text must be visible as soon as it is shown.
class RunProgress {
public:
    virtual ~RunProgress() = default;
    virtual void showRunText(const QString& text) = 0;
    virtual void setRunValue(int value) = 0;
    // The commands' own report, a few times a second while the script runs.
    virtual void showCommandProgress(const CommandProgress&) {}
    // True once the operator asked the run to stop ("Detener").
    virtual bool stopWanted() { return false; }
};
