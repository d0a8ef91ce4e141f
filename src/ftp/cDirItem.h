#pragma once

#include <QDateTime>
#include <QString>

// One entry of a remote folder listing. The flags mirror the Windows file attribute bits
// of the entry (see cDirList::Add); the times are local times.
struct cDirItem {
    bool ReadOnly = false;   // 0x1
    bool Hidden = false;     // 0x2
    bool System = false;     // 0x4
    bool Directory = false;  // 0x10
    bool Archive = false;    // 0x20
    bool Normal = false;     // 0x80
    bool Temporary = false;  // 0x100
    bool Compressed = false; // 0x800
    bool Offline = false;    // 0x1000
    QDateTime CreationTime;
    QDateTime LastAccessTime;
    QDateTime LastWriteTime;
    // The whole size: backup archives pass 2 GiB, and a size cut to 32 bits would show
    // them negative.
    qint64 FileSize = 0;
    QString Filename;
};
