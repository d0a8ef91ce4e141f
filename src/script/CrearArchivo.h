#pragma once

#include <QString>

// Writes one line (Windows-1252, CR LF) to a generated file: `NoAgrega` starts the file afresh,
// otherwise the line is appended. A line that cannot be written is lost without a word, as the
// generator expects; window events run before it returns.
void CrearArchivo(const QString& Ruta, const QString& Dato, bool NoAgrega);
