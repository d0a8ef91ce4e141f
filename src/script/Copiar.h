#pragma once

#include <QDateTime>
#include <QString>

// Compiles a saved definition into its command script in Datos, writes the FTP command file
// and the RAR source list beside it, then writes the task script and runs it with tarvex-cmd
// to rebuild the definition's scheduled tasks, waiting for it (DefinitionFiles names them all).
// `Cual` is the definition name as typed. The header and the selection list are each read
// once; each file is built in memory and replaces the old one in one piece.
//
// A step that fails asks the operator through the Abort / Retry / Ignore box ("Aviso al
// operador"): Retry repeats the step, Ignore goes on with the next one, Abort leaves the files
// not yet written as they were.
//
// The dated folder or automatic archive the new script writes is noted in the definition's
// BackupRecord.
//
// A task script that runs but does not register the tasks (a time or day the scheduler
// refuses, a crontab it cannot write) is told to the operator at once with the reasons it
// printed; the run log then says "Error al Generar" and the reasons are kept
// (TaskRegistration) until a save registers the tasks.
void Copiar(const QString& Cual);

// A run's own script. The dated folder and the automatic archive carry the date of the run
// that makes them: a script that names one (in itself or in its FTP command file) is written
// afresh just before each run, with its FTP command file and source list, exactly as a save
// writes them (each file replaced in one piece, the script in its documented form with a
// literal date), but nobody is asked and the scheduled tasks are left as they are. The dated
// folder or automatic archive it names is noted in the definition's BackupRecord. A script
// that names none (a plain copy, a named archive, a script written by hand) does not change
// with the day and is run as it lies.
struct RunScript {
    // Why the run must not start its script: the header cannot be read (whatever the script,
    // it may be another day's or another definition's), or a file cannot be written; the text
    // names the file. Empty when the script may run.
    QString problem;
    QString backup; // the dated folder or automatic archive written afresh (".RAR" included)
    QDateTime at;   // the run's date and time, which the names carry
};
RunScript prepareRunScript(const QString& Cual);
