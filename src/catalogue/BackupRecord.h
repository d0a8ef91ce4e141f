#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// Which backups a definition's own runs wrote, and when: the dated folders and automatic
// archives are named by a rule that another definition's chosen name, or a person, can meet,
// and a name's date says nothing of the clock that wrote it. Keeping the last N backups goes by
// this record (Retention), so it never takes another's backup for one of its own, and orders
// its own by the runs that made them.
//
// Its side file SideFiles::backupRecord, plain lines (Windows-1252, CR LF):
//   DESDE:2024-03-01T10:00:00             when the first note was taken
//   2024-03-01T10:00:00 Rota_BCK_01032024 a run (local date and time) and the name it wrote
// A name written again (two runs on one day) keeps one line, with the later run. The record
// belongs to its definition: "Copiar Estruc." does not copy it, deleting the definition
// removes it.
struct BackupRecord {
    struct Made {
        QString name; // as it lies at the destination (".RAR" included for an archive)
        QDateTime run;
    };
    QDateTime since; // invalid while nothing was noted
    QList<Made> made;

    // The note of a name, compared without regard to case as file names are; nullptr when the
    // definition's runs never wrote it.
    const Made* find(const QString& name) const;

    // An empty record when there is none or it cannot be read.
    static BackupRecord read(const QString& nombre);
    static BackupRecord parse(const QStringList& lines);
    QStringList lines() const;

    // Notes that a run at `run` writes `name`. False, with the reason in `error`, when the
    // record cannot be written.
    static bool note(const QString& nombre, const QString& name, const QDateTime& run,
                     QString* error = nullptr);
    // Drops the notes of backups that are gone.
    static bool forget(const QString& nombre, const QStringList& names, QString* error = nullptr);
};
