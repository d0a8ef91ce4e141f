#pragma once

#include "backup/BackupEntry.h"
#include "backup/BackupHistory.h"

#include <QList>
#include <QString>
#include <QStringList>

// Where each entry of a backup goes back to, and which entries may not: the rules that keep
// a restore inside its target, without touching any file.
//
// To another folder, an entry goes to TARGET/its stored path. To its original place, an
// entry of a copied folder goes back into the selected folder (or beside the selected file)
// it came from; an archive entry, stored as its whole path without the root, goes back to
// that path, and only when it lies within the definition's selection. Either way the
// folder it may not leave is its `root`.
//
// Refused and named: an absolute stored path, a path with "..", a link that points out of
// its root, and special files. Links and hard links are judged together once every entry is
// placed (RestoreLinkJudge).
namespace RestorePlan {

// No destination and no refusal: nothing to do (a folder that is already the root or above it).
struct Place {
    QString destination; // empty when refused
    QString root;        // nothing of this entry is written outside this folder
    QString refusal;     // why it is not restored
};

struct Origin {
    QList<QString> folders; // selected folders ("F\*.*" entries), without the wildcard
    QList<QString> files;   // selected files
    static Origin of(const QString& nombre); // throws CatalogueError
};

// A stored path that may never be written anywhere: why, or empty.
QString pathProblem(const QString& stored);
// Where `entry` goes: to `target` when given, else to its original place.
Place place(const BackupEntry& entry, bool archive, const QString& target, const Origin& origin);
// Whether `entry`, placed at `place`, is among the chosen `paths` (stored or original paths,
// a folder taking all it holds); no paths choose everything.
bool chosen(const BackupEntry& entry, const Place& place, const QStringList& paths);

} // namespace RestorePlan
