#include "run/EjecutarBck.h"

#include "catalogue/GrabaLog.h"
#include "cmd/CommandSupport.h"
#include "run/Retention.h"
#include "run/ScriptCarrier.h"
#include "util/LineFile.h"
#include "util/PathResolver.h"

#include <QDir>

namespace {

const char16_t* const kSpinner[] = {u"·", u"°", u"o", u"O", u"0", u"@"};
constexpr int kSpinnerSize = int(std::size(kSpinner));
const QLatin1String kFailedStatus("Error al Procesar");
// A run the operator stopped did not save everything: it is no success, nor a failure of the
// script.
const QLatin1String kStoppedStatus("Detenida por el operador");

// The operator's record of what the run printed; a transcript that cannot be written does not
// change the outcome of the run.
void keepTranscript(const DefinitionFiles& files, const QByteArray& transcript,
                    QByteArray* output) {
    LineFile::saveWhole(files.transcript(), transcript);
    if (output)
        *output = transcript;
}

} // namespace

int countDestinationFiles(const QString& destino) {
    if (destino.isEmpty())
        return 0;
    const QString path = PathResolver::native(destino);
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = cut < 0 ? QStringLiteral(".") : path.left(cut + 1);
    QString pattern = path.mid(cut + 1);
    if (pattern.isEmpty())
        pattern = QStringLiteral("*");
    const QDir dir(PathResolver::resolve(folder));
    if (!dir.exists())
        return 0;
    int count = 0;
    // Dot-files are ordinary files on this system (XCOPY copies them), so they count.
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden))
        if (CommandSupport::matchesWildcard(entry.fileName(), pattern))
            ++count;
    return count;
}

bool EjecutarBck(RunProgress& progress, const QString& Cual, const QString& Destino,
                 QByteArray* output) {
    return EjecutarBck(progress, DefinitionFiles(Cual), Destino, output);
}

bool EjecutarBck(RunProgress& progress, const DefinitionFiles& files, const QString& Destino,
                 QByteArray* output) {
    const QString& Cual = files.nombre();
    progress.setRunValue(0);
    const QString runningText = QStringLiteral("REALIZANDO COPIA DE SEGURIDAD DE [") + Cual +
                                QStringLiteral("]. ESPERE POR FAVOR...");
    progress.showRunText(runningText);
    progress.setRunValue(10);

    int symbol = -1; // no symbol on the first pass
    const ScriptOutcome outcome = runInInterpreterProcess(
        PathResolver::resolve(files.script()),
        [&] {
            progress.showRunText(symbol < 0 ? runningText
                                            : runningText + QString::fromUtf16(kSpinner[symbol]));
            progress.setRunValue(30);
            symbol = (symbol + 1) % kSpinnerSize;
        },
        &progress);
    if (!outcome.started) {
        keepTranscript(files, outcome.transcript, output);
        GrabaLog(Cual, kFailedStatus, QString());
        return false;
    }

    if (outcome.stopped) {
        keepTranscript(files, outcome.transcript, output);
        GrabaLog(Cual, kStoppedStatus, QString());
        progress.showRunText(QStringLiteral("COPIA DE SEGURIDAD DE [") + Cual +
                             QStringLiteral("] DETENIDA POR EL OPERADOR."));
        progress.setRunValue(100);
        return false;
    }
    progress.setRunValue(50);
    const int count = outcome.succeeded ? countDestinationFiles(Destino) : 0;
    progress.setRunValue(80);
    keepTranscript(files, outcome.transcript, output);
    if (outcome.succeeded) {
        GrabaLog(Cual, QStringLiteral("CORRECTO. %1 Archivos.").arg(count), QString());
        Retention::afterRun(Cual, outcome.succeeded);
        progress.showRunText(QStringLiteral("COPIA DE SEGURIDAD DE [") + Cual +
                             QStringLiteral("] REALIZADA CORRECTAMENTE."));
    } else {
        GrabaLog(Cual, kFailedStatus, QString());
        progress.showRunText(QStringLiteral("ERROR EN LA COPIA DE SEGURIDAD DE [") + Cual +
                             QStringLiteral("]. VEA EL DETALLE EN ") + files.transcriptName());
    }
    progress.setRunValue(100);
    return outcome.succeeded;
}
