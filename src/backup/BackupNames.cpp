// The naming rules of a definition's backups, shared by the generator and the history.
#include "backup/BackupNames.h"

#include "util/PathResolver.h"
#include "util/ProgramFolder.h"

#include <QFileInfo>

namespace {

const QLatin1String kMark("_BCK_");
const QLatin1String kArchive(".RAR");

} // namespace

namespace BackupNames {

QString dated(const QString& stem, const QString& fecha) {
    return stem + kMark + fecha;
}

QDate datedDate(const QString& stem, const QString& name, bool archive) {
    QString rest = name;
    if (archive) {
        if (!rest.endsWith(kArchive, Qt::CaseInsensitive))
            return {};
        rest.chop(kArchive.size());
    }
    const QString head = stem + kMark;
    if (!rest.startsWith(head, Qt::CaseInsensitive) || rest.size() != head.size() + 8)
        return {};
    const QString digits = rest.mid(head.size());
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    return QDate::fromString(digits, QStringLiteral("ddMMyyyy"));
}

QString given(const QString& stem, const QString& zipName) {
    QString name = zipName.isEmpty() ? stem + QStringLiteral("_BCK") : zipName;
    return name.replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString localFolder(const QString& destino) {
    const QString slashed = PathResolver::native(destino);
    if (QFileInfo(slashed).isAbsolute())
        return slashed;
    return PathResolver::native(ProgramFolder::datos()) + slashed;
}

} // namespace BackupNames
