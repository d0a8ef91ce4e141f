#pragma once

#include <QString>

// Removes a definition from the catalogue: its selection list, then its header file, each
// step under the Abort / Retry / Ignore box. Success shows nothing.
//
// Once the definition is no longer listed its scheduled tasks are removed too, so nothing goes
// on running that the operator can no longer see or stop; they stay when another listed
// definition has the same file stem, because the tasks are that definition's as well. The
// script, the run log and the auxiliary files stay where they are.
void EliminaDefinicion(const QString& nombre);
