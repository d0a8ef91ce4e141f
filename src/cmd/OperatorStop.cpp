// The line of a copy the operator stopped.
#include "cmd/OperatorStop.h"

QString OperatorStop::line(qint64 copied, qint64 left) {
    return QStringLiteral("Copia detenida por el operador: %1 archivos copiados, %2 sin copiar.")
        .arg(copied)
        .arg(left);
}
