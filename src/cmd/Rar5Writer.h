#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <sys/stat.h>
#include <vector>

// Writes a RAR 5 archive with the store method (no compression), which every RAR reader
// extracts. Entries carry "/"-separated UTF-8 names, the Unix host with the full st_mode,
// the modification time and, for files, the CRC32 of the data.
//
// The archive is written under a temporary name beside its final name and only takes that
// name in finish(): a run that fails or is abandoned leaves no half archive behind.
class Crc32;

class Rar5Writer {
public:
    // The size of the data buffer: what one read takes at most.
    static constexpr std::size_t bufferSize = std::size_t(256) << 10;

    explicit Rar5Writer(const QString& archivePath);
    ~Rar5Writer();
    Rar5Writer(const Rar5Writer&) = delete;
    Rar5Writer& operator=(const Rar5Writer&) = delete;

    // Creates the temporary file and writes the signature and the main header.
    bool begin();
    // A folder entry; `st` gives its mode and time.
    bool addFolder(const QString& storedName, const struct stat& st);
    // Stores the data of an open file; `st` is its fstat. On failure sourceFailed() tells
    // whether reading the file failed (the archive is still sound without that entry) or
    // writing the archive did (the archive is lost).
    bool addFile(int fd, const QString& storedName, const struct stat& st);
    // Writes the end header and gives the archive its final name.
    bool finish();

    bool sourceFailed() const { return sourceFailed_; }
    QString errorString() const { return error_; }
    // True when `st` is the file being written, so that an archive kept inside a folder
    // being archived does not swallow itself.
    bool isArchiveItself(const struct stat& st) const;

private:
    // What errorString() says when reading a file failed with `error`.
    static QString readError(int error);

    struct Entry {
        QByteArray name; // UTF-8, "/" separators
        std::uint64_t size = 0;
        std::uint32_t crc = 0;
        std::uint64_t mode = 0;
        std::uint32_t mtime = 0;
        bool folder = false;
    };
    static Entry entryFor(const QString& storedName, const struct stat& st);
    static QByteArray fileHeader(const Entry& entry);

    static bool findData(int fd, std::uint64_t from, std::uint64_t size, std::uint64_t* data,
                         std::uint64_t* hole);
    bool skipZeros(std::uint64_t length, Crc32* crc);
    bool write(const char* data, std::size_t size);
    bool flush();
    bool patch(std::uint64_t at, const QByteArray& bytes);
    bool rollback(std::uint64_t at);
    std::uint64_t offset() const { return flushed_ + used_; }
    bool fail(const QString& what, int error);

    QString path_;
    QString tempPath_;
    int fd_ = -1;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    std::uint64_t flushed_ = 0;
    bool sourceFailed_ = false;
    bool finished_ = false;
    QString error_;
};
