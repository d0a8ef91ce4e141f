// RAR's result lines and their reader.
#include "cmd/RarResultLines.h"

#include "cmd/ResultLine.h"

namespace {

const QString kAddedMiddle = QStringLiteral(" archivo(s) añadido(s) a ");

} // namespace

QString RarResultLines::added(qint64 files, const QString& archive) {
    return QString::number(files) + kAddedMiddle + archive;
}

std::optional<qint64> RarResultLines::readAdded(QStringView line) {
    // The archive's name may be anything, even this very text: the count is what stands
    // before its first occurrence.
    const qsizetype middle = line.indexOf(kAddedMiddle);
    if (middle > 0)
        if (const std::optional<qint64> files = ResultLine::countBefore(line.left(middle), {}))
            return files;
    if (line.startsWith(u"Adding ") && line.endsWith(u" OK"))
        return 1;
    return std::nullopt;
}

QString RarResultLines::leftOut(const QString& entry, const QString& reason) {
    return ResultLine::skippedEntry(QStringLiteral("RAR"), entry, reason);
}
