#pragma once

#include <QString>

// The files of a definition in Datos. The name is kept exactly as typed, spaces included;
// the files are found without regard to case.
namespace CataloguePaths {
QString header(const QString& nombre);    // NAME_CAB.txt
QString selection(const QString& nombre); // NAME_DET.txt
QString runLog(const QString& nombre);    // NAME_Log.txt
// The file stem of the generated files: the name with every space replaced by "_".
QString stem(const QString& nombre);
} // namespace CataloguePaths
