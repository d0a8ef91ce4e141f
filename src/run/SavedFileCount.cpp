// Counts the files a run saved from the lines its commands printed.
#include "run/SavedFileCount.h"

#include <QList>

namespace {

// The number at the start of `line` when the rest of the line is exactly `tail`.
bool leadingCount(const QByteArray& line, const QByteArray& tail, qint64* count) {
    qsizetype digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
        ++digits;
    if (digits == 0 || line.mid(digits) != tail)
        return false;
    bool ok = false;
    *count = line.left(digits).toLongLong(&ok);
    return ok;
}

} // namespace

int savedFileCount(const QByteArray& transcript) {
    qint64 archived = 0;
    qint64 copied = 0;
    bool madeArchive = false;
    for (QByteArray line : transcript.split('\n')) {
        line = line.trimmed();
        qint64 n = 0;
        const qsizetype added = line.indexOf(" archivo(s) añadido(s) a ");
        if (added > 0 && leadingCount(line.left(added), QByteArray(), &n)) {
            archived += n;
            madeArchive = true;
        } else if (line.startsWith("Adding ") && line.endsWith(" OK")) {
            ++archived;
            madeArchive = true;
        } else if (leadingCount(line, " archivo(s) copiado(s)", &n)) {
            copied += n;
        } else if (line.startsWith("ftp: ") && leadingCount(line.mid(5), " bytes enviados.", &n)) {
            ++copied; // one file put; an mput's total names its folder and is not counted
        }
    }
    const qint64 count = madeArchive ? archived : copied;
    return int(std::min<qint64>(count, std::numeric_limits<int>::max()));
}
