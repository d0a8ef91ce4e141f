// Reading a finished RAR archive back, every header and every byte of data, against the
// CRC-32 each carries.
#include "cmd/RarReadBack.h"

#include "cmd/Crc32.h"

#include <QFile>
#include <QProcess>

#include <cstdint>
#include <vector>

namespace RarReadBack {

namespace {

// Test hook, empty unless setBeforeCheckForTests set it; verify and verifyWithRar both call it
// with the archive's path before they read anything, so a test can damage the file on disk first.
std::function<void(const QString&)> beforeCheck;

// The archive must open with exactly these eight bytes; run compares them before it reads any
// header.
constexpr char kSignature[] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x01, 0x00};
enum : std::uint64_t { kFileHeader = 2, kEndHeader = 5 };
enum : std::uint64_t { kExtraArea = 0x0001, kDataArea = 0x0002 };
enum : std::uint64_t { kFolder = 0x0001, kUnixTime = 0x0002, kHasCrc = 0x0004 };

// Removes the archive and reports why in one line. It returns false so that callers can end with
// `return reject(...)`.
bool reject(const QString& archive, const QString& why, ScriptContext& context) {
    // Nothing after this may copy or send it: the earlier backup is worth more.
    QFile::remove(archive);
    context.error(QStringLiteral("RAR: el archivo comprimido %1 no se pudo leer de vuelta, y se "
                                 "ha borrado: %2")
                      .arg(archive, why));
    return false;
}

// The fields of one header, read in order; any read past its end makes it bad.
class Fields {
public:
    explicit Fields(const QByteArray& bytes) : bytes_(bytes) {}
    // Reads a variable-length integer: seven bits per byte, lowest group first, a set high bit
    // meaning another byte follows. For example, bytes 0x85 0x01 give 5 | (1 << 7) = 133. At most
    // ten bytes are read (shift 0 to 63); running out of bytes, or still seeing the high bit on
    // the tenth byte, marks the header bad.
    std::uint64_t vint() {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64 && at_ < bytes_.size(); shift += 7) {
            const auto byte = std::uint8_t(bytes_[at_++]);
            value |= std::uint64_t(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                return value;
        }
        bad_ = true;
        return 0;
    }
    // Four bytes, least significant first; fewer than four left marks the header bad and returns
    // 0.
    std::uint32_t u32() {
        if (at_ + 4 > bytes_.size()) {
            bad_ = true;
            return 0;
        }
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= std::uint32_t(std::uint8_t(bytes_[at_++])) << (8 * i);
        return value;
    }
    QByteArray take(std::uint64_t size) {
        // at_ never passes the end, so the subtraction is never negative. A size larger than what
        // is left, however large, fails here before it is cast to qsizetype.
        if (size > std::uint64_t(bytes_.size() - at_)) {
            bad_ = true;
            return {};
        }
        const QByteArray part = bytes_.mid(at_, qsizetype(size));
        at_ += qsizetype(size);
        return part;
    }
    bool bad() const { return bad_; }

private:
    // A reference, so the array must outlive the Fields; every use here reads a local or a
    // temporary within one expression.
    const QByteArray& bytes_;
    qsizetype at_ = 0;
    bool bad_ = false;
};

// Walks the archive's blocks. The writer stores without compression, so every file's data
// is there to be checked against its CRC; data of another method is only skipped.
class Reader {
public:
    explicit Reader(QFile& file) : file_(file) {}

    // Returns an empty string when every block up to the end header checked out, otherwise the
    // reason in Spanish. Reaching the end of the file before an end header is reported as a cut
    // archive.
    QString run() {
        if (file_.read(sizeof kSignature) != QByteArray(kSignature, sizeof kSignature))
            return QStringLiteral("no empieza como un archivo RAR 5");
        for (;;) {
            const qint64 at = file_.pos();
            const QByteArray crc = file_.read(4);
            QByteArray sized;
            // The header size is a variable-length integer of unknown length, so it is read one
            // byte at a time, up to ten, stopping at the first byte without the high bit or at the
            // end of the file.
            while (sized.size() < 10) {
                const QByteArray byte = file_.read(1);
                if (byte.isEmpty())
                    break;
                sized += byte;
                if (!(std::uint8_t(byte[0]) & 0x80))
                    break;
            }
            const std::uint64_t size = Fields(sized).vint();
            // A size of zero, a short CRC, no size bytes at all (the end of the file) or a header
            // over 1 << 21 = 2,097,152 bytes is taken as a cut or damaged archive.
            if (crc.size() < 4 || sized.isEmpty() || size == 0 || size > (1 << 21))
                return QStringLiteral("está cortado o dañado en el byte %1").arg(at);
            const QByteArray body = file_.read(qint64(size));
            // The stored CRC covers the size bytes and the body together; for example, with size
            // bytes 0x85 0x01, the CRC is taken over those two bytes followed by the 133 body
            // bytes.
            sized += body;
            if (std::uint64_t(body.size()) != size ||
                Fields(crc).u32() != Crc32::of(sized.constData(), std::size_t(sized.size())))
                return QStringLiteral("la cabecera del byte %1 está dañada").arg(at);
            QString why;
            // block leaves why empty for a malformed header and fills it only for a file whose
            // data is short or does not match.
            if (!block(body, &why))
                return why.isEmpty() ? QStringLiteral("la cabecera del byte %1 está dañada").arg(at)
                                     : why;
            // Nothing after the end header is read.
            if (ended_)
                return {};
        }
    }

