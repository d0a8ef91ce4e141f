#pragma once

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
// A task script that runs but does not register the tasks (a time or day the scheduler
// refuses, a crontab it cannot write) is told to the operator at once with the reasons it
// printed; the run log then says "Error al Generar" and the reasons are kept
// (TaskRegistration) until a save registers the tasks.
void Copiar(const QString& Cual);
