#pragma once

#include <QString>

// Records the outcome of a run in the definition's run log (DefinitionFiles::runLog), four
// plain lines:
//   DATE TIME | STATUS
//   ULTIMAEJECUCION:DATE TIME
//   ESTADO:STATUS
//   PROXIMO:NEXT
// The log is replaced as a whole, so a log that cannot be written leaves the previous one
// intact. Never reports a failure: the log is a record, not part of the run.
void GrabaLog(const QString& nombre, const QString& dato, const QString& proximo);
