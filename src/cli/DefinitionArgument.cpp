// The definition named on tarvex-cmd's command line.
#include "cli/DefinitionArgument.h"

#include "catalogue/DefinitionFiles.h"
#include "cmd/CommandInterpreter.h"
#include "util/ExisteArchivo.h"

#include <cstdio>

namespace DefinitionArgument {

bool exists(const QString& nombre) {
    // A name that could not be a file name in Datos (empty, a separator) names no
    // definition, and no file outside Datos is taken for its header.
    if (nombre.trimmed().isEmpty() || nombre.contains(QLatin1Char('/')) ||
        nombre.contains(QLatin1Char('\\')))
        return false;
    return ExisteArchivo(DefinitionFiles(nombre).header());
}

int check(const QString& nombre) {
    if (exists(nombre))
        return 0;
    std::fputs(QStringLiteral("tarvex-cmd: no hay ninguna definición llamada \"%1\"; no se ha "
                              "hecho nada.\n")
                   .arg(nombre)
                   .toLocal8Bit()
                   .constData(),
               stderr);
    return CommandInterpreter::kWrongUsage;
}

} // namespace DefinitionArgument
