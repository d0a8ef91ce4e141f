// Reading an archive backup through libarchive.
#include "backup/BackupArchive.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

BackupArchive::~BackupArchive() {
    if (archive_)
        archive_read_free(archive_);
}

// Takes libarchive's own error text when there is a handle and it has one, and a generic text
// otherwise; it always returns false so callers can end with return fail().
bool BackupArchive::fail() {
    const char* text = archive_ ? archive_error_string(archive_) : nullptr;
    error_ = text ? QString::fromLocal8Bit(text) : QStringLiteral("error de lectura");
    return false;
}

bool BackupArchive::open(const QString& path) {
    // Any format and compression filter libarchive knows is accepted, and the file is read in
    // 65536-byte blocks (1 << 16).
    archive_ = archive_read_new();
    archive_read_support_format_all(archive_);
    archive_read_support_filter_all(archive_);
    if (archive_read_open_filename(archive_, QFile::encodeName(path).constData(), 1 << 16) !=
        ARCHIVE_OK)
        return fail();
    return true;
}

bool BackupArchive::next(BackupEntry* entry) {
    struct archive_entry* e = nullptr;
    const int r = archive_read_next_header(archive_, &e);
    // The end of the archive clears error_, so a false return with an empty error means the end
    // and not a failure.
    if (r == ARCHIVE_EOF) {
        error_.clear();
        return false;
    }
    // A warning still yields the entry; only results below ARCHIVE_WARN, the failed and fatal
    // ones, stop the reading.
    if (r < ARCHIVE_WARN)
        return fail();
    *entry = BackupEntry();
    const char* utf8 = archive_entry_pathname_utf8(e);
    entry->path =
        utf8 ? QString::fromUtf8(utf8) : QString::fromLocal8Bit(archive_entry_pathname(e));
    // Names written on Windows carry its separator.
    entry->path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Trailing slashes of folder names are dropped, so "docs//" becomes "docs", while a lone "/"
    // is kept.
    while (entry->path.endsWith(QLatin1Char('/')) && entry->path.size() > 1)
        entry->path.chop(1);
    entry->size = archive_entry_size(e);
    entry->mtimeSec = archive_entry_mtime(e);
    entry->mtimeNsec = archive_entry_mtime_nsec(e);
    entry->mode = archive_entry_perm(e) & 07777;
    // A format without permissions gives none; such an entry keeps the system's default.
    entry->hasMode = entry->mode != 0;
    entry->uid = archive_entry_uid(e);
    // An entry with at least one sparse region is flagged sparse.
    entry->sparse = archive_entry_sparse_count(e) > 0;
    entry->encrypted = archive_entry_is_data_encrypted(e) || archive_entry_is_metadata_encrypted(e);
    // A hard link is reported as such whatever file type it carries, with the path it points to.
    if (const char* hard = archive_entry_hardlink(e)) {
        entry->type = BackupEntry::Type::HardLink;
        entry->linkTarget = QString::fromUtf8(hard);
        return true;
    }
    switch (archive_entry_filetype(e)) {
    case AE_IFREG:
        entry->type = BackupEntry::Type::File;
        break;
    case AE_IFDIR:
        entry->type = BackupEntry::Type::Folder;
        break;
    case AE_IFLNK:
        entry->type = BackupEntry::Type::Link;
        entry->linkTarget = QString::fromUtf8(archive_entry_symlink(e));
        break;
    default:
        entry->type = BackupEntry::Type::Other;
    }
    return true;
}

qint64 BackupArchive::read(char* buffer, qint64 size) {
    // Returns -1 with error_ set on failure, otherwise the byte count, which is 0 once the entry's
    // data is used up.
    const la_ssize_t n = archive_read_data(archive_, buffer, size_t(size));
    if (n < 0) {
        fail();
        return -1;
    }
    return qint64(n);
}

int BackupArchive::block(const char** data, qint64* size, qint64* offset) {
    const void* buffer = nullptr;
    size_t length = 0;
    la_int64_t at = 0;
    // Returns 1 with a block and its offset within the entry, 0 at the entry's end and -1 on
    // failure; the offset can jump forward past gaps in sparse entries.
    const int r = archive_read_data_block(archive_, &buffer, &length, &at);
    *data = static_cast<const char*>(buffer);
    *size = qint64(length);
    *offset = qint64(at);
    if (r == ARCHIVE_EOF)
        return 0;
    if (r < ARCHIVE_WARN) {
        fail();
        return -1;
    }
    return 1;
}
