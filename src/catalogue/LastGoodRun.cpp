// The record of a definition's last good run, in its own small file.
#include "catalogue/LastGoodRun.h"

#include "catalogue/SideFiles.h"

#include <QStringList>

namespace {

const QLatin1String kDestino("DESTINO:");
const QLatin1String kMontaje("MONTAJE:");
const QLatin1String kDispositivo("DISPOSITIVO:");
const QLatin1String kArchivos("ARCHIVOS:");
const QLatin1String kOrigen("ORIGEN:");
const QLatin1String kOmitida("OMITIDA:");

} // namespace

// Exact, case-sensitive match on the entry text; the first pair wins if an entry appears twice.
qint64 LastGoodRun::filesOf(const QString& entry) const {
    for (const auto& source : sources)
        if (source.first == entry)
            return source.second;
    return -1;
}

QString LastGoodRun::path(const QString& nombre) {
    return SideFiles::lastGoodRun.path(nombre);
}

LastGoodRun LastGoodRun::read(const QString& nombre) {
    return parse(SideFiles::lastGoodRun.bytes(nombre));
}

LastGoodRun LastGoodRun::parse(const QByteArray& bytes) {
    LastGoodRun run;
    // Lines are split on LF and a trailing CR is dropped, so both CR LF and LF files read. Unknown
    // lines are skipped, a repeated key overwrites a single field, and the lists grow.
    for (QString line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const auto value = [&](QLatin1String key) { return line.mid(key.size()); };
        if (line.startsWith(kDestino)) {
            run.destino = value(kDestino);
        } else if (line.startsWith(kMontaje)) {
            run.mountPoint = value(kMontaje);
        } else if (line.startsWith(kDispositivo)) {
            run.device = value(kDispositivo);
        } else if (line.startsWith(kArchivos)) {
            // counted becomes true only when the value parses as a number; "abc" leaves counted
            // false and files 0.
            run.files = value(kArchivos).toLongLong(&run.counted);
        } else if (line.startsWith(kOrigen)) {
            const QString rest = value(kOrigen);
            // For "ORIGEN:12:/home/ana/Fotos\*.*" the rest is "12:/home/ana/Fotos\*.*", the colon
            // is at 2, the count is 12 and the entry is "/home/ana/Fotos\*.*". Only the first
            // colon splits, so the entry may hold colons. A line with no colon, or with one at
            // position 0, is dropped.
            const qsizetype colon = rest.indexOf(QLatin1Char(':'));
            bool ok = false;
            const qint64 count = rest.left(colon).toLongLong(&ok);
            if (colon > 0 && ok)
                run.sources.append({rest.mid(colon + 1), count});
        } else if (line.startsWith(kOmitida)) {
            run.skipped << value(kOmitida);
        }
    }
    return run;
}

bool LastGoodRun::write(const QString& nombre, QString* error) const {
    // The three location lines are always written, even when empty. The counts are written only
    // while counted, so a record whose counts were dropped has no ARCHIVOS or ORIGEN lines.
    QStringList lines{kDestino + destino, kMontaje + mountPoint, kDispositivo + device};
    if (counted) {
        lines << kArchivos + QString::number(files);
        for (const auto& source : sources)
            lines << kOrigen + QString::number(source.second) + QLatin1Char(':') + source.first;
    }
    for (const QString& entry : skipped)
        lines << kOmitida + entry;
    // Every line ends in CR LF, including the last.
    return SideFiles::lastGoodRun.save(
        nombre, (lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8(), error);
}

bool LastGoodRun::forgetCounts(const QString& nombre, QString* error) {
    LastGoodRun run = read(nombre);
    // With nothing known there is no record to rewrite, and writing one would create a file of
    // empty keys.
    if (!run.known())
        return true;
    run.counted = false;
    run.files = 0;
    run.sources.clear();
    return run.write(nombre, error);
}

bool LastGoodRun::copy(const QString& from, const QString& to, QString* error) {
    const LastGoodRun run = read(from);
    // A source without a record removes the copy's own, so the copy does not keep a stale file
    // system or stale counts.
    if (!run.known())
        return SideFiles::lastGoodRun.remove(to, error);
    return run.write(to, error);
}
