#pragma once

#include <QString>

// How many of its backups a definition keeps: a small file of its own beside the header
// (DefinitionFiles::retention(), one plain line with the number), so that every reader of the
// header still reads exactly the fields it knows. No file, or no number: keep them all.
namespace RetentionSetting {
QString path(const QString& nombre);
// 0 for "keep all".
int read(const QString& nombre);
// 0 removes the file. False, with the reason in `error`, when it cannot be written.
bool write(const QString& nombre, int keep, QString* error = nullptr);
} // namespace RetentionSetting
