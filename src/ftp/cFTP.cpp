/*
 * Offers Windows-Internet-style FTP and SFTP calls over an FtpTransport built on libcurl. Each
 * call checks the connection and the names, runs the work through transport_, and on failure
 * records a Windows error code and a text under a label naming the call (ReportFTPError); callers
 * read it afterwards. The current folder is kept here in currentDir_: relative names are joined to
 * it by absolute(), an FTP server is sent CWD to it again before folder queries, and an SFTP
 * session has no other current folder. OpenConnection must succeed before any other call; it
 * refuses when the trust store is damaged, and it starts the host key or certificate check before
 * logging in. Listings are kept in listing_, which GetDirectoryListing replaces and Directory
 * returns.
 */
#include "ftp/cFTP.h"

#include "ftp/FtpStreams.h"
#include "ftp/FtpTrust.h"
#include "ftp/modFTP.h"
#include "util/Ansi.h"
#include "util/PathResolver.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <iterator>

#include <curl/curl.h>

namespace {

// The path of a 257 reply: '257 "/a ""b"" c" is the current directory.' (quotes doubled).
QString pathOf257(const QString& text) {
    // mid(4) drops "257 ". An unquoted path is its first word. A quoted one runs to the first
    // single quote, with each doubled quote kept once: '"/a ""b"" c"' gives /a "b" c.
    const QString rest = text.mid(4);
    if (!rest.startsWith(QLatin1Char('"')))
        return rest.section(QLatin1Char(' '), 0, 0);
    QString path;
    for (qsizetype i = 1; i < rest.size(); ++i) {
        if (rest.at(i) == QLatin1Char('"')) {
            if (i + 1 < rest.size() && rest.at(i + 1) == QLatin1Char('"')) {
                path.append(QLatin1Char('"'));
                ++i;
                continue;
            }
            break;
        }
        path.append(rest.at(i));
    }
    return path;
}

} // namespace

cFTP::cFTP(QObject* parent) : QObject(parent) {
    // A failure here only records an error; later calls try again through ensureHandle.
    ensureHandle();
}

cFTP::~cFTP() = default;

bool cFTP::ensureHandle() {
    if (transport_.ensureHandle())
        return true;
    ReportFTPError(ERROR_INTERNET_OUT_OF_HANDLES, QStringLiteral("InternetOpen"));
    return false;
}

const cDirList& cFTP::Directory() {
    // Never null: an empty list stands in when no listing has been made.
    if (!listing_)
        listing_ = std::make_unique<cDirList>();
    return *listing_;
}

void cFTP::ReportFTPError(quint32 code, const QString& label, const QString& message) {
    lastErrorCode_ = code;
    lastError_ = FtpErrors::describe(code, label, message);
}

void cFTP::reportCurlError(int curlCode, const QString& label) {
    quint32 code = 0;
    QString text;
    // The transport's own explanation of the failure, when it has one, wins over the generic
    // mapping below.
    if (transport_.explainFailure(curlCode, &code, &text)) {
        ReportFTPError(code, label, text);
        return;
    }
    code = FtpErrors::fromCurl(curlCode, transport_.replyCode());
    if (code == ERROR_INTERNET_EXTENDED_ERROR) {
        QString serverText;
        // Later replies overwrite earlier ones, so the text of the last reply coded 400 or above
        // is used. With none, the transport's last reply is used.
        for (const FtpTransport::Reply& r : transport_.replies())
            if (r.code >= 400)
                serverText = r.text;
        ReportFTPError(code, label, serverText.isEmpty() ? transport_.lastReply() : serverText);
        return;
    }
    text = FtpErrors::systemMessage(code);
    const QString curlText = transport_.curlError();
    // Only internal errors get libcurl's error text, appended in parentheses.
    if (code == ERROR_INTERNET_INTERNAL_ERROR && !curlText.isEmpty())
        text += QStringLiteral(" (") + curlText + QLatin1Char(')');
    ReportFTPError(code, label, text);
}

bool cFTP::requireConnection(const QString& label) {
    // A session that is not connected and one without a handle are both reported as an invalid
    // handle.
    if (!connected_ || !ensureHandle()) {
        ReportFTPError(ERROR_INVALID_HANDLE, label);
        return false;
    }
    return true;
}

