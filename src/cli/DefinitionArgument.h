#pragma once

#include <QString>

// The definition a verb is called with ("--ejecutar NOMBRE", "--copias NOMBRE", "--restaurar
// NOMBRE"): every such verb asks here first, so that a name no definition has is one wrong
// call for all of them, ended before anything runs, with the name on standard error and the
// exit status of a wrong call (CommandInterpreter::kWrongUsage), as the help tells.
namespace DefinitionArgument {

// Whether a definition of that name exists (its header, found without regard to case).
bool exists(const QString& nombre);

// 0 when the definition exists; otherwise says so on standard error and returns the status
// the verb ends with.
int check(const QString& nombre);

} // namespace DefinitionArgument
