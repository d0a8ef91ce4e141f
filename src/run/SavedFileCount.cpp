// Counts the files a run saved from the lines its commands printed.
#include "run/SavedFileCount.h"

#include "cmd/FtpResultLines.h"
#include "cmd/RarResultLines.h"
#include "cmd/XcopyResultLines.h"

#include <QList>
#include <QString>

int savedFileCount(const QByteArray& transcript) {
    qint64 archived = 0;
    qint64 copied = 0;
    bool madeArchive = false;
    for (const QByteArray& printed : transcript.split('\n')) {
        const QString line = QString::fromLocal8Bit(printed.trimmed());
        if (const std::optional<qint64> n = RarResultLines::readAdded(line)) {
            archived += *n;
            madeArchive = true;
        } else if (const std::optional<qint64> n = XcopyResultLines::readCopied(line)) {
            copied += *n;
        } else if (FtpResultLines::readSent(line)) {
            ++copied; // one file put; an mput's total names its folder and is not counted
        }
    }
    const qint64 count = madeArchive ? archived : copied;
    return int(std::min<qint64>(count, std::numeric_limits<int>::max()));
}
