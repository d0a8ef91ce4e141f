#pragma once

// The names already in a destination folder of an XCOPY, looked up without regard to case so
// that "INFORME.TXT" from an earlier run is the file rewritten by "informe.txt".

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

class XcopyDestinationNames {
public:
    // Read only when the folder existed before this copy: a folder just created has nothing
    // to match.
    XcopyDestinationNames(int dirFd, bool existed) : dirFd_(dirFd), existed_(existed) {}

    // The name `sourceName` is written under in the folder.
    QByteArray targetFor(const QByteArray& sourceName);

private:
    void load();

    int dirFd_;
    bool existed_;
    bool loaded_ = false;
    QSet<QByteArray> exact_;
    QHash<QString, QByteArray> folded_;
};
