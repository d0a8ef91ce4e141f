#pragma once

#include <QString>
#include <QStringList>

// What one folder holds, as the folder and file lists show it: subfolders and files by name,
// hidden ones included (on this system a dot file is an ordinary file to back up), each list
// in name order without regard to case.
struct FolderContents {
    QString path;
    bool readable = false;
    QStringList folders;
    QStringList files;

    // Reads the folder. May block as long as the file system does: call it off the window's
    // thread (AsyncTask).
    static FolderContents read(const QString& path);
};
