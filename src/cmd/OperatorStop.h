#pragma once

#include <QString>

// What a copying command says when the operator stopped the run ("Detener", see
// ProgressReport) before it was done: one line for the whole copy, however many files were
// left, never one per file.
namespace OperatorStop {

// "Copia detenida por el operador: N archivos copiados, M sin copiar."
QString line(qint64 copied, qint64 left);

} // namespace OperatorStop
