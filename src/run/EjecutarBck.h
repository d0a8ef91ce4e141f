#pragma once

#include "catalogue/DefinitionFiles.h"
#include "run/RunProgress.h"

#include <QString>

// Runs a definition's generated script now with tarvex-cmd, reports the progress (status text
// and bar) while it works, then records the outcome in the run log; the caller shows the new
// run in its list. `Cual` is the definition name as typed, `Destino` its destination as
// stored. The log counts the files the run saved (savedFileCount).
//
// What tarvex-cmd printed is kept in Datos as the definition's transcript
// (DefinitionFiles::transcript), so the operator can see why a run failed; a script that did
// not succeed is logged as "Error al Procesar". Returns true when the script ran and
// succeeded. `output`, when given, gets that same transcript.
bool EjecutarBck(RunProgress& progress, const QString& Cual, const QString& Destino,
                 QByteArray* output = nullptr);

// The same run for a definition already found.
bool EjecutarBck(RunProgress& progress, const DefinitionFiles& files, const QString& Destino,
                 QByteArray* output = nullptr);
