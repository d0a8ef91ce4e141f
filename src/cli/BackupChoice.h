#pragma once

#include "backup/BackupHistory.h"

#include <QList>
#include <QString>

// What "--copias" and "--restaurar" share: reading a definition's history, naming a backup's
// place, and the usage of the two.
namespace BackupChoice {
void out(const QString& line);
void err(const QString& line);
// Prints the usage of both calls on standard error; returns 1.
int usage();
// False, with the reason on standard error, when the definition or its history cannot be read.
bool loadHistory(const QString& nombre, BackupSite* site, QList<Backup>* backups);
// Where a backup is, as the operator would look for it.
QString where(const BackupSite& site, const Backup& b);
} // namespace BackupChoice
