#include "run/EjecutarBck.h"

#include "catalogue/GrabaLog.h"
#include "run/Retention.h"
#include "run/SavedFileCount.h"
#include "run/ScriptCarrier.h"
#include "util/LineFile.h"
#include "util/PathResolver.h"

namespace {

const char16_t* const kSpinner[] = {u"·", u"°", u"o", u"O", u"0", u"@"};
constexpr int kSpinnerSize = int(std::size(kSpinner));
const QLatin1String kFailedStatus("Error al Procesar");

// The operator's record of what the run printed; a transcript that cannot be written does not
// change the outcome of the run.
void keepTranscript(const DefinitionFiles& files, const QByteArray& transcript,
                    QByteArray* output) {
    LineFile::saveWhole(files.transcript(), transcript);
    if (output)
        *output = transcript;
}

} // namespace

bool EjecutarBck(RunProgress& progress, const QString& Cual, const QString& Destino,
                 QByteArray* output) {
    return EjecutarBck(progress, DefinitionFiles(Cual), Destino, output);
}

// The destination is not read: the files counted are those the script's commands say they
// saved, wherever the destination points.
bool EjecutarBck(RunProgress& progress, const DefinitionFiles& files, const QString& /*Destino*/,
                 QByteArray* output) {
    const QString& Cual = files.nombre();
    progress.setRunValue(0);
    const QString runningText = QStringLiteral("REALIZANDO COPIA DE SEGURIDAD DE [") + Cual +
                                QStringLiteral("]. ESPERE POR FAVOR...");
    progress.showRunText(runningText);
    progress.setRunValue(10);

    int symbol = -1; // no symbol on the first pass
    const ScriptOutcome outcome =
        runInInterpreterProcess(PathResolver::resolve(files.script()), [&] {
            progress.showRunText(symbol < 0 ? runningText
                                            : runningText + QString::fromUtf16(kSpinner[symbol]));
            progress.setRunValue(30);
            symbol = (symbol + 1) % kSpinnerSize;
        });
    if (!outcome.started) {
        keepTranscript(files, outcome.transcript, output);
        GrabaLog(Cual, kFailedStatus, QString());
        return false;
    }

    progress.setRunValue(50);
    const int count = outcome.succeeded ? savedFileCount(outcome.transcript) : 0;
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
