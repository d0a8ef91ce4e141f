#pragma once

// The folders a restore writes in. Those between an entry's root and its folder are made as
// needed, and none of those already there may be a link (nor anything but a folder), so that
// nothing is written where a link would lead; the root itself is the operator's choice and is
// taken as it is. The backup's own folders get their stored modes and times at the end.

#include "backup/RestoreItem.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <mutex>

class RestoreFolders {
public:
    // Makes the folders between `root` and `folder`; false with `error` (a whole sentence).
    static bool make(const QString& folder, const QString& root, QString* error);

    // make(), once a run for each folder: thousands of files share a few folders, and looking
    // at every folder on the way again for each file cost as much as writing it. The writers
    // of a restore share one RestoreFolders, from any thread.
    bool ready(const QString& folder, const QString& root, QString* error);

    // The backup's folders to write, made first so that even empty ones come back; each one
    // that cannot be made is added to `failures`.
    void makeChosen(const QList<RestoreItem>& items, QStringList* failures);

    // The backup's folders written get their stored modes and times, deepest first: writing
    // inside a folder changes its time, so this comes once everything else is written.
    static void finish(const QList<RestoreItem>& items);

private:
    std::mutex mutex_;
    QSet<QString> ready_; // root, a NUL, the folder
};
