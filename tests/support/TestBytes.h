#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Bytes no compression or line-end rule leaves alone, the same for the same seed.
QByteArray randomBytes(qint64 size, quint32 seed = 1);
// The file's bytes; empty when it cannot be read.
QByteArray readFile(const QString& path);
// Lines as the program writes its files: Windows-1252, each ending in CR LF.
QByteArray ansiLines(const QStringList& lines);
