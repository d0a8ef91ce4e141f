#include "ftp/FtpTransport.h"

#include "ftp/FtpErrors.h"
#include "ftp/FtpSocket.h"
#include "ftp/FtpStreams.h"
#include "util/Ansi.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QRegularExpression>

#include <curl/curl.h>

#include <mutex>

namespace {

// An unreachable server must not hold the window for minutes.
constexpr long connectTimeoutSeconds = 15;
constexpr long replyTimeoutSeconds = 60;
constexpr long acceptTimeoutMs = 30000;
// A transfer that moves nothing for this long counts as broken off; tests shorten it through
// TARVEX_FTP_STALL_SECONDS.
constexpr long defaultStalledSeconds = 60;
constexpr long uploadBufferSize = 256 * 1024;
// How long the transfer loop waits for any of its connections before it looks again.
constexpr int pollMs = 20;

// RFC 3986 unreserved characters stay; every other byte is escaped, the slashes of the
// path included, because the caller joins the components.
QByteArray percentEncode(const QByteArray& bytes) {
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            out.append(ch);
        } else {
            out.append('%');
            out.append(hex[c >> 4]);
            out.append(hex[c & 0xF]);
        }
    }
    return out;
}

struct SList {
    curl_slist* list = nullptr;
    ~SList() { curl_slist_free_all(list); }
    void append(const QByteArray& line) { list = curl_slist_append(list, line.constData()); }
};

size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

QByteArray typeCommand(bool ascii) {
    return ascii ? QByteArrayLiteral("TYPE A") : QByteArrayLiteral("TYPE I");
}

long stalledSeconds() {
    bool ok = false;
    const long seconds = qEnvironmentVariableIntValue("TARVEX_FTP_STALL_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : defaultStalledSeconds;
}

// Bytes moved by the request under way, both ways, the server's replies included.
curl_off_t movedBytes(CURL* curl) {
    curl_off_t down = 0, up = 0;
    long headers = 0;
    curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &down);
    curl_easy_getinfo(curl, CURLINFO_SIZE_UPLOAD_T, &up);
    curl_easy_getinfo(curl, CURLINFO_HEADER_SIZE, &headers);
    return down + up + headers;
}

} // namespace

FtpTransport::~FtpTransport() {
    dropHandle();
}

bool FtpTransport::ensureHandle() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (!curl_)
        curl_ = curl_easy_init();
    if (!multi_)
        multi_ = curl_multi_init();
    return curl_ != nullptr && multi_ != nullptr;
}

void FtpTransport::dropHandle() {
    // The login's connection lives in the multi handle's cache: cleaning it up closes it.
    if (multi_)
        curl_multi_cleanup(multi_);
    multi_ = nullptr;
    if (curl_)
        curl_easy_cleanup(curl_);
    curl_ = nullptr;
}

void FtpTransport::setServer(const ServerAddress& server, const QString& user,
                             const QString& password, bool activeMode) {
    server_ = server;
    sftp_ = server.isSftp();
    user_ = user.toUtf8();
    password_ = password.toUtf8();
    activeMode_ = activeMode;
    utf8_ = true;
    mlsd_ = false;
    listAllRefused_ = false;
}

QByteArray FtpTransport::encode(const QString& text) const {
    return utf8_ ? text.toUtf8() : Ansi::encode(text);
}

QString FtpTransport::decode(const QByteArray& bytes) const {
    return utf8_ ? QString::fromUtf8(bytes) : Ansi::decode(bytes);
}

QByteArray FtpTransport::urlPath(const QString& absPath, bool folder) const {
    // "%2F" first makes the path absolute to libcurl, which then sends it whole in the
    // command (no CWD walk), so the server's own folder never goes stale under us. An SFTP
    // path is absolute as it stands.
    QByteArray path(sftp_ ? "" : "%2F");
    const QStringList parts = absPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i)
            path += '/';
        path += percentEncode(encode(parts.at(i)));
    }
    if (folder)
        path += '/';
    return path;
}

