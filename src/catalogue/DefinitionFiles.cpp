#include "catalogue/DefinitionFiles.h"

#include "catalogue/SideFiles.h"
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
    return SideFiles::transcript.path(nombre_);
}

QString DefinitionFiles::reportOutcome() const {
    return SideFiles::reportOutcome.path(nombre_);
}

QString DefinitionFiles::runLock() const {
    return SideFiles::runLock.path(nombre_);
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
    return SideFiles::ftpCommands.path(nombre_);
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
    return SideFiles::transcript.name(nombre_);
}

QString DefinitionFiles::ftpCommandsInScript() const {
    return SideFiles::ftpCommands.name(nombre_);
}

QString DefinitionFiles::sourceListInScript() const {
    return kSourceList + stem_ + QString(kSourceListExtension).toUpper();
}
