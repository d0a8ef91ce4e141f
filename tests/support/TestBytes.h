#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

// Bytes no compression or line-end rule leaves alone, the same for the same seed.
QByteArray randomBytes(qint64 size, quint32 seed = 1);
// The file's bytes; empty when it cannot be read.
QByteArray readFile(const QString& path);
// Writes the file, its folders first, and gives it `modified` as its time when that is valid;
// fails the running test when it cannot.
void writeFile(const QString& path, const QByteArray& bytes, const QDateTime& modified = {});
// Every entry under `root`, by its path relative to it: a file maps to the SHA-256 of its
// bytes (with `withTimes`, then "@" and its modification time); a folder ends in "/" and maps
// to nothing.
QMap<QString, QString> folderSnapshot(const QString& root, bool withTimes = false);
// Lines as the program writes its files: Windows-1252, each ending in CR LF.
QByteArray ansiLines(const QStringList& lines);
