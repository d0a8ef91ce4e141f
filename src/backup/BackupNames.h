#pragma once

#include <QDate>
#include <QString>

// The names a definition gives its backups, written by the script generator and recognised
// by the history: one rule for both, so only what the definition made is taken for its own.
namespace BackupNames {
// "STEM_BCK_ddMMyyyy": the dated folder of a dated copy and the automatic archive name
// (without ".RAR").
QString dated(const QString& stem, const QString& fecha);
// The date of a name built by dated() for this stem (with or without ".RAR" as asked),
// compared without regard to case; an invalid date for any other name.
QDate datedDate(const QString& stem, const QString& name, bool archive);
// Whether `text` holds a dated name of this stem (a generated script's line), letter case
// ignored.
bool mentionsDated(const QString& stem, const QString& text);
// Whether `name` is a dated name some definition could make ("STEM_BCK_ddMMyyyy", a real
// date, any stem), letter case ignored.
bool canBeDated(const QString& name);
// The archive name of a named RAR copy, without ".RAR": the given name, or STEM_BCK.
QString given(const QString& stem, const QString& zipName);
// A relative destination is where the script looks for it: the script runs in Datos.
QString localFolder(const QString& destino);
} // namespace BackupNames
