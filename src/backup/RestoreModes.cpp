// The permission bits a restore gives an entry.
#include "backup/RestoreModes.h"

#include <sys/stat.h>
#include <unistd.h>

unsigned RestoreModes::kept(const BackupEntry& entry, bool originalPlace) {
    static const std::int64_t restorer = ::geteuid();
    if (originalPlace && entry.uid >= 0 && entry.uid == restorer)
        return entry.mode;
    unsigned mode = entry.mode & ~unsigned(S_ISUID | S_ISGID);
    if (entry.type != BackupEntry::Type::Folder)
        mode &= ~unsigned(S_ISVTX);
    return mode;
}
