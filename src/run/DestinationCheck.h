#pragma once

#include "catalogue/LastGoodRun.h"

#include <QString>
#include <QStringList>

// Whether a run may write to its destination folder: a removable disk that is not plugged in
// leaves the bare folder it is mounted on, and a copy there would fill the system disk and be
// reported as a good backup. Refused, before anything is written:
//  - a destination inside a mount folder (a folder of /media, /mnt or /run/media/USER, or a
//    mount point of the system's table) with nothing mounted on that folder now;
//  - a missing destination whose nearest existing parent is on another file system than the
//    one the last good run wrote to.
// Both are judged where the destination really lies, through every symbolic link on its way
// (DestinationPath): a link to a folder of a disk that is not plugged in is refused like that
// folder. A destination that exists, or that is missing on the expected file system, is used
// (XCOPY creates it) as always.
namespace DestinationCheck {

// Where the system keeps its mount folders; tests name folders of their own.
struct Places {
    QStringList mountParents; // each child folder of these is a mount folder
    QString fstab;            // its mount points are mount folders
    QString mountInfo;        // the mounts of now
};
// The system's places, or those a test put in their stead with usePlacesForTests (which
// takes a copy; no places puts the system's back).
Places systemPlaces();
void usePlacesForTests(const Places* places);

// The file system of a folder that may not exist yet: that of its nearest existing parent,
// its links followed.
struct FileSystem {
    QString nearest; // the nearest existing folder, the (followed) path itself when it exists
    QString mountPoint;
    QString device;
};
FileSystem fileSystemOf(const QString& folder, const Places& places = systemPlaces());

// Empty when the run may go on, else the reason, naming the destination as stored.
QString refusal(const QString& destino, const LastGoodRun& last,
                const Places& places = systemPlaces());

} // namespace DestinationCheck
