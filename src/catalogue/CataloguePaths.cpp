#include "catalogue/CataloguePaths.h"

#include "util/ProgramFolder.h"

QString CataloguePaths::header(const QString& nombre) {
    return ProgramFolder::datos() + nombre + QStringLiteral("_CAB.txt");
}

QString CataloguePaths::selection(const QString& nombre) {
    return ProgramFolder::datos() + nombre + QStringLiteral("_DET.txt");
}

QString CataloguePaths::runLog(const QString& nombre) {
    return ProgramFolder::datos() + nombre + QStringLiteral("_Log.txt");
}

QString CataloguePaths::stem(const QString& nombre) {
    QString s = nombre;
    return s.replace(QLatin1Char(' '), QLatin1Char('_'));
}
