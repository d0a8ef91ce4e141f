#pragma once

#include "ftp/FtpListParser.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <cstddef>
#include <functional>

class QFile;
class QSaveFile;

// What moves over an FTP data connection, and the callbacks through which libcurl moves it:
// a local file read for an upload, a local file written by a download, and the lines of a
// folder listing. Each keeps the counts that tell afterwards whether the transfer was whole.
namespace FtpStreams {

// Reports progress: bytes of the local file done so far, and the whole.
using Progress = std::function<void(qint64 done, qint64 total)>;

struct Upload {
    QFile* file = nullptr;
    qint64 sent = 0; // bytes of the file
    qint64 wire = 0; // bytes handed over, after any line-end conversion
    qint64 total = 0;
    bool ascii = false;
    bool lastWasCr = false;
    bool readFailed = false;
    Progress progress; // none: no progress reported

    // libcurl's read callback; `user` is the Upload.
    static size_t read(char* buffer, size_t size, size_t count, void* user);
};

struct Download {
    QSaveFile* file = nullptr;
    qint64 received = 0;
    qint64 total = 0;
    bool writeFailed = false;
    Progress progress; // none: no progress reported

    // libcurl's write callback; `user` is the Download.
    static size_t write(char* data, size_t size, size_t count, void* user);
};

// The lines of a listing, parsed as they arrive: a listing that breaks off keeps every
// entry received before the break.
struct Listing {
    QByteArray pending;
    bool mlsd = false;
    QDateTime nowUtc;
    QList<FtpListParser::Entry>* entries = nullptr;
    std::function<QString(const QByteArray&)> decode;

    // libcurl's write callback; `user` is the Listing.
    static size_t write(char* data, size_t size, size_t count, void* user);
    // Takes the last line, when the listing did not end it with a line break.
    void finish();

private:
    void takeLine(const QByteArray& line);
};

} // namespace FtpStreams
