#include "catalogue/DefinitionFiles.h"

#include "util/ProgramFolder.h"

DefinitionFiles::DefinitionFiles(const QString& nombre) : nombre_(nombre), stem_(stemOf(nombre)) {}

QString DefinitionFiles::stemOf(const QString& nombre) {
    QString stem = nombre;
    return stem.replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString DefinitionFiles::chopped(const QString& fileName, QLatin1String suffix) {
    if (fileName.size() <= suffix.size() || !fileName.endsWith(suffix, Qt::CaseInsensitive))
        return {};
    return fileName.left(fileName.size() - suffix.size());
}

QString DefinitionFiles::nameOfHeader(const QString& fileName) {
    return chopped(fileName, kHeader);
}

QString DefinitionFiles::stemOfScript(const QString& fileName) {
    return chopped(fileName, kScript);
}

bool DefinitionFiles::isReportOutcome(QStringView fileName) {
    return fileName.endsWith(kReportOutcome, Qt::CaseInsensitive);
}

QString DefinitionFiles::inDatos(const QString& fileName) {
    return ProgramFolder::datos() + fileName;
}

QString DefinitionFiles::header() const {
    return inDatos(headerName());
}

QString DefinitionFiles::selection() const {
    return inDatos(nombre_ + kSelection);
}

QString DefinitionFiles::runLog() const {
    return inDatos(runLogName());
}

QString DefinitionFiles::transcript() const {
    return inDatos(transcriptName());
}

QString DefinitionFiles::reportOutcome() const {
    return inDatos(reportOutcomeName());
}

QString DefinitionFiles::retention() const {
    return inDatos(nombre_ + kRetention);
}

QString DefinitionFiles::taskFailure() const {
    return inDatos(nombre_ + kTaskFailure);
}

QString DefinitionFiles::lastGoodRun() const {
    return inDatos(lastGoodRunName());
}

QString DefinitionFiles::lastGoodRunName() const {
    return nombre_ + kLastGoodRun;
}

QString DefinitionFiles::verifyContent() const {
    return inDatos(nombre_ + kVerifyContent);
}

QString DefinitionFiles::catchUp() const {
    return inDatos(nombre_ + kCatchUp);
}

QString DefinitionFiles::waiting() const {
    return inDatos(waitingName());
}

QString DefinitionFiles::waitingName() const {
    return nombre_ + kWaiting;
}

QString DefinitionFiles::noticeStamp() const {
    return inDatos(nombre_ + kNoticeStamp);
}

// A lock file is not found through the resolver, so its name is the same whatever the letter
// case the definition was named with.
QString DefinitionFiles::runLock() const {
    return inDatos(nombre_.toLower() + kRunLock);
}

QString DefinitionFiles::script() const {
    return inDatos(scriptName());
}

QString DefinitionFiles::scriptName() const {
    return stem_ + kScript;
}

QString DefinitionFiles::taskScript() const {
    return inDatos(kTaskScript + stem_ + kScript);
}

QString DefinitionFiles::ftpCommands() const {
    return inDatos(ftpCommandsInScript());
}

QString DefinitionFiles::sourceList() const {
    return inDatos(kSourceList + stem_ + kSourceListExtension);
}

QString DefinitionFiles::headerName() const {
    return nombre_ + kHeader;
}

QString DefinitionFiles::runLogName() const {
    return nombre_ + kRunLog;
}

QString DefinitionFiles::transcriptName() const {
    return nombre_ + kTranscript;
}

QString DefinitionFiles::reportOutcomeName() const {
    return nombre_ + kReportOutcome;
}

QString DefinitionFiles::ftpCommandsInScript() const {
    return stem_ + kFtpCommands;
}

QString DefinitionFiles::sourceListInScript() const {
    return kSourceList + stem_ + QString(kSourceListExtension).toUpper();
}