bool cFTP::checkPath(const QString& path, const QString& label) {
    // A line break in a name would end the command early and start another one.
    static const QRegularExpression control(QStringLiteral("[\\x00\\r\\n]"));
    if (path.contains(control)) {
        ReportFTPError(ERROR_INVALID_PARAMETER, label,
                       QStringLiteral("El nombre contiene caracteres de control."));
        return false;
    }
    // In a session that is not UTF-8, the name must be encodable by Ansi, or the server would not
    // get it as written.
    if (!transport_.utf8() && !Ansi::canEncode(path)) {
        ReportFTPError(ERROR_INVALID_PARAMETER, label,
                       QStringLiteral("El nombre contiene caracteres que el servidor no admite."));
        return false;
    }
    return true;
}

// Connected, and both `path` and the current folder can be sent to the server.
bool cFTP::readyFor(const QString& path, const QString& label) {
    // currentDir_ is checked too, because FTP commands send it again with CWD.
    return requireConnection(label) && checkPath(path, label) && checkPath(currentDir_, label);
}

QString cFTP::absolute(const QString& remote) const {
    // A name that starts with '/' is used as it is. Otherwise it is joined to the current folder:
    // "/a" and "b" give "/a/b", "/" and "b" give "/b". ".." is not resolved here.
    if (remote.startsWith(QLatin1Char('/')))
        return remote;
    QString base = currentDir_;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + remote;
}

bool cFTP::runCommands(const QList<QByteArray>& commands, const QString& label) {
    return succeeded(transport_.runCommands(commands), label);
}

// Where a CWD landed, from the server's answer to the PWD after it.
bool cFTP::takeFolderFromReply(const QString& label) {
    const QList<FtpTransport::Reply>& replies = transport_.replies();
    // The search runs from the end, so the 257 answer of the last PWD is used; the 250 answers of
    // the CWDs are skipped.
    for (qsizetype i = replies.size() - 1; i >= 0; --i) {
        if (replies.at(i).code == 257) {
            currentDir_ = pathOf257(replies.at(i).text);
            return true;
        }
    }
    ReportFTPError(ERROR_INTERNET_EXTENDED_ERROR, label, transport_.lastReply());
    return false;
}

bool cFTP::OpenConnection(const QString& sServer, const QString& sUser, const QString& sPassword) {
    return OpenConnection(ServerAddress::parse(sServer), sUser, sPassword);
}

bool cFTP::OpenConnection(const ServerAddress& server, const QString& sUser,
                          const QString& sPassword) {
    const QString label = QStringLiteral("InternetConnect");
    // Any earlier connection is closed first, which also renews the libcurl handle.
    CloseConnection();
    if (!ensureHandle())
        return false;
    if (!server.isValid()) {
        ReportFTPError(ERROR_INTERNET_INVALID_URL, label);
        return false;
    }

    // Without the keys trusted so far, any server could pass for the one we know.
    if (const QString problem = FtpTrust::storeProblem(); !problem.isEmpty()) {
        // The reason is the store's own Spanish text, reported as a security channel error.
        ReportFTPError(ERROR_INTERNET_SECURITY_CHANNEL_ERROR, label, problem);
        return false;
    }
    // The last argument is true when INTERNET_FLAG_PASSIVE is not set in connectionFlags_.
    transport_.setServer(server, sUser, sPassword, !(connectionFlags_ & INTERNET_FLAG_PASSIVE));
    // The check is started before login, so it judges the first key exchange or handshake.
    // acceptUnverified_ decides what an unknown server gets.
    if (server.isSftp())
        transport_.ssh().begin(server, sUser, !sPassword.isEmpty(), acceptUnverified_);
    else
        transport_.tls().begin(server, acceptUnverified_);
    const int rc = transport_.login();
    if (rc != FtpTransport::Ok) {
        reportCurlError(rc, label);
        return false;
    }
    // A login folder that is not absolute, an empty one included, becomes "/".
    currentDir_ = transport_.entryPath();
    if (!currentDir_.startsWith(QLatin1Char('/')))
        currentDir_ = QStringLiteral("/");
    // connected_ is set only after a successful login, so every failure above leaves the session
    // closed.
    connected_ = true;
    return true;
}

void cFTP::CloseConnection() {
    // The connection lives in the handle's cache; only dropping the handle closes it. A
    // failed login's handle goes too: every login starts on a fresh one, so that no connection
    // or TLS session of an earlier login is taken up without a handshake judged anew.
    if (transport_.hasHandle()) {
        // A new handle is taken right away, so later calls find one ready.
        transport_.dropHandle();
        ensureHandle();
    }
    connected_ = false;
}

