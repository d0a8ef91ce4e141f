// The naming rules of a definition's backups, shared by the generator and the history.
#include "backup/BackupNames.h"

#include "util/PathResolver.h"
#include "util/ProgramFolder.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// The mark between the stem and the eight date digits.
const QLatin1String kMark("_BCK_");
const QLatin1String kArchive(".RAR");

} // namespace

namespace BackupNames {

QString dated(const QString& stem, const QString& fecha) {
    return stem + kMark + fecha;
}

// For example, stem ABC with name abc_bck_05032024.rar and `archive` true: the suffix is chopped,
// ABC_BCK_ matches without regard to case, and the eight digits parse as 5 March 2024. The name
// abc_bck_31022024 has eight digits but no real date, so it gives an invalid date.
QDate datedDate(const QString& stem, const QString& name, bool archive) {
    QString rest = name;
    if (archive) {
        if (!rest.endsWith(kArchive, Qt::CaseInsensitive))
            return {};
        rest.chop(kArchive.size());
    }
    const QString head = stem + kMark;
    // The length check requires exactly eight characters after the mark, so a ninth digit or a
    // trailing word rejects the name.
    if (!rest.startsWith(head, Qt::CaseInsensitive) || rest.size() != head.size() + 8)
        return {};
    const QString digits = rest.mid(head.size());
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    return QDate::fromString(digits, QStringLiteral("ddMMyyyy"));
}

bool mentionsDated(const QString& stem, const QString& text) {
    const QString head = stem + kMark;
    // The search restarts one character past each hit, so a hit followed by fewer than eight
    // digits does not hide a later one. Text may continue after the digits.
    for (qsizetype at = text.indexOf(head, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(head, at + 1, Qt::CaseInsensitive)) {
        // Near the end of the text, mid() returns fewer than 8 characters, and the size check
        // rejects them.
        const QStringView digits = QStringView(text).mid(at + head.size(), 8);
        if (digits.size() == 8 && std::all_of(digits.begin(), digits.end(), [](QChar c) {
                return c >= QLatin1Char('0') && c <= QLatin1Char('9');
            }))
            return true;
    }
    return false;
}

bool canBeDated(const QString& name) {
    // The last _BCK_ ends the stem, so a stem that itself contains _BCK_ still parses. mark > 0
    // requires a non-empty stem.
    const qsizetype mark = name.lastIndexOf(kMark, -1, Qt::CaseInsensitive);
    return mark > 0 && datedDate(name.left(mark), name, false).isValid();
}

QString given(const QString& stem, const QString& zipName) {
    // Spaces become underscores in both the given name and the STEM_BCK default.
    QString name = zipName.isEmpty() ? stem + QStringLiteral("_BCK") : zipName;
    return name.replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString localFolder(const QString& destino) {
    const QString slashed = PathResolver::native(destino);
    // An absolute destination is used as it is; a relative one is placed under Datos.
    if (QFileInfo(slashed).isAbsolute())
        return slashed;
    return PathResolver::native(ProgramFolder::datos()) + slashed;
}

} // namespace BackupNames
