/*
 * Builds and inspects test data: seeded random bytes, whole-file reads and writes, a per-file hash
 * map of a folder tree that two trees can be compared by, and Windows-1252 lines ending in CR LF.
 */
#include "support/TestBytes.h"

#include "util/Ansi.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>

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

void writeFile(const QString& path, const QByteArray& bytes, const QDateTime& modified) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
    // Flushed before the time is set, so buffered bytes written at close cannot move the
    // modification time.
    f.flush();
    if (modified.isValid())
        QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

QMap<QString, QString> folderSnapshot(const QString& root, bool withTimes) {
    QMap<QString, QString> out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            // Folders get a trailing "/" so that a folder and a file of the same name are distinct
            // keys.
            out.insert(rel + QLatin1Char('/'), QString());
            continue;
        }
        QString value = QString::fromLatin1(
            QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256).toHex());
        if (withTimes)
            value += QLatin1Char('@') + it.fileInfo().lastModified().toString(Qt::ISODate);
        out.insert(rel, value);
    }
    return out;
}

QByteArray ansiLines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += Ansi::encode(line) + "\r\n";
    return bytes;
}
