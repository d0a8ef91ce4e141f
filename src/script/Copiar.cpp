#include "script/Copiar.h"

#include "catalogue/CatalogueError.h"
#include "catalogue/CataloguePaths.h"
#include "catalogue/CatalogueValue.h"
#include "catalogue/GrabaLog.h"
#include "catalogue/SelectionList.h"
#include "platform/CommandSupport.h"
#include "script/ChildProcess.h"
#include "script/CrearArchivo.h"
#include "script/ProcesaDestino.h"
#include "script/ScriptValues.h"
#include "script/TaskSchedule.h"
#include "util/ExisteArchivo.h"
#include "util/Operator.h"
#include "util/PathResolver.h"
#include "util/ProgramFolder.h"
#include "util/Utilidades.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Outcome { Done, Ignored, Aborted };

// One step of the generation, repeated while the operator answers Retry.
Outcome attempt(const std::function<bool(QString* error)>& step) {
    for (;;) {
        QString error;
        if (step(&error))
            return Outcome::Done;
        const int answer = MuestraError(error);
        if (answer == Operator::Retry)
            continue;
        return answer == Operator::Ignore ? Outcome::Ignored : Outcome::Aborted;
    }
}

QString shown(const QString& path) {
    return QDir::toNativeSeparators(PathResolver::native(path));
}

QString readFailure(const QString& path, const CatalogueError& failure) {
    return QStringLiteral("%1: %2").arg(failure.description(), shown(path));
}

bool removeIfPresent(const QString& path, QString* error) {
    if (!ExisteArchivo(path))
        return true;
    if (::unlink(QFile::encodeName(PathResolver::resolve(path)).constData()) == 0)
        return true;
    *error = QStringLiteral("No se puede eliminar el archivo %1: %2.")
                 .arg(shown(path), CommandSupport::describeErrno(errno));
    return false;
}

// A relative destination is where the script will look for it: the script runs in Datos.
QString localFolder(const QString& destino) {
    const QString slashed = PathResolver::native(destino);
    if (QFileInfo(slashed).isAbsolute())
        return slashed;
    return PathResolver::native(ProgramFolder::datos()) + slashed;
}

bool makeFolder(const QString& path, QString* error) {
    const QString resolved = PathResolver::resolve(path);
    if (::mkdir(QFile::encodeName(resolved).constData(), 0777) == 0)
        return true;
    *error = QStringLiteral("No se puede crear la carpeta %1: %2.")
                 .arg(shown(path), CommandSupport::describeErrno(errno));
    return false;
}

class Generation {
public:
    explicit Generation(const QString& nombre) : nombre_(nombre) {}

    void run();

private:
    bool readValues();
    bool makeDatedFolder();
    bool writeScript();
    bool writeCopyLines();
    bool writeSourceList();
    bool registerTasks();
    Outcome readSelection(QList<SelectionList::Entry>* entries);

    void scriptLine(const QString& line) {
        CrearArchivo(scriptPath_, line, firstScriptLine_);
        firstScriptLine_ = false;
    }
    void ftpLine(const QString& line) {
        CrearArchivo(ftpPath_, line, firstFtpLine_);
        firstFtpLine_ = false;
    }
    QString datos(const QString& name) const { return ProgramFolder::datos() + name; }

    QString nombre_;
    ScriptValues v_;
    QString scriptPath_;
    QString ftpPath_;
    bool firstScriptLine_ = true;
    bool firstFtpLine_ = true;
};

void Generation::run() {
    if (!readValues())
        return;
    scriptPath_ = datos(v_.stem + QStringLiteral(".cmd"));
    ftpPath_ = datos(v_.stem + QStringLiteral("_comandos.txt"));
    if (v_.tipoCopia == QLatin1String("CD") && !makeDatedFolder())
        return;
    if (!writeScript())
        return;
    if (!writeSourceList())
        return;
    registerTasks();
}

bool Generation::readValues() {
    const Outcome outcome = attempt([&](QString* error) {
        try {
            v_ = ScriptValues::read(nombre_);
            return true;
        } catch (const CatalogueError& failure) {
            *error = readFailure(CataloguePaths::header(nombre_), failure);
            return false;
        }
    });
    if (outcome == Outcome::Ignored)
        v_ = ScriptValues::forName(nombre_);
    return outcome != Outcome::Aborted;
}

bool Generation::makeDatedFolder() {
    const QString folder = AgregaBarra(localFolder(v_.destino)) + v_.carpetaFechada;
    return attempt([&](QString* error) { return makeFolder(folder, error); }) != Outcome::Aborted;
}

Outcome Generation::readSelection(QList<SelectionList::Entry>* entries) {
    entries->clear();
    return attempt([&](QString* error) {
        try {
            *entries = SelectionList::read(nombre_);
            return true;
        } catch (const CatalogueError& failure) {
            *error = readFailure(CataloguePaths::selection(nombre_), failure);
            return false;
        }
    });
}

