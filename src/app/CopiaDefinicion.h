#pragma once

#include <QString>

// "Copiar Estruc.": asks for a new name and copies the definition's header (with its name line
// replaced), its selection list and the side files that the table SideFiles has the copy take
// (its FTP command file, its settings) under that name. Nothing else is created: the copy gets
// its script and its scheduled tasks when it is first saved. Files of an existing definition
// of that name are replaced without a question.
//
// A name that cannot become a file name, the source's own name (in any letter case), and a
// name whose file stem is already used by another definition are refused with a message, so
// that no two definitions ever share a script or a scheduled task. Returns true when the copy
// was made.
bool CopiaDefinicion(const QString& Cual);