QString cFTP::GetFTPDirectory() {
    const QString label = QStringLiteral("FtpGetCurrentDirectory");
    if (!requireConnection(label) || !checkPath(currentDir_, label))
        return {};
    // SFTP has no current folder of the server's: ours is the one.
    if (transport_.isSftp())
        return currentDir_;
    // CWD first: after a reconnect the server would be back in the login folder.
    if (!runCommands({"CWD " + transport_.encode(currentDir_), QByteArrayLiteral("PWD")}, label) ||
        !takeFolderFromReply(label))
        return {};
    return currentDir_;
}

bool cFTP::SetFTPDirectory(const QString& sDir) {
    const QString label = QStringLiteral("FtpSetCurrentDirectory");
    if (!readyFor(sDir, label))
        return false;
    // The empty name is checked after readyFor, so a closed session reports an invalid handle
    // first.
    if (sDir.isEmpty()) {
        ReportFTPError(ERROR_INVALID_PARAMETER, label);
        return false;
    }
    if (transport_.isSftp())
        return enterSftpFolder(sDir, label);
    // The server resolves the name (".." and links included) and says where it landed.
    QList<QByteArray> commands;
    // For a relative name, the server is first sent back to our current folder, so it resolves the
    // name from there. With current "/a" and "b", the commands are CWD /a, CWD b, PWD.
    if (!sDir.startsWith(QLatin1Char('/')))
        commands.append("CWD " + transport_.encode(currentDir_));
    commands.append("CWD " + transport_.encode(sDir));
    commands.append(QByteArrayLiteral("PWD"));
    return runCommands(commands, label) && takeFolderFromReply(label);
}

// The folder `sDir` leads to from the current one, if the server lists it: SFTP resolves
// names on our side, ".." included.
bool cFTP::enterSftpFolder(const QString& sDir, const QString& label) {
    // cleanPath resolves "." and ".." by text alone. With current "/a/b", "../c" gives "/a/c". The
    // listing only proves the folder exists; its entries are dropped.
    const QString target = QDir::cleanPath(absolute(sDir));
    QList<FtpListParser::Entry> entries;
    int rc = FtpTransport::Ok;
    // A listing that broke off fails as well, so only a folder listed in full is entered.
    if (listFolder(target, &entries, &rc) != ListResult::Ok) {
        reportCurlError(rc, label);
        return false;
    }
    // An empty result falls back to the root.
    currentDir_ = target.isEmpty() ? QStringLiteral("/") : target;
    return true;
}

bool cFTP::succeeded(int curlCode, const QString& label) {
    if (curlCode == FtpTransport::Ok)
        return true;
    reportCurlError(curlCode, label);
    return false;
}

bool cFTP::RenameFTPFile(const QString& sExisting, const QString& sNewName) {
    const QString label = QStringLiteral("RenameFTPFile");
    if (!requireConnection(label) || !checkPath(sExisting, label) || !checkPath(sNewName, label))
        return false;
    // Both names are made absolute; currentDir_ itself is not checked here.
    return succeeded(transport_.rename(absolute(sExisting), absolute(sNewName)), label);
}

// A command that takes one remote name.
bool cFTP::commandOn(int (FtpTransport::*command)(const QString&), const QString& path,
                     const QString& label) {
    if (!requireConnection(label) || !checkPath(path, label))
        return false;
    // The member pointer lets one path of checks serve makeDir, removeDir and removeFile.
    return succeeded((transport_.*command)(absolute(path)), label);
}

bool cFTP::QueryFTPFile(const QString& sRemote, const QList<QByteArray>& commands,
                        QList<FtpTransport::Reply>* replies) {
    const QString label = QStringLiteral("QueryFTPFile");
    // Cleared first, so a refused call leaves no replies from before.
    replies->clear();
    if (!requireConnection(label) || !checkPath(sRemote, label))
        return false;
    const QByteArray name = transport_.encode(absolute(sRemote));
    QList<QByteArray> sent;
    // Each "%1" becomes the encoded absolute name: "SIZE %1" gives "SIZE /a/b". Each command is a
    // copy, so the caller's list is unchanged.
    for (QByteArray command : commands)
        sent << command.replace("%1", name);
    const bool ok = runCommands(sent, label);
    *replies = transport_.replies();
    return ok;
}