bool Generation::writeScript() {
    scriptLine(QStringLiteral("@ECHO OFF"));
    if (!v_.antes.isEmpty())
        scriptLine(QStringLiteral("start ") + v_.antes);
    scriptLine(QStringLiteral("CD ") + ProcesaDestino(ProgramFolder::datos()));
    if (v_.ftp) {
        ftpLine(QStringLiteral("ftp"));
        ftpLine(QStringLiteral("open ") + v_.servidor);
        ftpLine(QStringLiteral("user ") + v_.usuario + QLatin1Char(' ') + v_.clave);
        ftpLine(QStringLiteral("cd ") + v_.destino);
        ftpLine(QStringLiteral("binary "));
    }
    if (!writeCopyLines())
        return false;
    if (!v_.despues.isEmpty())
        scriptLine(QStringLiteral("start ") + v_.despues);
    if (v_.informe)
        scriptLine(QStringLiteral("start ") +
                   ProcesaDestino(AgregaBarra(ProgramFolder::executableDir()) +
                                  QStringLiteral("TARVEX.EXE")) +
                   QStringLiteral(" @/") + v_.stem);
    if (v_.apagar)
        scriptLine(QStringLiteral("shutdown -s -f -t 10"));
    return true;
}

bool Generation::writeCopyLines() {
    const QString switches = QStringLiteral(" /e /R /Y");
    if (v_.tipoCopia == QLatin1String("CR") || v_.tipoCopia == QLatin1String("CD")) {
        QList<SelectionList::Entry> entries;
        if (readSelection(&entries) == Outcome::Aborted)
            return false;
        QString target = AgregaBarra(v_.scriptDestino);
        if (v_.tipoCopia == QLatin1String("CD"))
            target += v_.carpetaFechada;
        for (const SelectionList::Entry& entry : entries)
            scriptLine(QStringLiteral("XCOPY ") + ProcesaDestino(entry.path) + QLatin1Char(' ') +
                       target + switches);
        return true;
    }
    if (!v_.isRar())
        return true;
    const QString archive = ProcesaDestino(v_.archivo + QStringLiteral(".RAR"));
    scriptLine(QStringLiteral("RAR a -r ") + archive + QStringLiteral(" @FUENTES_") + v_.stem +
               QStringLiteral(".LST"));
    if (v_.ftp) {
        ftpLine(QStringLiteral("put ") + v_.archivo + QStringLiteral(".RAR"));
        ftpLine(QStringLiteral("quit "));
        scriptLine(QStringLiteral("ftp.exe -n -i -s:") + v_.stem + QStringLiteral("_comandos.txt"));
    } else {
        scriptLine(QStringLiteral("XCOPY ") + archive + QLatin1Char(' ') + v_.scriptDestino +
                   switches);
    }
    scriptLine(QStringLiteral("DEL ") + archive + QLatin1Char(' '));
    return true;
}

bool Generation::writeSourceList() {
    const QString path =
        ProgramFolder::datos() + QStringLiteral("FUENTES_") + v_.stem + QStringLiteral(".lst");
    if (attempt([&](QString* error) { return removeIfPresent(path, error); }) == Outcome::Aborted)
        return false;
    QList<SelectionList::Entry> entries;
    if (readSelection(&entries) == Outcome::Aborted)
        return false;
    bool first = true;
    for (const SelectionList::Entry& entry : entries) {
        CrearArchivo(path, entry.path, first);
        first = false;
    }
    return true;
}

bool Generation::registerTasks() {
    const QString path = datos(QStringLiteral("TAREAP_") + v_.stem + QStringLiteral(".cmd"));
    if (attempt([&](QString* error) { return removeIfPresent(path, error); }) == Outcome::Aborted)
        return false;
    TaskSchedule schedule;
    const Outcome read = attempt([&](QString* error) {
        try {
            schedule = TaskSchedule::read(nombre_);
            return true;
        } catch (const CatalogueError& failure) {
            *error = readFailure(CataloguePaths::header(nombre_), failure);
            return false;
        }
    });
    if (read == Outcome::Aborted)
        return false;
    bool first = true;
    for (const QString& line : schedule.lines(v_.stem, scriptPath_)) {
        CrearArchivo(path, line, first);
        first = false;
    }

    const QString interpreter =
        AgregaBarra(ProgramFolder::executableDir()) + QStringLiteral("tarvex-cmd");
    const Outcome started = attempt([&](QString* error) {
        return runAndWait(interpreter, {PathResolver::resolve(path)},
                          PathResolver::resolve(ProgramFolder::datos()), error);
    });
    if (started == Outcome::Ignored)
        GrabaLog(nombre_, QStringLiteral("Error al Generar"), QString());
    return started == Outcome::Done;
}

} // namespace

void Copiar(const QString& Cual) {
    // The name becomes file names and words of command lines: one that cannot be either
    // would produce a script that does something else.
    const QString problem = CatalogueValue::nameProblem(Cual);
    if (!problem.isEmpty()) {
        Operator::current().message(problem, QStringLiteral("Aviso al operador"),
                                    Operator::Icon::Critical, Operator::Buttons::Ok);
        return;
    }
    Generation(Cual).run();
}