    qint64 files = 0;
    qint64 bytes = 0;

private:
    // Reads one header body in its field order. The data area that follows the header is then
    // either checked (stored files with a CRC) or seeked past.
    bool block(const QByteArray& body, QString* why) {
        Fields f(body);
        const std::uint64_t type = f.vint();
        const std::uint64_t flags = f.vint();
        // Only the extra area's size is read, to move past it; the area itself is not parsed.
        if (flags & kExtraArea)
            f.vint();
        const std::uint64_t dataSize = (flags & kDataArea) ? f.vint() : 0;
        if (type == kEndHeader) {
            ended_ = true;
            return !f.bad();
        }
        if (type != kFileHeader)
            return !f.bad() && skip(dataSize);
        const std::uint64_t fileFlags = f.vint();
        f.vint(); // unpacked size
        f.vint(); // attributes
        if (fileFlags & kUnixTime)
            f.u32();
        // The CRC is left at 0 when absent; such files are skipped below, so the 0 is never
        // compared.
        const std::uint32_t crc = (fileFlags & kHasCrc) ? f.u32() : 0;
        // The compression field's bits 7 to 9 give the method; only method 0 has its data checked.
        const std::uint64_t method = (f.vint() >> 7) & 7;
        f.vint(); // host
        // A length then that many bytes of UTF-8 name; a length past the header's end marks it
        // bad.
        const QString name = QString::fromUtf8(f.take(f.vint()));
        if (f.bad())
            return false;
        // Folders, data of another method, and files without a CRC are skipped and not counted.
        if ((fileFlags & kFolder) || method != 0 || !(fileFlags & kHasCrc))
            return skip(dataSize);
        Crc32 sum;
        // Streams the data area through the 1 MiB buffer, so an archive member of any size uses
        // the same memory.
        for (std::uint64_t left = dataSize; left > 0;) {
            const qint64 n =
                file_.read(buffer_.data(), qint64(std::min<std::uint64_t>(left, buffer_.size())));
            if (n <= 0) {
                *why = QStringLiteral("%1: los datos están cortados").arg(name);
                return false;
            }
            sum.update(buffer_.data(), std::size_t(n));
            left -= std::uint64_t(n);
        }
        if (sum.value() != crc) {
            *why = QStringLiteral("%1: sus datos no dan el CRC guardado").arg(name);
            return false;
        }
        // Only files whose data was read and matched are counted.
        ++files;
        bytes += qint64(dataSize);
        return true;
    }

    // Refuses a data size reaching past the end of the file; otherwise seek moves to the next
    // header.
    bool skip(std::uint64_t size) {
        return size <= std::uint64_t(file_.size() - file_.pos()) &&
               file_.seek(file_.pos() + qint64(size));
    }

    QFile& file_;
    // 1 << 20 = 1,048,576 bytes, the largest read per call.
    std::vector<char> buffer_ = std::vector<char>(std::size_t(1) << 20);
    bool ended_ = false;
};

} // namespace

void setBeforeCheckForTests(std::function<void(const QString&)> hook) {
    beforeCheck = std::move(hook);
}

bool verify(const QString& archive, ScriptContext& context) {
    if (beforeCheck)
        beforeCheck(archive);
    // Set before the file is opened, so a check that fails still counts as having checked.
    context.verified = true;
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly))
        return reject(archive, file.errorString(), context);
    Reader reader(file);
    const QString why = reader.run();
    if (!why.isEmpty())
        return reject(archive, why, context);
    // The counts reach the context only when the whole archive read back.
    context.verifiedFiles += reader.files;
    context.verifiedBytes += reader.bytes;
    return true;
}

bool verifyWithRar(const QString& rar, const QString& archive, ScriptContext& context) {
    if (beforeCheck)
        beforeCheck(archive);
    context.verified = true;
    QProcess test;
    // Merged channels let readAll below collect both rar's output and its errors for the message.
    test.setProcessChannelMode(QProcess::MergedChannels);
    test.start(rar, {QStringLiteral("t"), QStringLiteral("-idq"), archive});
    if (!test.waitForStarted() || !test.waitForFinished(-1) ||
        test.exitStatus() != QProcess::NormalExit || test.exitCode() != 0)
        return reject(
            archive,
            QStringLiteral("rar t: %1").arg(QString::fromLocal8Bit(test.readAll()).trimmed()),
            context);
    // rar's output is not parsed for counts, so the archive counts as one file of its size on
    // disk.
    context.verifiedFiles += 1;
    context.verifiedBytes += QFile(archive).size();
    return true;
}

} // namespace RarReadBack
