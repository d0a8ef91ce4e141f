// The record of the backups a definition's runs wrote, in its own small file.
#include "catalogue/BackupRecord.h"

#include "catalogue/SideFiles.h"

namespace {

const QLatin1String kDesde("DESDE:");

QString stamp(const QDateTime& at) {
    return at.toString(Qt::ISODate);
}

QDateTime fromStamp(const QString& text) {
    return QDateTime::fromString(text, Qt::ISODate);
}

} // namespace

const BackupRecord::Made* BackupRecord::find(const QString& name) const {
    for (const Made& m : made)
        if (m.name.compare(name, Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

BackupRecord BackupRecord::read(const QString& nombre) {
    return parse(SideFiles::backupRecord.lines(nombre));
}

BackupRecord BackupRecord::parse(const QStringList& lines) {
    BackupRecord record;
    for (const QString& line : lines) {
        if (line.startsWith(kDesde)) {
            record.since = fromStamp(line.mid(kDesde.size()).trimmed());
            continue;
        }
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        const QDateTime run = fromStamp(line.left(space));
        const QString name = line.mid(space + 1);
        // A damaged line is no note: what it named is not taken for this definition's.
        if (space <= 0 || !run.isValid() || name.isEmpty())
            continue;
        record.made.append({name, run});
    }
    // A record whose first line was lost starts no later than its first note.
    for (const Made& m : std::as_const(record.made))
        if (!record.since.isValid() || m.run < record.since)
            record.since = m.run;
    return record;
}

QStringList BackupRecord::lines() const {
    QStringList out;
    if (since.isValid())
        out << kDesde + stamp(since);
    for (const Made& m : made)
        out << stamp(m.run) + QLatin1Char(' ') + m.name;
    return out;
}

bool BackupRecord::note(const QString& nombre, const QString& name, const QDateTime& run,
                        QString* error) {
    BackupRecord record = read(nombre);
    if (!record.since.isValid() || run < record.since)
        record.since = run;
    record.made.removeIf(
        [&](const Made& m) { return m.name.compare(name, Qt::CaseInsensitive) == 0; });
    record.made.append({name, run});
    return SideFiles::backupRecord.writeLines(nombre, record.lines(), error);
}

bool BackupRecord::forget(const QString& nombre, const QStringList& names, QString* error) {
    BackupRecord record = read(nombre);
    const qsizetype before = record.made.size();
    record.made.removeIf(
        [&](const Made& m) { return names.contains(m.name, Qt::CaseInsensitive); });
    if (record.made.size() == before)
        return true;
    return SideFiles::backupRecord.writeLines(nombre, record.lines(), error);
}
