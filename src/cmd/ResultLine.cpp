// The shapes of the lines a run reads back from what its commands printed.
#include "cmd/ResultLine.h"

namespace {

const QString kSkippedOpening = QStringLiteral("aviso: se omite \"");
const QString kSkippedClosing = QStringLiteral("\": ");

} // namespace

// Takes the ASCII digits at the start of line; the remainder must equal tail exactly. For example,
// "12 ok" with tail " ok" gives 12, while "ok" or "12 ok!" give none. toLongLong fails on a number
// too large for qint64, which also gives none.
std::optional<qint64> ResultLine::countBefore(QStringView line, QStringView tail) {
    qsizetype digits = 0;
    while (digits < line.size() && line[digits] >= u'0' && line[digits] <= u'9')
        ++digits;
    if (digits == 0 || line.mid(digits) != tail)
        return std::nullopt;
    bool ok = false;
    const qint64 count = line.left(digits).toLongLong(&ok);
    return ok ? std::optional<qint64>(count) : std::nullopt;
}

QString ResultLine::skippedEntry(const QString& command, const QString& entry,
                                 const QString& reason) {
    return command + QStringLiteral(": ") + kSkippedOpening + entry + kSkippedClosing + reason;
}

std::optional<QString> ResultLine::readSkippedEntry(QStringView line) {
    const qsizetype start = line.indexOf(kSkippedOpening);
    // The last closing separator is used, so an entry holding "": " still reads back whole.
    const qsizetype end = line.lastIndexOf(kSkippedClosing);
    const qsizetype from = start + kSkippedOpening.size();
    // from is only used once start is known to be non-negative. end <= from also refuses an empty
    // entry.
    if (start < 0 || end <= from)
        return std::nullopt;
    return line.mid(from, end - from).toString();
}
