#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What an "mput" line of an ftp.exe command file sends, read from the local disk before the
// first byte goes: the files, each with its name relative to the remote folder, and the
// remote folders to make first. It follows XCOPY's reading of a source, so that a copy sent to
// a server holds what the same copy to a folder would: "folder\*.*" is the folder's matching
// files (with `subfolders`, those of every subfolder too, and the subfolders themselves, empty
// ones included), a folder alone is "folder\*.*", and a file is that file.
struct FtpUploadPlan {
    struct File {
        QString local;  // the local path
        QString remote; // relative to the remote folder, "/" between folders
    };
    QStringList folders; // relative to the remote folder, parents before children
    QList<File> files;   // in name order, a folder's files before its subfolders'

    // The plan for `source` (already resolved against the script's folder); false with the
    // reason in `error` when the source does not exist.
    static bool of(const QString& source, bool subfolders, FtpUploadPlan* plan, QString* error);

private:
    void addFolder(const QString& localDir, const QString& pattern, const QString& remoteDir,
                   bool subfolders);
};
