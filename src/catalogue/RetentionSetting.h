#pragma once

#include <QString>

// How many of its backups a definition keeps: its side file SideFiles::retention, one plain
// line with the number. No file, or no number: keep them all.
namespace RetentionSetting {
QString path(const QString& nombre);
// 0 for "keep all".
int read(const QString& nombre);
// 0 removes the file. False, with the reason in `error`, when it cannot be written or removed.
bool write(const QString& nombre, int keep, QString* error = nullptr);
// The copy keeps as many as its source.
bool copy(const QString& from, const QString& to, QString* error = nullptr);
} // namespace RetentionSetting
