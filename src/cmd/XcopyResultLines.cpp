// XCOPY's result lines and their reader.
#include "cmd/XcopyResultLines.h"

#include "cmd/ResultLine.h"

namespace {

// The same tail is appended by copied() and sought by readCopied(), so the reader looks for
// exactly the text the writer prints: 12 files give "12 archivo(s) copiado(s)".
const QString kCopiedTail = QStringLiteral(" archivo(s) copiado(s)");

} // namespace

QString XcopyResultLines::copied(qint64 files) {
    return QString::number(files) + kCopiedTail;
}

std::optional<qint64> XcopyResultLines::readCopied(QStringView line) {
    return ResultLine::countBefore(line, kCopiedTail);
}

QString XcopyResultLines::leftOut(const QString& entry, const QString& reason) {
    return ResultLine::skippedEntry(QStringLiteral("XCOPY"), entry, reason);
}
