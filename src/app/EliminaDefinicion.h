#pragma once

#include <QString>

// Removes a definition from the catalogue: its selection list, then its header file, each
// step under the Abort / Retry / Ignore box. Success shows nothing.
//
// Once its header is gone its scheduled tasks are removed too, so nothing goes on running that
// the operator can no longer see or stop; they stay while another definition owns the same file
// stem (StemOwner), because the tasks are that definition's as well. The script, the run log
// and the auxiliary files stay where they are.
void EliminaDefinicion(const QString& nombre);
