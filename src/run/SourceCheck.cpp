// Refuses a run whose sources vanished or emptied since the last good run.
#include "run/SourceCheck.h"

#include "cmd/CommandSupport.h"
#include "util/PathResolver.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>

namespace SourceCheck {

namespace {

// Every refusal ends with kUntouched; kAccept is added only when no entry is missing, since saving
// again forgets the counts and so accepts an emptied or smaller selection, but cannot bring back
// an entry that does not exist.
const QLatin1String kUntouched(" La copia anterior no se ha tocado.");
const QLatin1String kAccept(" Si la selección es la que desea, guarde de nuevo la definición y "
                            "vuelva a ejecutarla.");

} // namespace

qint64 filesOf(const SelectionList::Entry& entry) {
    const QString path = PathResolver::native(entry.path);
    QString folder = path;
    QString pattern = QStringLiteral("*");
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (!entry.isFile && CommandSupport::hasWildcard(path.mid(slash + 1))) {
        folder = path.left(slash + 1);
        pattern = path.mid(slash + 1);
    }
    const QFileInfo info(PathResolver::resolve(folder));
    // A path that is a file counts as one; a path that is neither a file nor a folder, such as an
    // unmounted share, gives -1.
    if (info.isFile())
        return 1;
    if (!info.isDir())
        return -1;
    // Both spellings that match every name skip the per-name match, so every file below the folder
    // is counted.
    const bool all = pattern == QLatin1String("*") || pattern == QLatin1String("*.*");
    qint64 count = 0;
    QDirIterator it(info.filePath(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (all || CommandSupport::matchesWildcard(it.fileName(), pattern))
            ++count;
    }
    return count;
}

Result check(const QList<SelectionList::Entry>& selection, const LastGoodRun& last) {
    Result result;
    QStringList missing;
    QStringList emptied;
    QStringList shrunk;
    for (const SelectionList::Entry& entry : selection) {
        const qint64 now = filesOf(entry);
        // With no recorded counts, before is -1: neither the emptied test (before > 0) nor the
        // shrunk test (before > now, with now at least 0) can hold.
        const qint64 before = last.counted ? last.filesOf(entry.path) : -1;
        const QString shown = QDir::toNativeSeparators(entry.path);
        if (now < 0) {
            missing << shown;
            continue;
        }
        result.sources.append({entry.path, now});
        result.files += now;
        if (now == 0 && before > 0)
            emptied << QStringLiteral("%1 (tenía %2)").arg(shown).arg(before);
        else if (before > now)
            shrunk << QStringLiteral("%1: %2 de %3").arg(shown).arg(now).arg(before);
    }
    QStringList reasons;
    if (!missing.isEmpty())
        reasons << QStringLiteral("No existe lo seleccionado (¿una carpeta renombrada, o un disco "
                                  "o una carpeta de red sin montar?): %1.")
                       .arg(missing.join(QLatin1String(", ")));
    if (!emptied.isEmpty())
        reasons << QStringLiteral("Las carpetas seleccionadas no tienen ningún archivo, y en la "
                                  "última copia correcta sí los tenían: %1.")
                       .arg(emptied.join(QLatin1String(", ")));
    // The tenth rule is applied only when nothing is missing or emptied: with 50 files now against
    // 600 last time, 50 × 10 = 500 < 600, so the run is refused; 60 files (600, not less) would
    // pass.
    if (reasons.isEmpty() && last.counted && result.files * 10 < last.files)
        reasons << QStringLiteral("La selección tiene %1 archivo(s), menos del 10 % de los %2 de "
                                  "la última copia correcta (%3).")
                       .arg(result.files)
                       .arg(last.files)
                       .arg(shrunk.isEmpty() ? QStringLiteral("faltan entradas seleccionadas")
                                             : shrunk.join(QLatin1String("; ")));
    if (!reasons.isEmpty())
        result.refusal = reasons.join(QLatin1Char(' ')) + kUntouched +
                         (missing.isEmpty() ? QString(kAccept) : QString());
    return result;
}

} // namespace SourceCheck
