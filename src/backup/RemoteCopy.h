#pragma once

#include "backup/BackupEntry.h"

#include <QList>
#include <QString>

#include <atomic>

class cFTP;

// A plain or dated copy that went up to an FTP or SFTP server, worked on through a session
// that is already logged in: nothing here looks at this machine's folders, so a local folder
// that happens to have the remote one's path is never read, listed or removed.
//
// Remote paths are absolute, "/"-separated. Every listed name is taken as the server gives
// it; "." and ".." and names holding a "/" are never followed.
namespace RemoteCopy {

// Every file and folder under the remote folder `root`, with paths relative to it, sizes and
// modification times as the server lists them (the server keeps no permission bits we read).
// False with the session's reason in `error` when a folder cannot be listed.
bool walk(cFTP& ftp, const QString& root, QList<BackupEntry>* entries, QString* error);

// Downloads each file of `files` (entries of walk()) from `root` into the same relative path
// under the local folder `into`, making its folders; a file lands whole or not at all. False
// with the reason in `error` at the first file that cannot be fetched, or when `stop` is set.
bool fetch(cFTP& ftp, const QString& root, const QList<BackupEntry>& files, const QString& into,
           const std::atomic<bool>* stop, QString* error);

// Removes the remote folder `root` with everything in it: the files, then the folders from
// the deepest up, then `root` itself. False with the reason in `error` at the first failure.
bool remove(cFTP& ftp, const QString& root, QString* error);

// `folder` and `name` joined by one "/".
QString join(const QString& folder, const QString& name);

} // namespace RemoteCopy
