#pragma once

#include <QString>

#include <cstdint>

// One file, folder or link held by a backup, as the backup stores it.
struct BackupEntry {
    enum class Type { File, Folder, Link, HardLink, Other };
    QString path; // "/"-separated; inside a copied folder, relative to it
    Type type = Type::File;
    qint64 size = 0;
    std::int64_t mtimeSec = 0;
    long mtimeNsec = 0;
    bool hasMode = false;
    unsigned mode = 0;      // permission bits only
    QString linkTarget;     // for links; for a hard link, the stored path of its file
    std::int64_t uid = -1;  // the owner, -1 when the backup keeps none
    bool sparse = false;    // its data comes in blocks with holes between them
    bool encrypted = false; // its data (or its header) cannot be read without a password
};
