#pragma once

#include "backup/BackupEntry.h"

#include <QString>

struct archive;

// Reads an archive backup (RAR 5 and whatever else libarchive knows) entry by entry, without
// extracting it: the header of each entry, then, if wanted, its data in blocks.
class BackupArchive {
public:
    BackupArchive() = default;
    ~BackupArchive();
    BackupArchive(const BackupArchive&) = delete;
    BackupArchive& operator=(const BackupArchive&) = delete;

    bool open(const QString& path);
    // The next entry; false at the end or on a failure (errorString() then says which).
    bool next(BackupEntry* entry);
    // A block of the current entry's data: its size, 0 at the end, -1 on a failure.
    qint64 read(char* buffer, qint64 size);
    // The next block of the current entry's data, as it lies in the entry: 1 with `data`,
    // `size` and its `offset` in the file (a hole before it is left out); 0 at the end, with
    // `offset` where the data ends (beyond the last block when a hole ends the file); -1 on a
    // failure.
    int block(const char** data, qint64* size, qint64* offset);
    QString errorString() const { return error_; }

private:
    bool fail();

    struct archive* archive_ = nullptr;
    QString error_;
};
