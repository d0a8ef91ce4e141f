#pragma once

#include <QString>
#include <QStringList>

// What became of a program run with no window.
struct ChildOutcome {
    bool started = false;
    bool crashed = false;
    int exitCode = 0;
    QString errorOutput; // what it wrote on standard error, in the locale's encoding
    QString startError;  // why it could not be started

    bool succeeded() const { return started && !crashed && exitCode == 0; }
};

// Runs a program with no window and waits for it to end, checking once per second and letting
// window events run in between, with no time limit. Its standard output is dropped (nobody
// would see the window of the original either); standard error is kept for the caller to
// judge.
ChildOutcome runAndWait(const QString& program, const QStringList& arguments,
                        const QString& workingDirectory);
