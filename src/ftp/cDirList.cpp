/*
 * Builds the entries of one folder listing from a Windows attribute word, and finds them by
 * 1-based position or by name. A lookup by name prefers an exact spelling over a caseless match.
 */
#include "ftp/cDirList.h"

void cDirList::Add(quint32 lAttrib, const QDateTime& dtCreationTime,
                   const QDateTime& dtLastAccessTime, const QDateTime& dtLastWriteTime,
                   qint64 lFileSize, const QString& sFilename) {
    cDirItem item;
    // Each flag is set when its own bit is set. For example, attribute 0x11 sets ReadOnly and
    // Directory.
    item.ReadOnly = lAttrib & FILE_ATTRIBUTE_READONLY;
    item.Hidden = lAttrib & FILE_ATTRIBUTE_HIDDEN;
    item.System = lAttrib & FILE_ATTRIBUTE_SYSTEM;
    item.Directory = lAttrib & FILE_ATTRIBUTE_DIRECTORY;
    item.Archive = lAttrib & FILE_ATTRIBUTE_ARCHIVE;
    item.Normal = lAttrib & FILE_ATTRIBUTE_NORMAL;
    item.Temporary = lAttrib & FILE_ATTRIBUTE_TEMPORARY;
    item.Compressed = lAttrib & FILE_ATTRIBUTE_COMPRESSED;
    item.Offline = lAttrib & FILE_ATTRIBUTE_OFFLINE;
    item.CreationTime = dtCreationTime;
    item.LastAccessTime = dtLastAccessTime;
    item.LastWriteTime = dtLastWriteTime;
    item.FileSize = lFileSize;
    item.Filename = sFilename;
    items_.append(item);
}

const cDirItem* cDirList::Item(int index) const {
    // Positions are 1-based: 1 is the first entry. Both 0 and Count()+1 give nullptr.
    if (index < 1 || index > items_.size())
        return nullptr;
    return &items_.at(index - 1);
}

const cDirItem* cDirList::Item(const QString& name) const {
    const cDirItem* caseless = nullptr;
    for (const cDirItem& item : items_) {
        if (item.Filename == name)
            return &item;
        // The first caseless match is kept while the scan looks on for an exact one. With "Datos"
        // then "datos", asking for "datos" returns the second.
        if (!caseless && item.Filename.compare(name, Qt::CaseInsensitive) == 0)
            caseless = &item;
    }
    return caseless;
}
