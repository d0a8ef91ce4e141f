#pragma once

#include "backup/BackupEntry.h"
#include "ftp/TrustPolicy.h"

#include <QDateTime>
#include <QList>
#include <QString>

// One backup of a definition at its destination.
struct Backup {
    enum class Kind { Plain, Dated, AutoRar, NamedRar };
    Kind kind = Kind::Plain;
    QDateTime date;
    QDateTime modified; // when the folder or archive was last written, where the listing tells
    qint64 size = 0;
    int files = -1;   // -1 while unknown: an archive on an FTP server is not fetched to count
    QString name;     // the dated folder or archive name; the destination for a plain copy
    QString location; // the local path, or the path on the FTP server
    bool remote = false;
    bool isArchive() const { return kind == Kind::AutoRar || kind == Kind::NamedRar; }
};

// Where a definition keeps its backups, read from its header.
struct BackupSite {
    QString nombre;
    QString stem;
    QString tipo; // CR, CD, RA or RN
    QString destino;
    QString zipName;
    bool ftp = false;
    QString server;
    QString user;
    QString password;

    // Throws CatalogueError when the header cannot be read.
    static BackupSite of(const QString& nombre);
    // The local folder of the backups (a relative destination lies in Datos).
    QString folder() const;
};

// The backups a definition made at its destination, newest first. Only names built by the
// definition's own rules count: a folder or archive of another definition or of a person,
// however alike, is not listed. Local and cloud folders are read directly; at an FTP or SFTP
// destination every kind (copied folders too, walked through RemoteCopy) is listed through a
// session opened with `trust` (RunSession), and this machine's folders are never looked at.
// On a failure (the destination cannot be read, the server refuses) the list is empty and
// `error` says why.
namespace BackupHistory {
QList<Backup> list(const BackupSite& site, QString* error, TrustPolicy trust);
// The kind as the operator reads it.
QString kindText(Backup::Kind kind);
// What a local backup holds (a copied folder or an archive file at `path`), without
// extracting anything.
QList<BackupEntry> contents(const Backup& backup, const QString& path, QString* error);
} // namespace BackupHistory