void FtpTransport::prepare(const QByteArray& path) {
    curl_easy_reset(curl_);
    const QByteArray scheme = sftp_ ? "sftp" : "ftp";
    const QByteArray url = scheme + "://" + server_.urlHost().toUtf8() + ':' +
                           QByteArray::number(server_.port()) + '/' + path;
    curl_easy_setopt(curl_, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, scheme.constData());
    curl_easy_setopt(curl_, CURLOPT_USERNAME, user_.constData());
    curl_easy_setopt(curl_, CURLOPT_PASSWORD, password_.constData());
    curl_easy_setopt(curl_, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(curl_, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(curl_, CURLOPT_FTP_USE_EPSV, 1L);
    curl_easy_setopt(curl_, CURLOPT_FTPPORT, activeMode_ ? "-" : nullptr);
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, connectTimeoutSeconds);
    curl_easy_setopt(curl_, CURLOPT_SERVER_RESPONSE_TIMEOUT, replyTimeoutSeconds);
    curl_easy_setopt(curl_, CURLOPT_ACCEPTTIMEOUT_MS, acceptTimeoutMs);
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(curl_, CURLOPT_CLOSESOCKETFUNCTION, &FtpSocket::closeGracefully);
    curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, &FtpTransport::headerCallback);
    curl_easy_setopt(curl_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &discard);
    if (sftp_)
        ssh_.install(curl_);
    else
        tls_.install(curl_);
    errorBuffer_[0] = 0;
    stalled_ = false;
    replies_.clear();
    pendingLines_.clear();
}

// libcurl's own loop (curl_easy_perform) sleeps up to a second at a time while the TLS
// handshake of a data connection is under way, watching the data connection alone: a server
// that answers the command before it takes up the handshake (vsftpd) then costs a second or
// more on every listing and download. This loop looks at both connections often, and ends a
// request that moves no byte either way for stalledSeconds(), in whatever phase it is.
int FtpTransport::perform() {
    curl_multi_add_handle(multi_, curl_);
    const qint64 bound = qint64(stalledSeconds()) * 1000;
    QDeadlineTimer quiet(bound);
    curl_off_t moved = -1;
    int running = 1;
    CURLMcode state = CURLM_OK;
    while (running && state == CURLM_OK) {
        state = curl_multi_perform(multi_, &running);
        if (!running || state != CURLM_OK)
            break;
        if (const curl_off_t now = movedBytes(curl_); now != moved) {
            moved = now;
            quiet.setRemainingTime(bound);
        } else if (quiet.hasExpired()) {
            stalled_ = true;
            break;
        }
        state = curl_multi_poll(multi_, nullptr, 0, pollMs, nullptr);
    }
    int result = state == CURLM_OK ? int(CURLE_OK) : int(CURLE_SEND_ERROR);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == curl_)
            result = message->data.result;
    if (stalled_)
        result = CURLE_OPERATION_TIMEDOUT;
    curl_multi_remove_handle(multi_, curl_);
    return result;
}

size_t FtpTransport::headerCallback(char* data, size_t size, size_t count, void* self) {
    const size_t n = size * count;
    static_cast<FtpTransport*>(self)->onHeaderLine(QByteArray(data, qsizetype(n)));
    return n;
}

void FtpTransport::onHeaderLine(const QByteArray& raw) {
    QByteArray bytes = raw;
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    const QString line = decode(bytes);
    static const QRegularExpression start(QStringLiteral("^(\\d{3})([ -]|$)"));
    const QRegularExpressionMatch m = start.match(line);
    if (pendingLines_.isEmpty() && !m.hasMatch())
        return; // libcurl's own made-up headers
    const bool opensMore = m.hasMatch() && m.captured(2) == QLatin1String("-");
    if (pendingLines_.isEmpty() && opensMore) {
        pendingLines_.append(line);
        return;
    }
    if (!pendingLines_.isEmpty()) {
        pendingLines_.append(line);
        const QString code = pendingLines_.first().left(3);
        if (!(m.hasMatch() && m.captured(1) == code && !opensMore))
            return;
    } else {
        pendingLines_.append(line);
    }
    Reply reply;
    reply.code = pendingLines_.first().left(3).toInt();
    reply.text = pendingLines_.join(QStringLiteral("\r\n"));
    pendingLines_.clear();
    replies_.append(reply);
    lastReply_ = reply.text;
}

int FtpTransport::runCommands(const QList<QByteArray>& commands) {
    prepare(QByteArray());
    SList quote;
    for (const QByteArray& command : commands)
        quote.append(command);
    curl_easy_setopt(curl_, CURLOPT_QUOTE, quote.list);
    curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
    return perform();
}

int FtpTransport::login() {
    if (sftp_)
        return sftpLogin();
    tls_.setRequired(true);
    int rc = loginOnce();
    const bool offered = serverOfferedTls();
    if (rc == CURLE_USE_SSL_FAILED && !offered && tls_.mayFallBackToPlain()) {
        tls_.setRequired(false);
        rc = loginOnce();
    }
    tls_.noteLogin(offered);
    if (rc == CURLE_OK)
        readFeatures();
    return rc;
}

