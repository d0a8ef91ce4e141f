// Reads the kernel's table of mounts and the system's table of mount points.
#include "platform/MountTable.h"

#include <QFile>

namespace {

// Both tables write a blank, a tab, a line break and a backslash in a path as octal escapes.
QString unescape(const QByteArray& field) {
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
            field[i + 1] <= '3') {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += char(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QFile::decodeName(out);
}

QString clean(QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QList<QByteArray> fieldsOf(const QByteArray& line) {
    QList<QByteArray> fields;
    for (const QByteArray& f : line.simplified().split(' '))
        if (!f.isEmpty())
            fields << f;
    return fields;
}

} // namespace

MountTable MountTable::current(const QString& mountInfo) {
    MountTable table;
    QFile file(mountInfo);
    if (!file.open(QIODevice::ReadOnly))
        return table;
    // "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw,errors=continue": the
    // fifth field is the mount point; after the lone "-" come the type and the source.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> f = fieldsOf(line);
        const qsizetype dash = f.indexOf("-");
        if (f.size() < 5 || dash < 6 || dash + 2 >= f.size())
            continue;
        table.mounts_.append(
            {clean(unescape(f[4])), QString::fromUtf8(f[dash + 1]), unescape(f[dash + 2])});
    }
    return table;
}

MountTable::Mount MountTable::holding(const QString& path) const {
    Mount best;
    for (const Mount& m : mounts_)
        if (within(path, m.point) && m.point.size() >= best.point.size())
            best = m;
    return best;
}

QStringList MountTable::fstabPoints(const QString& fstab) {
    QStringList points;
    QFile file(fstab);
    if (!file.open(QIODevice::ReadOnly))
        return points;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> f = fieldsOf(line);
        if (f.size() < 2 || f[0].startsWith('#'))
            continue;
        const QString point = clean(unescape(f[1]));
        if (point.startsWith(QLatin1Char('/')) && point != QLatin1String("/"))
            points << point;
    }
    return points;
}

bool MountTable::within(const QString& path, const QString& folder) {
    if (folder == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == folder || (path.startsWith(folder) && path.size() > folder.size() &&
                              path[folder.size()] == QLatin1Char('/'));
}
