#include "report/ReportOnlyStart.h"

#include "catalogue/StemOwner.h"
#include "report/EnviareMail.h"
#include "report/ReportOutcome.h"

QString reportNameFromArguments(const QStringList& arguments) {
    // The arguments are one command line on the platform the scripts were made for.
    const QString line = arguments.join(QLatin1Char(' '));
    const qsizetype slash = line.indexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : line.mid(slash + 1).trimmed();
}

int runReportOnly(const QStringList& arguments) {
    // The scripts pass the file stem (spaces turned into "_").
    const QString nombre = StemOwner::definitionOf(reportNameFromArguments(arguments));
    return ReportOutcome::recordAttempt(nombre, [&] { return EnviareMail(nombre, QString()); }) ? 0
                                                                                                : 1;
}
