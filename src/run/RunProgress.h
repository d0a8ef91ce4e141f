#pragma once

#include <QString>

// Where a run shows how it is going: the main window's status text and progress bar (0 to
// 100), or a recorder in the tests. The run keeps the event loop busy between two reports, so
// a text must be visible as soon as it is shown.
class RunProgress {
public:
    virtual ~RunProgress() = default;
    virtual void showRunText(const QString& text) = 0;
    virtual void setRunValue(int value) = 0;
};
