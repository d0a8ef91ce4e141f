#include "app/CatalogueWatcher.h"

#include "catalogue/DefinitionListing.h"
#include "util/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

CatalogueWatcher::CatalogueWatcher(QObject* parent) : QObject(parent) {
    gather_.setSingleShot(true);
    gather_.setInterval(kGatherMs);
    connect(&gather_, &QTimer::timeout, this, &CatalogueWatcher::changed);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &CatalogueWatcher::onChange);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &CatalogueWatcher::onChange);
}

void CatalogueWatcher::watch() {
    const QString datos = QDir::cleanPath(DefinitionListing::folder());
    // The data root too: "Datos" may be made after the window opened, or made anew.
    QStringList wanted{QDir::cleanPath(ProgramFolder::dataRoot())};
    if (QFileInfo(datos).isDir()) {
        wanted << datos;
        const QDir folder(datos);
        for (const QString& log :
             folder.entryList({QStringLiteral("*_Log.txt")}, QDir::Files | QDir::Hidden))
            wanted << folder.filePath(log);
    }
    const QStringList watched = watcher_.files() + watcher_.directories();
    const QSet<QString> keep(wanted.cbegin(), wanted.cend());
    QStringList gone;
    for (const QString& path : watched)
        if (!keep.contains(path))
            gone << path;
    if (!gone.isEmpty())
        watcher_.removePaths(gone);
    const QSet<QString> have(watched.cbegin(), watched.cend());
    QStringList added;
    for (const QString& path : wanted)
        if (!have.contains(path))
            added << path;
    // A catalogue larger than the system's watches still has its folder watched, which sees
    // every log replaced by a rename.
    if (!added.isEmpty())
        watcher_.addPaths(added);
}

void CatalogueWatcher::later() {
    gather_.start();
}

void CatalogueWatcher::onChange() {
    // A watched log replaced by a rename has dropped out of the watch list; a new definition's
    // log is not on it yet.
    watch();
    if (!gather_.isActive())
        gather_.start();
}
