#include "app/EliminaDefinicion.h"

#include "catalogue/CatchUpSetting.h"
#include "catalogue/DefinitionFiles.h"
#include "catalogue/RetentionSetting.h"
#include "catalogue/StemOwner.h"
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

} // namespace

void EliminaDefinicion(const QString& nombre) {
    const DefinitionFiles files(nombre);
    if (runStep([&](QString* e) { return removeIfPresent(files.selection(), e); }) ==
        StepOutcome::Aborted)
        return;
    if (runStep([&](QString* e) { return removeIfPresent(files.header(), e); }) ==
        StepOutcome::Aborted)
        return;
    RetentionSetting::write(nombre, 0);
    CatchUpSetting::write(nombre, true);
    // The notes of ours that only the definition's own runs write.
    for (const QString& note : {files.waiting(), files.noticeStamp()})
        QFile::remove(PathResolver::resolve(note));
    // A header that could not be deleted keeps the definition, and with it its tasks.
    if (StemOwner::of(files.stem()))
        return;
    runStep([&](QString* e) {
        return CronScheduler().removeTasks(TaskSchedule::taskNames(files.stem()), e);
    });
}
