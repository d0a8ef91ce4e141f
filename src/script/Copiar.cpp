#include "script/Copiar.h"

#include "backup/BackupNames.h"
#include "catalogue/BackupRecord.h"
#include "catalogue/CatalogueError.h"
#include "catalogue/CatalogueValue.h"
#include "catalogue/Definicion.h"
#include "catalogue/DefinitionFiles.h"
#include "catalogue/GrabaLog.h"
#include "catalogue/SelectionList.h"
#include "catalogue/TaskRegistration.h"
#include "platform/CronScheduler.h"
#include "script/ChildProcess.h"
#include "script/ProcesaDestino.h"
#include "script/ScriptValues.h"
#include "script/TaskScript.h"
#include "util/Ansi.h"
#include "util/ExisteArchivo.h"
#include "util/LineFile.h"
#include "util/Operator.h"
#include "util/PathResolver.h"
#include "util/ProgramFolder.h"
#include "util/RetryStep.h"
#include "util/SystemError.h"
#include "util/Utilidades.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(PathResolver::native(path));
}

QString readFailure(const QString& path, const CatalogueError& failure) {
    return QStringLiteral("%1: %2").arg(failure.description(), shown(path));
}

// The name at the destination of the backup each run makes anew: the dated folder, or the
// automatic archive; empty for the kinds that write over one backup.
QString backupOf(const ScriptValues& v) {
    if (v.tipoCopia == QLatin1String("CD"))
        return v.carpetaFechada;
    if (v.tipoCopia == QLatin1String("RA"))
        return v.archivo + QStringLiteral(".RAR");
    return {};
}

