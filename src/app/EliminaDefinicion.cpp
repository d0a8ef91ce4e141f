#include "app/EliminaDefinicion.h"

#include "catalogue/DefinitionFiles.h"
#include "catalogue/SideFiles.h"
#include "catalogue/StemOwner.h"
#include "catalogue/TaskSchedule.h"
#include "platform/CronScheduler.h"
#include "util/PathResolver.h"
#include "util/RetryStep.h"

#include <QFile>
#include <QFileInfo>

namespace {

bool removeIfPresent(const QString& path, QString* error) {
    QFile file(PathResolver::resolve(path));
    if (!QFileInfo(file.fileName()).isFile() || file.remove())
        return true;
    *error = file.errorString();
    return false;
}

} // namespace

void EliminaDefinicion(const QString& nombre, const std::function<void()>& betweenSteps) {
    const DefinitionFiles files(nombre);
    if (!StemOwner::of(files.stem(), nombre) &&
        runStep([&](QString* e) {
            return CronScheduler().removeTasks(TaskSchedule::taskNames(files.stem()), e);
        }) == StepOutcome::Aborted)
        return;
    if (betweenSteps)
        betweenSteps();
    if (runStep([&](QString* e) { return removeIfPresent(files.selection(), e); }) ==
        StepOutcome::Aborted)
        return;
    if (runStep([&](QString* e) { return removeIfPresent(files.header(), e); }) ==
        StepOutcome::Aborted)
        return;
    // The side files whose rows say so go quietly, after the header: the definition is no
    // longer listed, and a leftover is no reason to ask the operator again.
    for (const DefinitionSideFile* file : SideFiles::all())
        if (file->removedWithDefinition)
            file->remove(nombre);
}
