/*
 * Hands the line to LineFile::writeLine with NoAgrega inverted as the append flag, then processes
 * pending events.
 */
#include "script/CrearArchivo.h"

#include "util/LineFile.h"

#include <QCoreApplication>

void CrearArchivo(const QString& Ruta, const QString& Dato, bool NoAgrega) {
    LineFile::writeLine(Ruta, Dato, !NoAgrega);
    QCoreApplication::processEvents();
}
