// ftp.exe's result lines and their reader.
#include "cmd/FtpResultLines.h"

#include "cmd/ResultLine.h"

namespace {

const QString kPrefix = QStringLiteral("ftp: ");
const QString kSentTail = QStringLiteral(" bytes enviados.");

} // namespace

QString FtpResultLines::sent(qint64 bytes) {
    return kPrefix + QString::number(bytes) + kSentTail;
}

std::optional<qint64> FtpResultLines::readSent(QStringView line) {
    if (!line.startsWith(kPrefix))
        return std::nullopt;
    return ResultLine::countBefore(line.mid(kPrefix.size()), kSentTail);
}

QString FtpResultLines::sentByMput(const QString& given, qint64 files, qint64 bytes) {
    // One multi-argument arg(): a "%2" in the folder's name stays as it is.
    return kPrefix + QStringLiteral("mput %1: %2 archivos, %3 bytes enviados.")
                         .arg(given, QString::number(files), QString::number(bytes));
}
