#pragma once

#include <QByteArray>

// While it is active, this process's standard output and standard error go, as one stream,
// into an unnamed temporary file, and its standard input reads nothing; the programs it
// starts meanwhile inherit the same. Work done in this process under it leaves the transcript
// that the same work in a child process would have left in a pipe merging both channels.
class CapturedOutput {
public:
    CapturedOutput();
    ~CapturedOutput();
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    // False when the streams could not be redirected: then nothing was changed.
    bool active() const { return file_ >= 0; }

    // Puts the three streams back and gives what was written meanwhile.
    QByteArray finish();

private:
    void restore();

    int file_ = -1;
    int saved_[3] = {-1, -1, -1}; // -1: the stream was closed
};
