// What a run of a restore has to do, and how far it is.
#include "backup/RestoreTally.h"

#include "backup/RestoreSupport.h"

RestoreTally::RestoreTally(const QList<RestoreItem>& items,
                           std::function<void(const RestoreProgress&)> progress)
    : progress_(std::move(progress)) {
    for (int i = 0; i < items.size(); ++i) {
        const RestoreItem& item = items[i];
        if (!item.place.refusal.isEmpty())
            outcome_.refused.append(
                QStringLiteral("%1: %2").arg(item.entry.path, item.place.refusal));
        else if (!item.write && !item.skipped.isEmpty() &&
                 item.entry.type != BackupEntry::Type::Folder)
            outcome_.skipped.append(
                QStringLiteral("%1: %2").arg(RestoreSupport::shown(item), item.skipped));
        if (!item.write)
            continue;
        if (item.entry.type == BackupEntry::Type::File && !files_.contains(item.entry.path)) {
            files_.insert(item.entry.path, i);
            ++told_.totalFiles;
            told_.totalBytes += item.entry.size;
        }
    }
}

void RestoreTally::landed(const RestoreItem& item, bool tell) {
    ++filesDone_;
    if (!tell || !progress_)
        return;
    told_.files = filesDone_.load();
    told_.bytes = bytes_.load();
    told_.current = RestoreSupport::shown(item);
    progress_(told_);
}
