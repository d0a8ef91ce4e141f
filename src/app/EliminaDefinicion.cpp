#include "app/EliminaDefinicion.h"

#include "catalogue/CatchUpSetting.h"
#include "catalogue/DefinitionFiles.h"
#include "catalogue/LastGoodRun.h"
#include "catalogue/RetentionSetting.h"
#include "catalogue/StemOwner.h"
#include "catalogue/TaskRegistration.h"
#include "catalogue/TaskSchedule.h"
#include "catalogue/VerifySetting.h"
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
    RetentionSetting::write(nombre, 0);
    TaskRegistration::record(nombre, QString());
    LastGoodRun::remove(nombre);
    VerifySetting::write(nombre, false);
    CatchUpSetting::write(nombre, true);
    // The notes of ours that only the definition's own runs write.
    for (const QString& note : {files.waiting(), files.noticeStamp()})
        QFile::remove(PathResolver::resolve(note));
}