bool cFTP::CreateFTPDirectory(const QString& sDirectory) {
    return commandOn(&FtpTransport::makeDir, sDirectory, QStringLiteral("CreateFTPDirectory"));
}

bool cFTP::RemoveFTPDirectory(const QString& sDirectory) {
    return commandOn(&FtpTransport::removeDir, sDirectory, QStringLiteral("RemoveFTPDirectory"));
}

bool cFTP::DeleteFTPFile(const QString& sRemote) {
    return commandOn(&FtpTransport::removeFile, sRemote, QStringLiteral("DeleteFTPFile"));
}

cFTP::ListResult cFTP::listFolder(const QString& absDir, QList<FtpListParser::Entry>* entries,
                                  int* curlCode) {
    *curlCode = transport_.list(absDir, entries, listHidden_);
    if (*curlCode == FtpTransport::Ok)
        return ListResult::Ok;
    // A failure after some entries were parsed counts as BrokeOff, a partial listing; one with
    // none counts as Failed.
    return entries->isEmpty() ? ListResult::Failed : ListResult::BrokeOff;
}

const cDirList* cFTP::GetDirectoryListing(const QString& sFilter) {
    // The old listing goes first, so a failed call leaves Directory() empty.
    listing_.reset();
    const QString first = QStringLiteral("FtpFindFirstFile");
    if (!readyFor(sFilter, first))
        return nullptr;
    QString dir = currentDir_;
    QString pattern = sFilter;
    const qsizetype slash = sFilter.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0) {
        dir = absolute(sFilter.left(slash + 1));
        pattern = sFilter.mid(slash + 1);
    }

    QList<FtpListParser::Entry> entries;
    int rc = FtpTransport::Ok;
    const ListResult result = listFolder(dir, &entries, &rc);
    // Entries are added before the result is judged, so a listing that broke off keeps the entries
    // received, though the call returns nullptr.
    for (const FtpListParser::Entry& entry : std::as_const(entries)) {
        if (!FtpListParser::matchesFilter(entry.name, pattern))
            continue;
        // listing_ is made only at the first match, so a listing where nothing matches returns
        // nullptr and reports no error.
        if (!listing_)
            listing_ = std::make_unique<cDirList>();
        // An invalid modification time gives a null time. The creation time falls back to the
        // write time, and the write time also serves as the last access time.
        const QDateTime written = entry.modified.isValid()
                                      ? FileTimeToLocalDate(DateToFileTime(entry.modified))
                                      : QDateTime();
        const QDateTime created =
            entry.created.isValid() ? FileTimeToLocalDate(DateToFileTime(entry.created)) : written;
        listing_->Add(FtpListParser::attributes(entry), created, written, written, entry.size,
                      entry.name);
    }
    if (result == ListResult::Failed) {
        reportCurlError(rc, first);
        return nullptr;
    }
    if (result == ListResult::BrokeOff) {
        // A listing that broke off partway is reported under the label of the following step.
        reportCurlError(rc, QStringLiteral("InternetFindNextFile"));
        return nullptr;
    }
    return listing_.get();
}

qint64 cFTP::GetFTPFileSize(const QString& sFile) {
    const QString label = QStringLiteral("FtpFindFirstFile");
    // -2 means an error was reported, -1 means there is no such file, and any other value is the
    // size.
    if (!readyFor(sFile, label))
        return -2;
    const QString path = absolute(sFile);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // "/a/b.zip" gives folder "/a/" and name "b.zip". A path ending in '/' gives an empty name and
    // -1.
    const QString dir = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    if (name.isEmpty())
        return -1;

    QList<FtpListParser::Entry> entries;
    int rc = FtpTransport::Ok;
    if (listFolder(dir, &entries, &rc) != ListResult::Ok) {
        // The folder itself is missing: no such file either.
        if (transport_.failedAsMissing(rc))
            return -1;
        reportCurlError(rc, label);
        return -2;
    }
    // With '*' or '?', the first entry in listing order that matches gives the size; a plain name
    // must match exactly, letter case included.
    const bool wildcard = name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
    for (const FtpListParser::Entry& entry : std::as_const(entries)) {
        if (entry.name == name || (wildcard && FtpListParser::matchesFilter(entry.name, name)))
            return entry.size;
    }
    return -1;
}