// The login, then what the server offers ("*": a server without FEAT is fine).
int FtpTransport::loginOnce() {
    return runCommands({QByteArrayLiteral("*FEAT")});
}

// One attempt for each way to log in, until the server takes one; a refused host key or a
// server out of reach ends them at once.
int FtpTransport::sftpLogin() {
    int rc = CURLE_LOGIN_DENIED;
    for (int attempt = 0; attempt < ssh_.attempts(); ++attempt) {
        ssh_.setAttempt(attempt);
        rc = runCommands({});
        if (rc != CURLE_LOGIN_DENIED)
            break;
    }
    ssh_.noteLogin();
    return rc;
}

bool FtpTransport::explainFailure(int curlCode, quint32* code, QString* message) const {
    if (curlCode == CURLE_OPERATION_TIMEDOUT && stalled_) {
        *code = FtpErrors::ERROR_INTERNET_TIMEOUT;
        *message = QStringLiteral("El servidor %1 %2 dejó de responder: la transferencia no "
                                  "avanzó en %3 segundos.")
                       .arg(server_.protocolName(), server_.trustKey())
                       .arg(stalledSeconds());
        return true;
    }
    if (sftp_)
        return ssh_.explainFailure(curlCode, curlError(), code, message);
    return tls_.explainFailure(curlCode, serverOfferedTls(), code, message);
}

// libcurl reads an SFTP command's paths as a shell would: quoted, with \ and \" inside.
QByteArray FtpTransport::sftpArgument(const QString& absPath) const {
    QByteArray bytes = encode(absPath);
    bytes.replace('\\', "\\\\");
    bytes.replace('"', "\\\"");
    return '"' + bytes + '"';
}

int FtpTransport::pathCommand(const char* ftpVerb, const char* sftpVerb, const QString& absPath) {
    if (sftp_)
        return runCommands({QByteArray(sftpVerb) + ' ' + sftpArgument(absPath)});
    return runCommands({QByteArray(ftpVerb) + ' ' + encode(absPath)});
}

int FtpTransport::rename(const QString& fromAbs, const QString& toAbs) {
    if (sftp_)
        return runCommands({"rename " + sftpArgument(fromAbs) + ' ' + sftpArgument(toAbs)});
    return runCommands({"RNFR " + encode(fromAbs), "RNTO " + encode(toAbs)});
}

int FtpTransport::removeFile(const QString& absPath) {
    return pathCommand("DELE", "rm", absPath);
}

int FtpTransport::makeDir(const QString& absPath) {
    return pathCommand("MKD", "mkdir", absPath);
}

int FtpTransport::removeDir(const QString& absPath) {
    return pathCommand("RMD", "rmdir", absPath);
}

namespace {

size_t collect(char* data, size_t size, size_t count, void* bytes) {
    static_cast<QByteArray*>(bytes)->append(data, qsizetype(size * count));
    return size * count;
}

// One "name: number" line of libcurl's statvfs answer.
qint64 statvfsField(const QByteArray& answer, const QByteArray& name) {
    for (const QByteArray& line : answer.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith(name + ':'))
            return trimmed.mid(name.size() + 1).trimmed().toLongLong();
    }
    return -1;
}

} // namespace

qint64 FtpTransport::freeSpace(const QString& absPath) {
    if (!sftp_)
        return -1;
    prepare(QByteArray());
    QByteArray answer;
    SList quote;
    quote.append("statvfs " + sftpArgument(absPath));
    curl_easy_setopt(curl_, CURLOPT_QUOTE, quote.list);
    curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, &collect);
    curl_easy_setopt(curl_, CURLOPT_HEADERDATA, &answer);
    if (perform() != CURLE_OK)
        return -1;
    const qint64 blocks = statvfsField(answer, "f_bavail");
    qint64 blockSize = statvfsField(answer, "f_frsize");
    if (blockSize <= 0)
        blockSize = statvfsField(answer, "f_bsize");
    return blocks < 0 || blockSize <= 0 ? -1 : blocks * blockSize;
}

bool FtpTransport::failedAsMissing(int curlCode) const {
    if (sftp_)
        return curlCode == CURLE_REMOTE_FILE_NOT_FOUND;
    const int reply = replies_.isEmpty() ? 0 : replies_.last().code;
    return reply == 550 || reply == 501 || reply == 450;
}

