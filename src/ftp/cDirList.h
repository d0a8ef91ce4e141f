#pragma once

#include "ftp/cDirItem.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The entries of one listing, in the order the server listed them, found by 1-based
// position or by name without regard to letter case.
//
// A Unix server may list two names that differ only in case ("Datos" and "datos"). Both
// are kept, in order; a lookup by name prefers the entry spelled exactly as asked and
// otherwise returns the first one that matches without regard to case.
class cDirList {
public:
    // Windows file attribute bits, as the attribute word of Add carries them.
    enum Attribute : quint32 {
        FILE_ATTRIBUTE_READONLY = 0x1,
        FILE_ATTRIBUTE_HIDDEN = 0x2,
        FILE_ATTRIBUTE_SYSTEM = 0x4,
        FILE_ATTRIBUTE_DIRECTORY = 0x10,
        FILE_ATTRIBUTE_ARCHIVE = 0x20,
        FILE_ATTRIBUTE_NORMAL = 0x80,
        FILE_ATTRIBUTE_TEMPORARY = 0x100,
        FILE_ATTRIBUTE_COMPRESSED = 0x800,
        FILE_ATTRIBUTE_OFFLINE = 0x1000,
    };

    void Add(quint32 lAttrib, const QDateTime& dtCreationTime, const QDateTime& dtLastAccessTime,
             const QDateTime& dtLastWriteTime, qint64 lFileSize, const QString& sFilename);
    void Clear() { items_.clear(); }
    // nullptr when there is no such entry.
    const cDirItem* Item(int index) const;
    const cDirItem* Item(const QString& name) const;
    int Count() const { return int(items_.size()); }

    // Enumeration in insertion order (range-for).
    QList<cDirItem>::const_iterator begin() const { return items_.cbegin(); }
    QList<cDirItem>::const_iterator end() const { return items_.cend(); }

private:
    QList<cDirItem> items_;
};
