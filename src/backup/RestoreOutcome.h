#pragma once

// What a restore tells while it writes, and once it is over.

#include <QString>
#include <QStringList>
#include <QtGlobal>

struct RestoreProgress {
    int files = 0;
    int totalFiles = 0;
    qint64 bytes = 0;
    qint64 totalBytes = 0;
    QString current;
};

struct RestoreOutcome {
    int restored = 0;
    QStringList refused;  // "path: reason"
    QStringList skipped;  // "path: reason"
    QStringList failures; // whole sentences
    bool stopped = false;
    bool ok() const { return failures.isEmpty() && !stopped; }
};
