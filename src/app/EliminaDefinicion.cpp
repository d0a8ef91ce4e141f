#include "app/EliminaDefinicion.h"

#include "catalogue/CataloguePaths.h"
#include "catalogue/DefinitionListing.h"
#include "catalogue/RetentionSetting.h"
#include "platform/CronScheduler.h"
#include "script/TaskSchedule.h"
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

bool stemStillListed(const QString& stem) {
    for (const DefinitionListing::Row& row : DefinitionListing::read())
        if (CataloguePaths::stem(row.nombre).compare(stem, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool removeTasks(const QString& stem, QString* error) {
    CronScheduler scheduler;
    for (const QString& name : TaskSchedule::taskNames(stem)) {
        QString failure;
        if (!scheduler.remove(name, &failure) && failure != CronScheduler::notFoundError()) {
            *error = failure;
            return false;
        }
    }
    return true;
}

} // namespace

void EliminaDefinicion(const QString& nombre) {
    if (runStep([&](QString* e) {
            return removeIfPresent(CataloguePaths::selection(nombre), e);
        }) == StepOutcome::Aborted)
        return;
    if (runStep([&](QString* e) { return removeIfPresent(CataloguePaths::header(nombre), e); }) ==
        StepOutcome::Aborted)
        return;
    RetentionSetting::write(nombre, 0);
    // A header that could not be deleted keeps the definition listed, and with it its tasks.
    const QString stem = CataloguePaths::stem(nombre);
    if (stemStillListed(stem))
        return;
    runStep([&](QString* e) { return removeTasks(stem, e); });
}
