#include "support/TestBytes.h"

#include "util/Ansi.h"

#include <QFile>
#include <QRandomGenerator>

QByteArray randomBytes(qint64 size, quint32 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(gen.bounded(256));
    return bytes;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray ansiLines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += Ansi::encode(line) + "\r\n";
    return bytes;
}
