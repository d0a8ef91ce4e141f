#pragma once

#include <QList>
#include <QString>

// The definitions stored in Datos as the main list shows them, read afresh on every call:
// one row per header file (a plain file whose name ends in "CAB.txt", any case), named by
// its "NOMBRE:" line, with its destination, the last run and status from its run log, and
// the destination kind.
namespace DefinitionListing {

enum class Kind { Folder, GoogleDrive, Dropbox, Ftp };

struct Row {
    QString nombre;
    QString destino;
    QString ultimaEjecucion;
    QString estado;
    Kind kind = Kind::Folder;
};

// Header files are taken in the order of their file names without regard to case, the order
// a Windows volume lists them in. A header that cannot be read, or that has no "NOMBRE:"
// line, gives no row; the rest of the list is still read.
QList<Row> read();

// The kind as ObtieneDato tells it for the name: Google Drive, then Dropbox, then FTP, each
// overriding the one before. A name whose header cannot be read is a folder.
Kind kindOf(const QString& nombre);

} // namespace DefinitionListing
