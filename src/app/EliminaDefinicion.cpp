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
    // Then, without a box of their own, the side files whose rows say they go with it: the
    // definition the operator deleted is already gone from the list.
    for (const DefinitionSideFile* file : SideFiles::all())
        if (file->removedWithDefinition)
            file->remove(nombre);
}