void FtpTransport::readFeatures() {
    bool hasUtf8 = false;
    for (const Reply& reply : std::as_const(replies_)) {
        if (reply.code != 211)
            continue;
        for (const QString& feature : reply.text.split(QStringLiteral("\r\n"))) {
            const QString name = feature.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
            if (name == QLatin1String("MLST"))
                mlsd_ = true;
            else if (name == QLatin1String("UTF8"))
                hasUtf8 = true;
        }
    }
    utf8_ = hasUtf8;
}

QString FtpTransport::entryPath() const {
    char* entry = nullptr;
    curl_easy_getinfo(curl_, CURLINFO_FTP_ENTRY_PATH, &entry);
    return entry ? decode(QByteArray(entry)) : QString();
}

bool FtpTransport::serverOfferedTls() const {
    for (const Reply& reply : replies_)
        if (reply.code == 234 || reply.code == 334)
            return true;
    return false;
}

bool FtpTransport::dataTransferStarted() const {
    for (const Reply& reply : replies_)
        if (reply.code == 125 || reply.code == 150)
            return true;
    return false;
}

long FtpTransport::replyCode() const {
    long reply = 0;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &reply);
    if (reply == 0 && !replies_.isEmpty())
        reply = replies_.last().code;
    return reply;
}

QString FtpTransport::curlError() const {
    return errorBuffer_[0] ? QString::fromLocal8Bit(errorBuffer_) : QString();
}

qint64 FtpTransport::uploadedBytes() const {
    curl_off_t uploaded = 0;
    curl_easy_getinfo(curl_, CURLINFO_SIZE_UPLOAD_T, &uploaded);
    return qint64(uploaded);
}

int FtpTransport::list(const QString& absDir, QList<FtpListParser::Entry>* entries, bool hidden) {
    const bool listAll = hidden && !mlsd_ && !sftp_ && !listAllRefused_;
    prepare(urlPath(absDir, true));
    FtpStreams::Listing listing;
    listing.mlsd = mlsd_ && !sftp_;
    listing.nowUtc = QDateTime::currentDateTimeUtc();
    listing.entries = entries;
    listing.decode = [this](const QByteArray& bytes) { return decode(bytes); };
    if (!sftp_)
        curl_easy_setopt(curl_, CURLOPT_CUSTOMREQUEST,
                         mlsd_     ? "MLSD"
                         : listAll ? "LIST -a"
                                   : "LIST");
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &FtpStreams::Listing::write);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &listing);
    const int rc = perform();
    if (rc == CURLE_OK)
        listing.finish();
    // A server that takes "-a" for a name refuses the listing: ask it the plain way.
    if (listAll && rc != CURLE_OK && entries->isEmpty() && replyCode() >= 500) {
        listAllRefused_ = true;
        return list(absDir, entries, hidden);
    }
    return rc;
}

int FtpTransport::upload(const QString& absPath, FtpStreams::Upload* upload) {
    prepare(urlPath(absPath, false));
    // The type goes to the server right before STOR, because libcurl is told "binary"
    // (so that it leaves the bytes alone) and would otherwise skip a TYPE it thinks set.
    // SFTP knows no transfer type: the bytes go as they are.
    if (sftp_)
        upload->ascii = false;
    SList type;
    type.append(typeCommand(upload->ascii));
    if (!sftp_)
        curl_easy_setopt(curl_, CURLOPT_PREQUOTE, type.list);
    curl_easy_setopt(curl_, CURLOPT_UPLOAD, 1L);
    if (!upload->ascii)
        curl_easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload->total));
    curl_easy_setopt(curl_, CURLOPT_READFUNCTION, &FtpStreams::Upload::read);
    curl_easy_setopt(curl_, CURLOPT_READDATA, upload);
    curl_easy_setopt(curl_, CURLOPT_UPLOAD_BUFFERSIZE, uploadBufferSize);
    return perform();
}

int FtpTransport::download(const QString& absPath, bool ascii, FtpStreams::Download* download) {
    prepare(urlPath(absPath, false));
    // An ASCII upload leaves the server in TYPE A behind libcurl's back: say it again.
    SList type;
    type.append(typeCommand(ascii));
    if (!sftp_) {
        curl_easy_setopt(curl_, CURLOPT_PREQUOTE, type.list);
        curl_easy_setopt(curl_, CURLOPT_TRANSFERTEXT, ascii ? 1L : 0L);
    }
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &FtpStreams::Download::write);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, download);
    return perform();
}