// The bytes of a generated file as it lies in Datos; none for anything but a plain file (a
// pipe would wait for a writer).
QByteArray generatedBytes(const QString& path) {
    const QString resolved = PathResolver::resolve(path);
    struct stat st {};
    if (::stat(QFile::encodeName(resolved).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    QFile file(resolved);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the script in Datos, or its FTP command file, names a dated folder or automatic
// archive of the definition: only such a script changes with the day it runs on.
bool namesDatedBackup(const DefinitionFiles& files) {
    for (const QString& path : {files.script(), files.ftpCommands()})
        if (BackupNames::mentionsDated(files.stem(), Ansi::decode(generatedBytes(path))))
            return true;
    return false;
}

bool removeIfPresent(const QString& path, QString* error) {
    if (!ExisteArchivo(path))
        return true;
    if (::unlink(QFile::encodeName(PathResolver::resolve(path)).constData()) == 0)
        return true;
    *error = QStringLiteral("No se puede eliminar el archivo %1: %2.")
                 .arg(shown(path), SystemError::describe(errno));
    return false;
}

bool makeFolder(const QString& path, QString* error) {
    const QString resolved = PathResolver::resolve(path);
    if (::mkdir(QFile::encodeName(resolved).constData(), 0777) == 0)
        return true;
    *error = QStringLiteral("No se puede crear la carpeta %1: %2.")
                 .arg(shown(path), SystemError::describe(errno));
    return false;
}

class Generation {
public:
    // A save asks the operator about each step that fails and registers the tasks; a run asks
    // nobody, stops at the first failure and leaves the tasks alone.
    enum class Mode { Save, Run };

    Generation(const QString& nombre, Mode mode) : files_(nombre), mode_(mode) {}

    void run();
    // Why a run's generation stopped; empty when every file was written.
    const QString& problem() const { return problem_; }
    const ScriptValues& values() const { return v_; }

private:
    StepOutcome step(const std::function<bool(QString* error)>& work);
    bool writeWhole(const QString& path, const LineFile::Writer& lines);
    bool load();
    bool makeDatedFolder();
    bool readSelection();
    void buildScript();
    void buildCopyLines();
    void buildUploadLines();
    bool writeSourceList();
    bool noteBackup();
    bool registerTasks();

    DefinitionFiles files_;
    Mode mode_;
    QString problem_;
    bool loaded_ = false;
    Definicion definicion_;
    ScriptValues v_;
    QList<SelectionList::Entry> entries_;
    // The lines of each generated file (Windows-1252, CR LF), gathered before it is written.
    LineFile::Writer script_;
    LineFile::Writer ftp_;
};

StepOutcome Generation::step(const std::function<bool(QString* error)>& work) {
    if (mode_ == Mode::Save)
        return runStep(work);
    QString error;
    if (work(&error))
        return StepOutcome::Done;
    problem_ = error;
    return StepOutcome::Aborted;
}

// Replaces a generated file in one piece: cron may start the script at any moment, and a
// generation cut short must leave the previous file whole, never part of a new one.
bool Generation::writeWhole(const QString& path, const LineFile::Writer& lines) {
    const QByteArray bytes = lines.bytes();
    // The writer's reason names the file and the cause in a whole sentence.
    return step([&](QString* error) { return LineFile::saveWhole(path, bytes, error); }) !=
           StepOutcome::Aborted;
}

void Generation::run() {
    if (!load())
        return;
    // A server's dated folder is made by each run, on the server.
    if (v_.tipoCopia == QLatin1String("CD") && !v_.ftp && !makeDatedFolder())
        return;
    if (!readSelection())
        return;
    buildScript();
    // The files the script refers to come first, so the new script never meets old ones.
    if (v_.ftp && !writeWhole(files_.ftpCommands(), ftp_))
        return;
    if (!writeSourceList())
        return;
    if (!writeWhole(files_.script(), script_))
        return;
    if (!noteBackup() || mode_ == Mode::Run)
        return;
    registerTasks();
}

bool Generation::load() {
    const StepOutcome outcome = step([&](QString* error) {
        try {
            definicion_ = Definicion::load(files_.nombre());
            return true;
        } catch (const CatalogueError& failure) {
            *error = readFailure(files_.header(), failure);
            return false;
        }
    });
    if (outcome == StepOutcome::Aborted)
        return false;
    loaded_ = outcome == StepOutcome::Done;
    // An ignored header leaves every value empty, the schedule included.
    v_ = outcome == StepOutcome::Done ? ScriptValues::from(files_.nombre(), definicion_)
                                      : ScriptValues::forName(files_.nombre());
    return true;
}

bool Generation::makeDatedFolder() {
    const QString folder = AgregaBarra(BackupNames::localFolder(v_.destino)) + v_.carpetaFechada;
    // A second run on one day writes into the folder the first one made.
    if (mode_ == Mode::Run && QFileInfo(PathResolver::resolve(folder)).isDir())
        return true;
    return step([&](QString* error) { return makeFolder(folder, error); }) != StepOutcome::Aborted;
}

bool Generation::readSelection() {
    return step([&](QString* error) {
               try {
                   entries_ = SelectionList::read(files_.nombre());
                   return true;
               } catch (const CatalogueError& failure) {
                   *error = readFailure(files_.selection(), failure);
                   return false;
               }
           }) != StepOutcome::Aborted;
}

void Generation::buildScript() {
    script_.plain(QStringLiteral("@ECHO OFF"));
    if (!v_.antes.isEmpty())
        script_.plain(QStringLiteral("start ") + v_.antes);
    script_.plain(QStringLiteral("CD ") + ProcesaDestino(ProgramFolder::datos()));
    if (v_.ftp) {
        ftp_.plain(QStringLiteral("ftp"));
        ftp_.plain(QStringLiteral("open ") + v_.servidor);
        ftp_.plain(QStringLiteral("user ") + v_.usuario + QLatin1Char(' ') + v_.clave);
        ftp_.plain(QStringLiteral("cd ") + v_.destino);
        ftp_.plain(QStringLiteral("binary "));
    }
    buildCopyLines();
    if (!v_.despues.isEmpty())
        script_.plain(QStringLiteral("start ") + v_.despues);
    if (v_.informe)
        script_.plain(QStringLiteral("start ") +
                      ProcesaDestino(AgregaBarra(ProgramFolder::executableDir()) +
                                     QStringLiteral("TARVEX.EXE")) +
                      QStringLiteral(" @/") + files_.stem());
    if (v_.apagar)
        script_.plain(QStringLiteral("shutdown -s -f -t 10"));
}

void Generation::buildCopyLines() {
    const QString switches = QStringLiteral(" /e /R /Y");
    if (v_.tipoCopia == QLatin1String("CR") || v_.tipoCopia == QLatin1String("CD")) {
        if (v_.ftp) {
            buildUploadLines();
            return;
        }
        QString target = AgregaBarra(v_.scriptDestino);
        if (v_.tipoCopia == QLatin1String("CD"))
            target += v_.carpetaFechada;
        const QString tail = QLatin1Char(' ') + target + switches;
        for (const SelectionList::Entry& entry : entries_)
            script_.plain(QStringLiteral("XCOPY ") + ProcesaDestino(entry.path) + tail);
        return;
    }
    if (!v_.isRar())
        return;
    const QString archive = ProcesaDestino(v_.archivo + QStringLiteral(".RAR"));
    script_.plain(QStringLiteral("RAR a -r ") + archive + QStringLiteral(" @") +
                  files_.sourceListInScript());
    if (v_.ftp) {
        ftp_.plain(QStringLiteral("put ") + v_.archivo + QStringLiteral(".RAR"));
        ftp_.plain(QStringLiteral("quit "));
        script_.plain(QStringLiteral("ftp.exe -n -i -s:") + files_.ftpCommandsInScript());
    } else {
        script_.plain(QStringLiteral("XCOPY ") + archive + QLatin1Char(' ') + v_.scriptDestino +
                      switches);
    }
    script_.plain(QStringLiteral("DEL ") + archive + QLatin1Char(' '));
}

// XCOPY cannot reach a server: the selection goes up through ftp.exe, in the session that
// sends archives, each entry as XCOPY would have copied it into the remote folder (the dated
// copy into a new dated folder there).
void Generation::buildUploadLines() {
    if (v_.tipoCopia == QLatin1String("CD")) {
        ftp_.plain(QStringLiteral("mkdir ") + v_.carpetaFechada);
        ftp_.plain(QStringLiteral("cd ") + v_.carpetaFechada);
    }
    for (const SelectionList::Entry& entry : std::as_const(entries_)) {
        const QString source = entry.path.contains(QLatin1Char(' '))
                                   ? QLatin1Char('"') + entry.path + QLatin1Char('"')
                                   : entry.path;
        ftp_.plain(QStringLiteral("mput ") + source + QStringLiteral(" /e"));
    }
    ftp_.plain(QStringLiteral("quit "));
    script_.plain(QStringLiteral("ftp.exe -n -i -s:") + files_.ftpCommandsInScript());
}

bool Generation::writeSourceList() {
    const QString path = files_.sourceList();
    LineFile::Writer list;
    for (const SelectionList::Entry& entry : entries_)
        list.plain(entry.path);
    // An empty selection has no list at all.
    if (list.bytes().isEmpty())
        return step([&](QString* error) { return removeIfPresent(path, error); }) !=
               StepOutcome::Aborted;
    return writeWhole(path, list);
}

// The dated folder or automatic archive the script now writes is noted as this definition's,
// so that keeping the last N backups never takes another's for one of them. A save that cannot
// note it goes on (the backup is only kept longer); a run stops, as for its other files.
bool Generation::noteBackup() {
    const QString made = backupOf(v_);
    if (!loaded_ || made.isEmpty())
        return true;
    QString error;
    if (BackupRecord::note(files_.nombre(), made, v_.generado, &error) || mode_ == Mode::Save)
        return true;
    problem_ = error;
    return false;
}

// Why the task script did not register the tasks, or an empty text. Deleting a task that is
// not there fails as it does on the original platform, and every save deletes before it
// creates, so that failure alone is no fault.
QString registrationProblem(const ChildOutcome& outcome) {
    if (!outcome.started)
        return outcome.startError;
    if (outcome.succeeded())
        return {};
    QStringList reasons;
    for (const QString& line : outcome.errorOutput.split(QLatin1Char('\n'))) {
        const QString reason = line.trimmed();
        if (!reason.isEmpty() && reason != CronScheduler::notFoundError())
            reasons << reason;
    }
    if (outcome.crashed)
        reasons << QStringLiteral("tarvex-cmd terminó de forma anormal.");
    return reasons.join(QLatin1Char('\n'));
}

bool Generation::registerTasks() {
    const QString path = files_.taskScript();
    LineFile::Writer tasks;
    for (const QString& line :
         TaskScript::lines(TaskSchedule::from(definicion_), files_.stem(), files_.script()))
        tasks.plain(line);
    if (!writeWhole(path, tasks))
        return false;

    const QString interpreter =
        AgregaBarra(ProgramFolder::executableDir()) + QStringLiteral("tarvex-cmd");
    ChildOutcome outcome;
    const StepOutcome started = runStep([&](QString* error) {
        outcome = runAndWait(interpreter, {PathResolver::resolve(path)},
                             PathResolver::resolve(ProgramFolder::datos()));
        *error = outcome.startError;
        return outcome.started;
    });
    if (started == StepOutcome::Aborted)
        return false;
    const QString problem = registrationProblem(outcome);
    TaskRegistration::record(files_.nombre(), problem);
    if (problem.isEmpty())
        return true;
    if (started == StepOutcome::Ignored) {
        // The operator has just been told why, in the step's own box.
        GrabaLog(files_.nombre(), QStringLiteral("Error al Generar"), QString());
        return false;
    }
    // A definition that was saved but will never run must not look scheduled: the list marks
    // it until a save registers its tasks.
    GrabaLog(files_.nombre(), QStringLiteral("Error al Generar"), QString());
    Operator::current().message(
        QStringLiteral("La copia \"%1\" quedó guardada, pero no se pudieron registrar sus tareas "
                       "programadas, así que no se ejecutará a su hora:\n\n%2\n\nCorrija el "
                       "problema y vuelva a guardarla.")
            .arg(files_.nombre(), problem),
        QStringLiteral("Aviso al operador"), Operator::Icon::Critical, Operator::Buttons::Ok);
    return false;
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
    Generation(Cual, Generation::Mode::Save).run();
}

RunScript prepareRunScript(const QString& Cual) {
    RunScript out;
    const DefinitionFiles files(Cual);
    ScriptValues v;
    try {
        v = ScriptValues::from(Cual, Definicion::load(Cual));
    } catch (const CatalogueError& failure) {
        out.problem = readFailure(files.header(), failure);
        return out;
    }
    out.at = v.generado;
    if (!namesDatedBackup(files))
        return out;
    // A name a save refuses gets no new script either.
    if (const QString problem = CatalogueValue::nameProblem(Cual); !problem.isEmpty()) {
        out.problem = problem;
        return out;
    }
    Generation generation(Cual, Generation::Mode::Run);
    generation.run();
    out.problem = generation.problem();
    out.at = generation.values().generado;
    if (out.problem.isEmpty())
        out.backup = backupOf(generation.values());
    return out;
}
