/*
 * Runs the start that only sends a report. The arguments are joined back into one command line,
 * and the text after its first "/" is taken as the requested name. That name is mapped to a
 * definition whose header file opens: first as given, then by matching header file stems or stored
 * NOMBRE values in Datos. EnviareMail is called for that name inside ReportOutcome::recordAttempt,
 * and the result becomes exit status 0 or 1.
 */
#include "run/ReportOnlyStart.h"

#include "catalogue/CatalogueError.h"
#include "catalogue/CataloguePaths.h"
#include "catalogue/ObtieneDato.h"
#include "run/EnviareMail.h"
#include "run/ReportOutcome.h"
#include "util/PathResolver.h"
#include "util/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QLatin1String kHeaderSuffix("_CAB.txt");

// Only a regular file at the resolved header path counts; a folder of that name does not.
bool headerExists(const QString& nombre) {
    return QFileInfo(PathResolver::resolve(CataloguePaths::header(nombre))).isFile();
}

bool sameStem(const QString& a, const QString& requested) {
    return CataloguePaths::stem(a).compare(requested, Qt::CaseInsensitive) == 0;
}

} // namespace

QString reportNameFromArguments(const QStringList& arguments) {
    // The arguments are one command line on the platform the scripts were made for.
    const QString line = arguments.join(QLatin1Char(' '));
    // Example: arguments {"/Mi", "copia"} join to "/Mi copia" and give "Mi copia"; {"-x", "/a"}
    // gives "a"; with no "/" anywhere the result is empty, which resolveReportDefinition returns
    // unchanged.
    const qsizetype slash = line.indexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : line.mid(slash + 1).trimmed();
}

QString resolveReportDefinition(const QString& requested) {
    if (requested.isEmpty() || headerExists(requested))
        return requested;
    const QDir datos(PathResolver::resolve(ProgramFolder::datos()));
    // Hidden files are included and the list is sorted by name, so when several headers match, the
    // first in name order wins.
    QStringList files = datos.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& file : files) {
        if (!file.endsWith(kHeaderSuffix, Qt::CaseInsensitive))
            continue;
        // Example: "Mi_copia_CAB.txt" gives "Mi_copia", the name the header is opened under.
        const QString fileName = file.left(file.size() - kHeaderSuffix.size());
        QString nombre;
        try {
            nombre = ObtieneDato(fileName, QStringLiteral("NOMBRE"));
        } catch (const CatalogueError&) {
            continue;
        }
        // The header is read under the name its file carries, which is the one that opens.
        if (sameStem(fileName, requested) || (!nombre.isEmpty() && sameStem(nombre, requested)))
            return fileName;
    }
    // With no match, EnviareMail gets the requested text as it came.
    return requested;
}

int runReportOnly(const QStringList& arguments) {
    const QString nombre = resolveReportDefinition(reportNameFromArguments(arguments));
    return ReportOutcome::recordAttempt(nombre, [&] { return EnviareMail(nombre, QString()); }) ? 0
                                                                                                : 1;
}
