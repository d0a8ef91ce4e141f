/*
 * Path and error-box helpers. MuestraError folds every answer other than Retry or Ignore, a closed
 * box included, into Abort.
 */
#include "util/Utilidades.h"

#include "util/Operator.h"

#include <QDir>

QString AgregaBarra(const QString& path) {
    if (path.isEmpty() || path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QDir::separator();
}

int MuestraError(const QString& description, const QString& title) {
    const QString caption = title.isEmpty() ? QStringLiteral("Aviso al operador") : title;
    const int answer = Operator::current().message(description, caption, Operator::Icon::Critical,
                                                   Operator::Buttons::AbortRetryIgnore);
    // Cancel or any other value from the operator counts as Abort, so runStep leaves the
    // operation.
    if (answer == Operator::Retry || answer == Operator::Ignore)
        return answer;
    return Operator::Abort;
}
