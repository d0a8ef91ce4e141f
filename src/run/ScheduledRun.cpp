#include "run/ScheduledRun.h"

#include "catalogue/CatalogueError.h"
#include "catalogue/CataloguePaths.h"
#include "catalogue/ObtieneDato.h"
#include "run/EjecutarBck.h"
#include "run/ReportOnlyStart.h"
#include "util/PathResolver.h"
#include "util/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

const QLatin1String kScriptSuffix(".cmd");

// Nobody watches a scheduled run: the outcome goes to the run log, not to a window.
class Unwatched : public RunProgress {
public:
    void showRunText(const QString&) override {}
    void setRunValue(int) override {}
};

QString canonical(const QString& path) {
    return QFileInfo(PathResolver::resolve(path)).canonicalFilePath();
}

} // namespace

QString scheduledDefinition(const QString& script) {
    const QFileInfo info(script);
    const QString file = info.fileName();
    if (!file.endsWith(kScriptSuffix, Qt::CaseInsensitive))
        return {};
    const QString stem = file.left(file.size() - kScriptSuffix.size());
    const QString nombre = resolveReportDefinition(stem);
    if (nombre.isEmpty() ||
        !QFileInfo(PathResolver::resolve(CataloguePaths::header(nombre))).isFile())
        return {};
    // The window runs Datos/STEM.cmd; a script of that name anywhere else is not this
    // definition's, and running the definition instead would run another file.
    const QString own =
        canonical(ProgramFolder::datos() + CataloguePaths::stem(nombre) + QStringLiteral(".cmd"));
    if (own.isEmpty() || own != QFileInfo(script).canonicalFilePath())
        return {};
    return nombre;
}

int runScheduled(const QString& script, const std::function<int(const QString&)>& runPlain) {
    const QString nombre = scheduledDefinition(script);
    if (nombre.isEmpty()) {
        std::fprintf(stderr,
                     "tarvex-cmd: %s no es el script de ninguna definición de Datos; la "
                     "ejecución no queda registrada.\n",
                     QFile::encodeName(script).constData());
        return runPlain(script);
    }
    QString destino;
    try {
        destino = ObtieneDato(nombre, QStringLiteral("DESTINO"));
    } catch (const CatalogueError&) {
        // The header went away after it was found: the run is still made and logged, with
        // nothing to count.
    }
    Unwatched progress;
    // What the run printed goes on to cron's mail even when its transcript file could not be
    // written: a full disk must not pass off the previous run's text as this one's.
    QByteArray transcript;
    const bool succeeded = EjecutarBck(progress, nombre, destino, &transcript);
    std::fwrite(transcript.constData(), 1, std::size_t(transcript.size()), stdout);
    std::fflush(stdout);
    return succeeded ? 0 : 1;
}
