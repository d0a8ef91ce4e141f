// Asking a server whether a file it received is the one sent.
#include "ftp/FtpUploadCheck.h"

#include "ftp/cFTP.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <zlib.h>

namespace {

using Reply = FtpTransport::Reply;

const Reply* replyWith(const QList<Reply>& replies, int code) {
    for (const Reply& r : replies)
        if (r.code == code)
            return &r;
    return nullptr;
}

QStringList featuresIn(const QList<Reply>& replies) {
    QStringList names;
    if (const Reply* feat = replyWith(replies, 211))
        for (const QString& line : feat->text.split(QStringLiteral("\r\n")))
            names << line.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    return names;
}

// The first word of a reply's text after its code: "213 1234" gives "1234".
QStringList wordsOf(const Reply& reply) {
    QString text = reply.text.section(QStringLiteral("\r\n"), -1).trimmed();
    if (text.size() > 3 && text.left(3).toInt() == reply.code)
        text = text.mid(4);
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The local file's checksum in the server's algorithm, lower-case hex; empty when we do not
// know the algorithm or cannot read the file.
QByteArray localChecksum(const QString& local, const QString& algorithm) {
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString name = algorithm.toUpper();
    if (name == QLatin1String("CRC32")) {
        uLong crc = crc32(0L, Z_NULL, 0);
        while (!file.atEnd()) {
            const QByteArray block = file.read(1 << 20);
            crc = crc32(crc, reinterpret_cast<const Bytef*>(block.constData()), uInt(block.size()));
        }
        return QByteArray::number(qulonglong(crc), 16).rightJustified(8, '0');
    }
    QCryptographicHash::Algorithm method;
    if (name == QLatin1String("SHA-256"))
        method = QCryptographicHash::Sha256;
    else if (name == QLatin1String("SHA-512"))
        method = QCryptographicHash::Sha512;
    else if (name == QLatin1String("SHA-1"))
        method = QCryptographicHash::Sha1;
    else if (name == QLatin1String("MD5"))
        method = QCryptographicHash::Md5;
    else
        return {};
    QCryptographicHash hash(method);
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex();
}

// The server's checksum of the file and its algorithm, by the first command it offers:
// "213 SHA-256 0-1234 9f86d0... nombre" (HASH), "250 1A2B3C4D" (XCRC), "250 9e10..." (XMD5).
bool serverChecksum(cFTP& ftp, const QString& remote, const QStringList& features,
                    QString* algorithm, QByteArray* sum) {
    const struct {
        const char* feature;
        const char* algorithm; // nullptr: the reply names it
        int code;
    } kinds[] = {{"HASH", nullptr, 213}, {"XCRC", "CRC32", 250}, {"XMD5", "MD5", 250}};
    for (const auto& kind : kinds) {
        if (!features.contains(QLatin1String(kind.feature)))
            continue;
        QList<Reply> replies;
        ftp.QueryFTPFile(remote, {'*' + QByteArray(kind.feature) + " %1"}, &replies);
        const Reply* reply = replyWith(replies, kind.code);
        const QStringList words = reply ? wordsOf(*reply) : QStringList();
        const qsizetype at = kind.algorithm ? 0 : 2;
        if (words.size() <= at)
            continue;
        *algorithm = kind.algorithm ? QLatin1String(kind.algorithm) : words.first();
        *sum = words.at(at).toLatin1().toLower();
        return true;
    }
    return false;
}

} // namespace

FtpUploadCheck FtpUploadCheck::of(cFTP& ftp, const QString& local, const QString& remote) {
    FtpUploadCheck check;
    check.size = QFileInfo(local).size();
    QList<Reply> replies;
    // SFTP has no FTP commands to send: the size comes from the folder's listing, and there
    // is no checksum to ask for. SIZE counts the bytes of a binary transfer only.
    if (!ftp.IsSftp() && !ftp.QueryFTPFile(remote,
                                           {QByteArrayLiteral("*FEAT"), QByteArrayLiteral("TYPE I"),
                                            QByteArrayLiteral("*SIZE %1")},
                                           &replies)) {
        check.problem = QStringLiteral("no se pudo preguntar al servidor por el archivo: %1")
                            .arg(ftp.GetLastErrorMessage());
        return check;
    }
    const QStringList features = featuresIn(replies);
    const Reply* sizeReply = replyWith(replies, 213);
    bool known = false;
    qint64 there = sizeReply ? wordsOf(*sizeReply).value(0).toLongLong(&known) : -1;
    if (!known)
        there = ftp.GetFTPFileSize(remote);
    if (there < 0) {
        check.problem = QStringLiteral("el servidor no dice qué tamaño tiene lo recibido");
        return check;
    }
    if (there != check.size) {
        check.problem = QStringLiteral("el servidor dice que recibió %1 bytes, y se enviaron %2")
                            .arg(there)
                            .arg(check.size);
        return check;
    }
    check.how = QStringLiteral("tamaño");
    QString algorithm;
    QByteArray sum;
    if (!ftp.IsSftp() && serverChecksum(ftp, remote, features, &algorithm, &sum)) {
        const QByteArray mine = localChecksum(local, algorithm);
        if (!mine.isEmpty() && mine != sum) {
            check.problem =
                QStringLiteral("la suma %1 del servidor (%2) no es la del archivo "
                               "enviado (%3)")
                    .arg(algorithm, QString::fromLatin1(sum), QString::fromLatin1(mine));
            return check;
        }
        if (!mine.isEmpty())
            check.how += QStringLiteral(" y ") + algorithm.toUpper();
    }
    check.ok = true;
    return check;
}
