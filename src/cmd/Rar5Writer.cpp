#include "cmd/Rar5Writer.h"

#include "cmd/CommandSupport.h"
#include "cmd/Crc32.h"
#include "util/TemporaryName.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The buffer is small enough that the data just read is still in the core's cache when its
// checksum is worked out and when write() copies it out again; large enough that the calls
// themselves cost little.
constexpr std::size_t bufferSize = Rar5Writer::bufferSize;
constexpr char kTemporaryKind[] = ".tarvex-rar-";
constexpr char signature[] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x01, 0x00};

enum HeaderType : unsigned { mainHeader = 1, fileHeaderType = 2, endHeader = 5 };
enum HeaderFlag : unsigned { dataArea = 0x0002 };
enum FileFlag : unsigned { isFolder = 0x0001, unixTime = 0x0002, hasCrc = 0x0004 };
constexpr unsigned hostUnix = 1;

// RAR's variable-length integer: 7 bits a byte, low bits first, high bit set on every byte
// but the last.
void putVint(QByteArray& out, std::uint64_t value) {
    while (value >= 0x80) {
        out.append(char((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.append(char(value));
}

// The sizes and CRC of a file are only known once its data is written, after its header;
// fixed-width sizes let the header be rewritten in place at the same length. Eight bytes
// carry 56 bits, and readers take up to eight.
void putVint8(QByteArray& out, std::uint64_t value) {
    for (int i = 0; i < 7; ++i) {
        out.append(char((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.append(char(value & 0x7F));
}

void putU32(QByteArray& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// A whole block: CRC32 of everything from the size field on, the size (of type field
// onwards), then the body.
QByteArray block(const QByteArray& body) {
    QByteArray sized;
    putVint(sized, std::uint64_t(body.size()));
    sized += body;
    QByteArray out;
    putU32(out, Crc32::of(sized.constData(), std::size_t(sized.size())));
    return out + sized;
}

QByteArray simpleBlock(unsigned type) {
    QByteArray body;
    putVint(body, type);
    putVint(body, 0); // header flags
    putVint(body, 0); // archive flags (main) or end-of-archive flags (end)
    return block(body);
}

std::uint32_t unixSeconds(const struct timespec& time) {
    if (time.tv_sec < 0)
        return 0;
    if (std::uint64_t(time.tv_sec) > 0xFFFFFFFFu)
        return 0xFFFFFFFFu;
    return std::uint32_t(time.tv_sec);
}

} // namespace

QByteArray Rar5Writer::fileHeader(const Entry& entry) {
    QByteArray body;
    putVint(body, fileHeaderType);
    // Readers expect a data area even on folders, where it is empty.
    putVint(body, dataArea);
    putVint8(body, entry.folder ? 0 : entry.size);
    putVint(body, entry.folder ? (isFolder | unixTime) : (unixTime | hasCrc));
    putVint8(body, entry.folder ? 0 : entry.size);
    // With the Unix host the attributes are the whole st_mode: readers take the file type
    // from it as well as the permissions.
    putVint(body, entry.mode);
    putU32(body, entry.mtime);
    if (!entry.folder)
        putU32(body, entry.crc);
    putVint(body, 0); // compression: version 0, method 0 = store
    putVint(body, hostUnix);
    putVint(body, std::uint64_t(entry.name.size()));
    body += entry.name;
    return block(body);
}

Rar5Writer::Rar5Writer(const QString& archivePath) : path_(archivePath) {}

Rar5Writer::~Rar5Writer() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!finished_ && !tempPath_.isEmpty())
        ::unlink(QFile::encodeName(tempPath_).constData());
}

bool Rar5Writer::fail(const QString& what, int error) {
    error_ = what + QStringLiteral(": ") + CommandSupport::describeErrno(error);
    return false;
}

bool Rar5Writer::begin() {
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        // Beside the archive, under the program's one form of temporary names, so that what
        // a killed run leaves is recognised and swept (TemporaryName).
        tempPath_ = QFileInfo(path_).path() + QLatin1Char('/') +
                    QFile::decodeName(TemporaryName::make(kTemporaryKind));
        fd_ = ::open(QFile::encodeName(tempPath_).constData(),
                     O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        const int error = errno;
        tempPath_.clear();
        return fail(QStringLiteral("no se pudo crear el archivo comprimido"), error);
    }
    struct stat st;
    if (::fstat(fd_, &st) == 0) {
        dev_ = st.st_dev;
        ino_ = st.st_ino;
    }
    buffer_.resize(bufferSize);
    const QByteArray main = simpleBlock(mainHeader);
    return write(signature, sizeof signature) && write(main.constData(), std::size_t(main.size()));
}

bool Rar5Writer::isArchiveItself(const struct stat& st) const {
    return fd_ >= 0 && st.st_dev == dev_ && st.st_ino == ino_;
}

bool Rar5Writer::flush() {
    std::size_t done = 0;
    while (done < used_) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, used_ - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(QStringLiteral("no se pudo escribir el archivo comprimido"), errno);
        }
        done += std::size_t(n);
    }
    flushed_ += used_;
    used_ = 0;
    return true;
}

bool Rar5Writer::write(const char* data, std::size_t size) {
    while (size > 0) {
        if (used_ == buffer_.size() && !flush())
            return false;
        const std::size_t n = std::min(size, buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, data, n);
        used_ += n;
        data += n;
        size -= n;
    }
    return true;
}

bool Rar5Writer::patch(std::uint64_t at, const QByteArray& bytes) {
    if (at >= flushed_) {
        std::memcpy(buffer_.data() + (at - flushed_), bytes.constData(), std::size_t(bytes.size()));
        return true;
    }
    // Headers are far smaller than the buffer, so one never straddles a flush boundary
    // except when it went out whole; write the flushed part in place.
    const std::uint64_t inFile =
        std::min<std::uint64_t>(std::uint64_t(bytes.size()), flushed_ - at);
    if (::pwrite(fd_, bytes.constData(), inFile, off_t(at)) != ssize_t(inFile))
        return fail(QStringLiteral("no se pudo escribir el archivo comprimido"), errno);
    std::memcpy(buffer_.data(), bytes.constData() + inFile, std::size_t(bytes.size()) - inFile);
    return true;
}

bool Rar5Writer::rollback(std::uint64_t at) {
    if (at >= flushed_) {
        used_ = std::size_t(at - flushed_);
        return true;
    }
    used_ = 0;
    if (::ftruncate(fd_, off_t(at)) != 0 || ::lseek(fd_, off_t(at), SEEK_SET) < 0)
        return fail(QStringLiteral("no se pudo escribir el archivo comprimido"), errno);
    flushed_ = at;
    return true;
}

bool Rar5Writer::findData(int fd, std::uint64_t from, std::uint64_t size, std::uint64_t* data,
                          std::uint64_t* hole) {
    const off_t at = ::lseek(fd, off_t(from), SEEK_DATA);
    if (at < 0) {
        if (errno != ENXIO)
            return false; // no hole finding here: read it all
        *data = *hole = size;
        return true;
    }
    const off_t end = ::lseek(fd, at, SEEK_HOLE);
    *data = std::min<std::uint64_t>(std::uint64_t(at), size);
    *hole = end < 0 ? size : std::min<std::uint64_t>(std::uint64_t(end), size);
    return true;
}

bool Rar5Writer::skipZeros(std::uint64_t length, Crc32* crc) {
    static const std::vector<char> zeros(bufferSize, 0);
    for (std::uint64_t left = length; left > 0;) {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(left, zeros.size()));
        crc->update(zeros.data(), n);
        left -= n;
    }
    if (!flush())
        return false;
    if (::lseek(fd_, off_t(length), SEEK_CUR) < 0)
        return fail(QStringLiteral("no se pudo escribir el archivo comprimido"), errno);
    flushed_ += length;
    return true;
}

Rar5Writer::Entry Rar5Writer::entryFor(const QString& storedName, const struct stat& st) {
    Entry entry;
    entry.name = storedName.toUtf8();
    entry.mode = st.st_mode;
    entry.mtime = unixSeconds(st.st_mtim);
    return entry;
}

bool Rar5Writer::addFolder(const QString& storedName, const struct stat& st) {
    Entry entry = entryFor(storedName, st);
    entry.folder = true;
    const QByteArray header = fileHeader(entry);
    return write(header.constData(), std::size_t(header.size()));
}

bool Rar5Writer::addFile(int fd, const QString& storedName, const struct stat& st) {
    sourceFailed_ = false;
    Entry entry = entryFor(storedName, st);
    entry.size = std::uint64_t(st.st_size);
    const std::uint64_t headerAt = offset();
    const QByteArray header = fileHeader(entry);
    if (!write(header.constData(), std::size_t(header.size())))
        return false;

    // The data is read straight into the output buffer, so it is copied once, and its
    // checksum is taken right after each read while the bytes are still in the cache.
    if (entry.size > bufferSize)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL); // a longer read-ahead
    // The holes of a sparse file (a disk image, say) are neither read nor written: the
    // archive gets holes of its own there, which read back as the same zeros.
    const bool regular = S_ISREG(st.st_mode);
    bool sparse = regular && std::uint64_t(st.st_blocks) * 512 < entry.size;
    std::uint64_t position = 0;
    std::uint64_t dataEnd = sparse ? 0 : entry.size; // where the stretch being read ends
    std::uint64_t remaining = entry.size;
    Crc32 crc;
    while (remaining > 0) {
        if (sparse && position == dataEnd) {
            std::uint64_t data = 0;
            if (!findData(fd, position, entry.size, &data, &dataEnd)) {
                sparse = false;
                dataEnd = entry.size;
            } else if (data > position) {
                if (!skipZeros(data - position, &crc))
                    return false;
                remaining -= data - position;
                position = data;
                continue;
            }
        }
        if (used_ == buffer_.size() && !flush())
            return false;
        const std::size_t room = std::size_t(std::min<std::uint64_t>(
            std::min(remaining, dataEnd - position), buffer_.size() - used_));
        const ssize_t n = regular ? ::pread(fd, buffer_.data() + used_, room, off_t(position))
                                  : ::read(fd, buffer_.data() + used_, room);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            // Dropping the entry keeps the archive sound; only if that fails is it lost.
            sourceFailed_ = rollback(headerAt);
            error_ = readError(error);
            return false;
        }
        if (n == 0)
            break; // the file shrank since it was measured: store what is there
        crc.update(buffer_.data() + used_, std::size_t(n));
        used_ += std::size_t(n);
        remaining -= std::uint64_t(n);
        position += std::uint64_t(n);
    }
    entry.size -= remaining;
    entry.crc = crc.value();
    return patch(headerAt, fileHeader(entry));
}

QString Rar5Writer::readError(int error) {
    return QStringLiteral("no se pudo leer: ") + CommandSupport::describeErrno(error);
}

bool Rar5Writer::finish() {
    const QByteArray end = simpleBlock(endHeader);
    if (!write(end.constData(), std::size_t(end.size())) || !flush())
        return false;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        return fail(QStringLiteral("no se pudo escribir el archivo comprimido"), errno);
    if (::rename(QFile::encodeName(tempPath_).constData(), QFile::encodeName(path_).constData()) !=
        0)
        return fail(QStringLiteral("no se pudo dar su nombre al archivo comprimido"), errno);
    finished_ = true;
    return true;
}
