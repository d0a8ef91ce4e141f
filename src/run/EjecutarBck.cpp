#include "run/EjecutarBck.h"

#include "backup/Retention.h"
#include "catalogue/GrabaLog.h"
#include "catalogue/StaleTemporaries.h"
#include "catalogue/VerifySetting.h"
#include "run/RunGuard.h"
#include "run/SavedFileCount.h"
#include "run/ScriptCarrier.h"
#include "script/Copiar.h"
#include "util/LineFile.h"
#include "util/PathResolver.h"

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

bool logFailure(RunProgress& progress, const DefinitionFiles& files) {
    GrabaLog(files.nombre(), kFailedStatus, QString());
    progress.showRunText(QStringLiteral("ERROR EN LA COPIA DE SEGURIDAD DE [") + files.nombre() +
                         QStringLiteral("]. VEA EL DETALLE EN ") + files.transcriptName());
    progress.setRunValue(100);
    return false;
}

} // namespace

bool EjecutarBck(RunProgress& progress, const QString& Cual, const QString& Destino,
                 QByteArray* output) {
    return EjecutarBck(progress, DefinitionFiles(Cual), Destino, output);
}

bool EjecutarBck(RunProgress& progress, const DefinitionFiles& files, const QString& Destino,
                 QByteArray* output) {
    const QString& Cual = files.nombre();
    // What an earlier run killed half-way left in Datos (an archive being written) goes
    // before this run writes there.
    StaleTemporaries::removeFromDataFolders();
    progress.setRunValue(0);
    const QString runningText = QStringLiteral("REALIZANDO COPIA DE SEGURIDAD DE [") + Cual +
                                QStringLiteral("]. ESPERE POR FAVOR...");
    progress.showRunText(runningText);
    progress.setRunValue(10);

    // A missing disk or vanished sources stop the run before its script writes anything.
    const RunGuard::Before before = RunGuard::check(files, Destino);
    if (!before.refusal.isEmpty()) {
        keepTranscript(files, before.refusal.toUtf8() + '\n', output);
        return logFailure(progress, files);
    }

    // The dated folder and the automatic archive carry the date of this run: a script that
    // names one is written afresh now. One that cannot be is not run in its stead: it names
    // another day's backup, and without its header nothing tells what the script should be.
    const RunScript fresh = prepareRunScript(Cual);
    if (!fresh.problem.isEmpty()) {
        const QString reason =
            QStringLiteral("La copia \"%1\" no se hizo: no se pudo preparar su guion para esta "
                           "ejecución (%2).\n")
                .arg(Cual, fresh.problem);
        keepTranscript(files, reason.toUtf8(), output);
        return logFailure(progress, files);
    }

    int symbol = -1; // no symbol on the first pass
    const ScriptOutcome outcome = runInInterpreterProcess(
        PathResolver::resolve(files.script()),
        [&] {
            progress.showRunText(symbol < 0 ? runningText
                                            : runningText + QString::fromUtf16(kSpinner[symbol]));
            progress.setRunValue(30);
            symbol = (symbol + 1) % kSpinnerSize;
        },
        VerifySetting::read(files.nombre()), &progress);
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
    const int count = outcome.succeeded ? savedFileCount(outcome.transcript) : 0;
    progress.setRunValue(80);
    keepTranscript(files, outcome.transcript, output);
    if (!outcome.succeeded)
        return logFailure(progress, files);
    GrabaLog(Cual, QStringLiteral("CORRECTO. %1 Archivos.").arg(count), QString());
    RunGuard::recordGoodRun(files, Destino, before,
                            outcome.skippedEntries ? RunGuard::skippedIn(outcome.transcript)
                                                   : QStringList());
    Retention::afterRun(Cual, outcome.succeeded, {fresh.backup, fresh.at});
    progress.showRunText(QStringLiteral("COPIA DE SEGURIDAD DE [") + Cual +
                         QStringLiteral("] REALIZADA CORRECTAMENTE."));
    progress.setRunValue(100);
    return true;
}
