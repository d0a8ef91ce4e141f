#include "run/EjecutarBck.h"

#include "catalogue/CataloguePaths.h"
#include "catalogue/GrabaLog.h"
#include "cmd/CommandSupport.h"
#include "platform/ProcessWait.h"
#include "run/Retention.h"
#include "util/LineFile.h"
#include "util/PathResolver.h"
#include "util/ProgramFolder.h"
#include "util/SystemError.h"

#include <QDir>
#include <QProcess>

namespace {

const char16_t* const kSpinner[] = {u"·", u"°", u"o", u"O", u"0", u"@"};
constexpr int kSpinnerSize = int(std::size(kSpinner));
const QLatin1String kFailedStatus("Error al Procesar");

QString interpreterPath() {
    return ProgramFolder::executableDir() + QStringLiteral("/tarvex-cmd");
}

void saveTranscript(const QString& cual, const QByteArray& output) {
    // A record for the operator; a transcript that cannot be written does not change the
    // outcome of the run.
    LineFile::saveWhole(runTranscriptPath(cual), output);
}

} // namespace

QString runTranscriptPath(const QString& Cual) {
    return ProgramFolder::datos() + Cual + QStringLiteral("_Salida.txt");
}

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
    progress.setRunValue(0);
    const QString runningText = QStringLiteral("REALIZANDO COPIA DE SEGURIDAD DE [") + Cual +
                                QStringLiteral("]. ESPERE POR FAVOR...");
    progress.showRunText(runningText);
    progress.setRunValue(10);

    const QString script = PathResolver::resolve(
        ProgramFolder::datos() + CataloguePaths::stem(Cual) + QStringLiteral(".cmd"));
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setWorkingDirectory(PathResolver::resolve(ProgramFolder::datos()));
    QByteArray transcript;
    QObject::connect(&process, &QProcess::readyRead, &process,
                     [&] { transcript += process.readAll(); });
    process.start(interpreterPath(), {script});
    if (!process.waitForStarted()) {
        transcript = QStringLiteral("No se pudo iniciar %1: %2\n")
                         .arg(interpreterPath(), process.errorString())
                         .toUtf8();
        saveTranscript(Cual, transcript);
        if (output)
            *output = transcript;
        GrabaLog(Cual, kFailedStatus, QString());
        return false;
    }

    int symbol = -1; // no symbol on the first pass
    do {
        progress.showRunText(symbol < 0 ? runningText
                                        : runningText + QString::fromUtf16(kSpinner[symbol]));
        progress.setRunValue(30);
        symbol = (symbol + 1) % kSpinnerSize;
        waitOneSecond(process);
    } while (process.state() != QProcess::NotRunning);
    transcript += process.readAll();

    progress.setRunValue(50);
    const bool succeeded = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    const int count = succeeded ? countDestinationFiles(Destino) : 0;
    progress.setRunValue(80);
    saveTranscript(Cual, transcript);
    if (output)
        *output = transcript;
    if (succeeded) {
        GrabaLog(Cual, QStringLiteral("CORRECTO. %1 Archivos.").arg(count), QString());
        Retention::afterRun(Cual, succeeded);
        progress.showRunText(QStringLiteral("COPIA DE SEGURIDAD DE [") + Cual +
                             QStringLiteral("] REALIZADA CORRECTAMENTE."));
    } else {
        GrabaLog(Cual, kFailedStatus, QString());
        progress.showRunText(QStringLiteral("ERROR EN LA COPIA DE SEGURIDAD DE [") + Cual +
                             QStringLiteral("]. VEA EL DETALLE EN ") + Cual +
                             QStringLiteral("_Salida.txt"));
    }
    progress.setRunValue(100);
    return succeeded;
}