bool cFTP::upload(const QString& sLocal, const QString& sRemote, bool progress,
                  const QString& openLabel, const QString& writeLabel,
                  const QString& lastWriteLabel) {
    if (!readyFor(sRemote, openLabel))
        return false;
    const QString local = PathResolver::resolve(sLocal);
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly)) {
        ReportFTPError(ERROR_FILE_NOT_FOUND, openLabel,
                       QStringLiteral("No se puede abrir el archivo local %1: %2")
                           .arg(QDir::toNativeSeparators(local), file.errorString()));
        return false;
    }
    FtpStreams::Upload ctx;
    ctx.file = &file;
    // total is the local file's size, used to check the upload is complete and to report progress.
    ctx.total = file.size();
    ctx.ascii = transferType_ == FTP_TRANSFER_TYPE_ASCII;
    if (progress)
        ctx.progress = [this](qint64 done, qint64 total) {
            emit FileTransferProgress(done, total);
        };

    const int rc = transport_.upload(absolute(sRemote), &ctx);
    if (rc != FtpTransport::Ok) {
        // A failure to read the local file is reported as that, not as a server error.
        if (ctx.readFailed) {
            ReportFTPError(ERROR_READ_FAULT, writeLabel,
                           QStringLiteral("No se puede leer el archivo local %1: %2")
                               .arg(QDir::toNativeSeparators(local), file.errorString()));
        } else {
            // The label tells how far the upload got. For example, with 1000 bytes in all: before
            // the data transfer starts, the open label; with 400 sent, the write label; with all
            // sent, the last write label.
            const QString label = !transport_.dataTransferStarted() ? openLabel
                                  : ctx.sent < ctx.total            ? writeLabel
                                                                    : lastWriteLabel;
            reportCurlError(rc, label);
            // For SFTP this may replace the error just reported with a full-disk reason.
            reportFullDisk(rc, absolute(sRemote), ctx.total, label);
        }
        return false;
    }
    const qint64 uploaded = transport_.uploadedBytes();
    // The bytes libcurl reports as uploaded must equal ctx.wire, and the bytes read must equal the
    // file's size. Either mismatch reports the transfer as aborted.
    if (uploaded != ctx.wire || ctx.sent != ctx.total) {
        ReportFTPError(ERROR_INTERNET_CONNECTION_ABORTED, writeLabel,
                       QStringLiteral("La transferencia quedó incompleta: %1 de %2 bytes.")
                           .arg(uploaded)
                           .arg(ctx.wire));
        return false;
    }
    // An empty file still emits one progress signal, (0, 0).
    if (progress && ctx.total == 0)
        emit FileTransferProgress(0, 0);
    return true;
}

// An SFTP server tells a full disk as a bare "failure" (or nothing at all): once the failed
// upload's error is told, the server's file system is asked how much room is left, and a file
// that no longer fits says so instead.
void cFTP::reportFullDisk(int curlCode, const QString& remote, qint64 total, const QString& label) {
    if (!transport_.isSftp())
        return;
    // These failures have a reason of their own, told already.
    static const quint32 explained[] = {ERROR_INTERNET_LOGIN_FAILURE,
                                        ERROR_INTERNET_INVALID_CA,
                                        ERROR_INTERNET_SEC_CERT_ERRORS,
                                        ERROR_INTERNET_CANNOT_CONNECT,
                                        ERROR_INTERNET_NAME_NOT_RESOLVED,
                                        ERROR_FILE_NOT_FOUND,
                                        ERROR_INTERNET_TIMEOUT};
    // The check goes on for a disk-full code, or when the error already told is not one of those
    // listed above.
    if (curlCode != CURLE_REMOTE_DISK_FULL && std::find(std::begin(explained), std::end(explained),
                                                        lastErrorCode_) != std::end(explained))
        return;
    const QString server = transport_.security().server;
    // The free space is asked for the folder part of the remote path.
    const qint64 room = transport_.freeSpace(remote.left(remote.lastIndexOf(QLatin1Char('/')) + 1));
    // Without a disk-full code, the reason is given only when the room is known and is less than
    // the file. For example, 500 bytes free for a 1000-byte file gives the longer message. With a
    // disk-full code, it is given even when the room is unknown (room < 0), using the shorter
    // text.
    if (curlCode != CURLE_REMOTE_DISK_FULL && (room < 0 || room >= total))
        return;
    ReportFTPError(ERROR_WRITE_FAULT, label,
                   room < 0 ? QStringLiteral("El servidor SFTP %1 no lo permite: no queda espacio "
                                             "en el disco del servidor.")
                                  .arg(server)
                            : QStringLiteral("El servidor SFTP %1 no lo permite: no queda espacio "
                                             "en el disco del servidor (quedan %2 bytes libres "
                                             "y el archivo tiene %3).")
                                  .arg(server)
                                  .arg(room)
                                  .arg(total));
}

