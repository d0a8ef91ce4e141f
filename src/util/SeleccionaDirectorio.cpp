/*
 * Asks the current operator for a folder and returns it only when it exists, without trailing
 * separators.
 */
#include "util/SeleccionaDirectorio.h"

#include "util/Operator.h"

#include <QFileInfo>

QString SeleccionaDirectorio(QWidget*) {
    QString chosen = Operator::current().chooseFolder(QStringLiteral("Seleccionar Directorio"));
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir())
        return {};
    // The loop stops at one character, so "/" stays.
    while (chosen.size() > 1 &&
           (chosen.endsWith(QLatin1Char('/')) || chosen.endsWith(QLatin1Char('\\'))))
        chosen.chop(1);
    return chosen;
}
