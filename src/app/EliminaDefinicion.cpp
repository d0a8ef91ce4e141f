/*
 * Deletes a definition's scheduled tasks and files in a fixed order, the first three steps each
 * through runStep so the operator can abort, retry or ignore. First come the cron tasks, which are
 * skipped while another definition owns the stem, then the selection list and the header. The
 * remaining files are removed without a box: removeTheRest collects error texts instead of
 * stopping, and EliminaDefinicion reports them in one warning.
 */
#include "app/EliminaDefinicion.h"

#include "catalogue/DefinitionFiles.h"
#include "catalogue/SideFiles.h"
#include "catalogue/StemOwner.h"
#include "catalogue/TaskSchedule.h"
#include "platform/CronScheduler.h"
#include "util/Operator.h"
#include "util/PathResolver.h"
#include "util/RetryStep.h"
#include "util/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace {

bool removeIfPresent(const QString& path, QString* error) {
    QFile file(PathResolver::resolve(path));
    // A path that is missing or is not a regular file counts as removed, so a retried step
    // succeeds after a partial removal.
    if (!QFileInfo(file.fileName()).isFile() || file.remove())
        return true;
    *error = file.errorString();
    return false;
}

// Worded as a side file's removal is, so the operator reads one kind of line for each file.
bool removeCoreFile(const QString& path, QString* error) {
    const QString resolved = PathResolver::resolve(path);
    if (!QFileInfo(resolved).isFile())
        return true;
    // unlink is called directly so that errno can be described through SystemError; a file gone
    // between the check and the unlink (ENOENT) still counts as removed.
    if (::unlink(QFile::encodeName(resolved).constData()) == 0 || errno == ENOENT)
        return true;
    // errno is kept before the QString calls below, which may change it.
    const int failure = errno;
    *error = QStringLiteral("No se pudo borrar el archivo «%1»: %2.")
                 .arg(QDir::toNativeSeparators(resolved), SystemError::describe(failure));
    return false;
}

// The files left once the header is gone: none has a box of its own, since the definition the
// operator deleted is already gone from the list. What could not be removed is returned.
QStringList removeTheRest(const DefinitionFiles& files, bool stemShared) {
    QStringList failures;
    // One error text is reused: each failing call overwrites it before it is appended, so failures
    // holds one entry per file that stayed.
    QString error;
    QStringList core{files.runLog()};
    // The run log is removed even when the stem is shared; the scripts and the source list only
    // when it is not.
    if (!stemShared)
        core << files.script() << files.taskScript() << files.sourceList();
    for (const QString& path : core)
        if (!removeCoreFile(path, &error))
            failures << error;
    for (const DefinitionSideFile* file : SideFiles::all()) {
        // Side files not marked to go with the definition stay, and so do stem-named ones while
        // the stem is shared.
        if (!file->removedWithDefinition ||
            (stemShared && file->named == DefinitionSideFile::Named::ByStem))
            continue;
        if (!file->remove(files.nombre(), &error))
            failures << error;
    }
    return failures;
}

} // namespace

void EliminaDefinicion(const QString& nombre, const std::function<void()>& betweenSteps) {
    const DefinitionFiles files(nombre);
    // Asks StemOwner whether any definition other than this one holds the same stem.
    const bool stemShared = StemOwner::of(files.stem(), nombre).has_value();
    // With a shared stem the short-circuit skips task removal entirely.
    if (!stemShared && runStep([&](QString* e) {
                           return CronScheduler().removeTasks(TaskSchedule::taskNames(files.stem()),
                                                              e);
                       }) == StepOutcome::Aborted)
        return;
    if (betweenSteps)
        betweenSteps();
    // An abort here or at the header returns at once, leaving every later file in place.
    if (runStep([&](QString* e) { return removeIfPresent(files.selection(), e); }) ==
        StepOutcome::Aborted)
        return;
    if (runStep([&](QString* e) { return removeIfPresent(files.header(), e); }) ==
        StepOutcome::Aborted)
        return;
    const QStringList failures = removeTheRest(files, stemShared);
    if (failures.isEmpty())
        return;
    Operator::current().message(
        QStringLiteral("La definición %1 se eliminó, pero estos archivos suyos no se pudieron "
                       "borrar:\n%2")
            .arg(nombre, failures.join(QLatin1Char('\n'))),
        QStringLiteral("Aviso al Operador"), Operator::Icon::Warning, Operator::Buttons::Ok);
}