bool cFTP::download(const QString& sLocal, const QString& sRemote, qint64 total, bool progress,
                    const QString& openLabel, const QString& readLabel) {
    if (!readyFor(sRemote, openLabel))
        return false;
    const QString local = PathResolver::resolve(sLocal);
    // QSaveFile writes to a separate file until commit, so a failed download leaves any existing
    // local file as it was.
    QSaveFile file(local);
    if (!file.open(QIODevice::WriteOnly)) {
        ReportFTPError(ERROR_WRITE_FAULT, openLabel,
                       QStringLiteral("No se puede crear el archivo local %1: %2")
                           .arg(QDir::toNativeSeparators(local), file.errorString()));
        return false;
    }
    FtpStreams::Download ctx;
    ctx.file = &file;
    // total is -1 when the size is not known, as with SimpleFTPGetFile.
    ctx.total = total;
    if (progress)
        ctx.progress = [this](qint64 done, qint64 all) { emit FileTransferProgress(done, all); };

    const int rc =
        transport_.download(absolute(sRemote), transferType_ == FTP_TRANSFER_TYPE_ASCII, &ctx);
    if (rc != FtpTransport::Ok) {
        file.cancelWriting();
        if (ctx.writeFailed) {
            ReportFTPError(ERROR_WRITE_FAULT, readLabel,
                           QStringLiteral("No se puede escribir el archivo local %1: %2")
                               .arg(QDir::toNativeSeparators(local), file.errorString()));
            return false;
        }
        // The label depends on whether the data transfer had started.
        reportCurlError(rc, transport_.dataTransferStarted() ? readLabel : openLabel);
        return false;
    }
    if (!file.commit()) {
        ReportFTPError(ERROR_WRITE_FAULT, readLabel,
                       QStringLiteral("No se puede escribir el archivo local %1: %2")
                           .arg(QDir::toNativeSeparators(local), file.errorString()));
        return false;
    }
    // A download that received nothing still emits one progress signal.
    if (progress && ctx.received == 0)
        emit FileTransferProgress(0, total);
    return true;
}

bool cFTP::SimpleFTPPutFile(const QString& sLocal, const QString& sRemote) {
    const QString label = QStringLiteral("SimpleFtpPutFile");
    // No progress signals; the same label serves every step.
    return upload(sLocal, sRemote, false, label, label, label);
}

bool cFTP::SimpleFTPGetFile(const QString& sLocal, const QString& sRemote) {
    const QString label = QStringLiteral("SimpleFtpGetFile");
    return download(sLocal, sRemote, -1, false, label, label);
}

bool cFTP::FTPUploadFile(const QString& sLocal, const QString& sRemote) {
    // Names are trimmed, and a name that trims to empty is refused as an invalid parameter.
    const QString local = sLocal.trimmed();
    const QString remote = sRemote.trimmed();
    if (local.isEmpty() || remote.isEmpty()) {
        ReportFTPError(ERROR_INVALID_PARAMETER, QStringLiteral("FtpOpenFile:PutFile"));
        return false;
    }
    return upload(local, remote, true, QStringLiteral("FtpOpenFile:PutFile"),
                  QStringLiteral("InternetWriteFile"), QStringLiteral("InternetWriteFile2"));
}

bool cFTP::FTPDownloadFile(const QString& sLocal, const QString& sRemote) {
    const QString openLabel = QStringLiteral("FtpOpenFile:GetFile");
    const QString local = sLocal.trimmed();
    const QString remote = sRemote.trimmed();
    if (local.isEmpty() || remote.isEmpty()) {
        ReportFTPError(ERROR_INVALID_PARAMETER, openLabel);
        return false;
    }
    // The size is asked for first. -2 has already been reported. -1 is reported as a missing
    // remote file. A real size becomes the download's total for progress.
    const qint64 size = GetFTPFileSize(remote);
    if (size == -2)
        return false;
    if (size < 0) {
        ReportFTPError(ERROR_FILE_NOT_FOUND, openLabel,
                       QStringLiteral("No existe el archivo remoto %1.").arg(remote));
        return false;
    }
    return download(local, remote, size, true, openLabel, QStringLiteral("InternetReadFile"));
}
