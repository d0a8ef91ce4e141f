// The reason a definition's tasks could not be registered, in its own small file.
#include "catalogue/TaskRegistration.h"

#include "catalogue/SideFiles.h"

#include <QStringList>

namespace TaskRegistration {

bool record(const QString& nombre, const QString& reason, QString* error) {
    return SideFiles::taskFailure.writeLines(
        nombre, reason.split(QLatin1Char('\n'), Qt::SkipEmptyParts), error);
}

QString failure(const QString& nombre) {
    return SideFiles::taskFailure.lines(nombre).join(QLatin1Char('\n'));
}

} // namespace TaskRegistration
