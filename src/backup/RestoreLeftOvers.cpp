/*
 * Collects the distinct parent folders of every placed item's destination, so a folder shared by
 * many items is swept once, and sums what each sweep removes.
 */
#include "backup/RestoreLeftOvers.h"

#include "util/TemporaryName.h"

#include <QFileInfo>
#include <QSet>

namespace {
constexpr long kMinimumAgeSeconds = 60;
}

int RestoreLeftOvers::removeFrom(const QList<RestoreItem>& items) {
    QSet<QString> folders;
    for (const RestoreItem& item : items)
        if (!item.place.destination.isEmpty())
            folders.insert(QFileInfo(item.place.destination).path());
    int removed = 0;
    for (const QString& folder : folders)
        removed += TemporaryName::sweep(folder, kMinimumAgeSeconds, kKind);
    return removed;
}
