#pragma once

#include <QString>

class cFTP;

// Whether a file sent to a server arrived whole, asked before it takes its final name: the
// size the server reports (SIZE, or its listing when it has no SIZE) must be the local file's,
// and when the server offers a checksum of its own (HASH, else XCRC, else XMD5 in its FEAT)
// that checksum must be the local file's too.
struct FtpUploadCheck {
    bool ok = false;
    QString problem; // why not, in the operator's words
    QString how;     // what was compared: "tamaño", "tamaño y SHA-256"...
    qint64 size = 0; // the bytes checked

    // `remote` is the name the file was sent under, relative to the session's folder.
    static FtpUploadCheck of(cFTP& ftp, const QString& local, const QString& remote);
};
