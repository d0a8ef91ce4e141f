#include "catalogue/StaleTemporaries.h"

#include "util/AtomicFile.h"
#include "util/Clock.h"
#include "util/PathResolver.h"
#include "util/ProgramFolder.h"
#include "util/TemporaryName.h"
#include "util/Utilidades.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr qint64 kMinimumAgeSeconds = 60;
}

int StaleTemporaries::removeFrom(const QString& folder, const QDateTime& now) {
    const QDateTime limit = now.addSecs(-kMinimumAgeSeconds);
    int removed = 0;
    const QFileInfoList entries =
        QDir(PathResolver::resolve(folder)).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        // A link is never one of ours: the writer creates plain files only.
        if (entry.isSymLink() || !AtomicFile::isTemporaryName(entry.fileName()))
            continue;
        if (entry.lastModified() >= limit)
            continue;
        if (QFile::remove(entry.absoluteFilePath()))
            ++removed;
    }
    // What killed runs left under the program's other temporary names (an archive being
    // written, a landed copy): they tell their process, so a live run's are never taken.
    return removed + TemporaryName::sweep(folder, kMinimumAgeSeconds);
}

int StaleTemporaries::removeFromDataFolders() {
    const QDateTime now = Clock::current().now();
    return removeFrom(ProgramFolder::datos(), now) +
           removeFrom(AgregaBarra(ProgramFolder::dataRoot()) + QStringLiteral("CFG"), now);
}
