#include "ftp/cFTP.h"

#include "ftp/FtpTrust.h"
#include "ftp/modFTP.h"
#include "util/Ansi.h"
#include "util/PathResolver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <curl/curl.h>

#include <cerrno>
#include <mutex>

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// An unreachable server must not hold the window for minutes.
constexpr long connectTimeoutSeconds = 15;
constexpr long replyTimeoutSeconds = 60;
constexpr long acceptTimeoutMs = 30000;
// A transfer that moves nothing for this long counts as broken off.
constexpr long stalledSeconds = 60;
constexpr long uploadBufferSize = 256 * 1024;
// How long a closed connection waits for the server to close its side once all is delivered,
// and for its next acknowledgement while some of ours is still on the way.
constexpr int closeGraceMs = 2000;
constexpr int closeAckMs = 10000;
// What a closing connection still takes from the server: its TLS close and session tickets,
// not the rest of a download given up on.
constexpr qint64 closeDrainLimit = 64 * 1024;

// The texts a Spanish Windows shows for these numbers.
QString systemMessage(quint32 code) {
    switch (code) {
    case cFTP::ERROR_FILE_NOT_FOUND:
        return QStringLiteral("El sistema no puede encontrar el archivo especificado.");
    case cFTP::ERROR_INVALID_HANDLE:
        return QStringLiteral("No hay conexión con el servidor FTP.");
    case cFTP::ERROR_WRITE_FAULT:
        return QStringLiteral("No se puede escribir en el archivo local.");
    case cFTP::ERROR_READ_FAULT:
        return QStringLiteral("No se puede leer el archivo local.");
    case cFTP::ERROR_INVALID_PARAMETER:
        return QStringLiteral("El parámetro no es correcto.");
    case cFTP::ERROR_INTERNET_OUT_OF_HANDLES:
        return QStringLiteral("No hay más identificadores de Internet disponibles.");
    case cFTP::ERROR_INTERNET_TIMEOUT:
        return QStringLiteral("Se agotó el tiempo de espera de la operación.");
    case cFTP::ERROR_INTERNET_EXTENDED_ERROR:
        return QStringLiteral("El servidor devolvió un error extendido.");
    case cFTP::ERROR_INTERNET_INTERNAL_ERROR:
        return QStringLiteral("Se produjo un error interno.");
    case cFTP::ERROR_INTERNET_INVALID_URL:
        return QStringLiteral("La dirección URL no es válida.");
    case cFTP::ERROR_INTERNET_NAME_NOT_RESOLVED:
        return QStringLiteral("No se puede resolver el nombre o la dirección del servidor.");
    case cFTP::ERROR_INTERNET_OPERATION_CANCELLED:
        return QStringLiteral("Se canceló la operación.");
    case cFTP::ERROR_INTERNET_CANNOT_CONNECT:
        return QStringLiteral("No se puede establecer una conexión con el servidor.");
    case cFTP::ERROR_INTERNET_CONNECTION_ABORTED:
        return QStringLiteral("La conexión con el servidor finalizó de forma anormal.");
    case cFTP::ERROR_INTERNET_CONNECTION_RESET:
        return QStringLiteral("Se restableció la conexión con el servidor.");
    case cFTP::ERROR_INTERNET_INVALID_CA:
        return QStringLiteral("La entidad emisora del certificado no es de confianza.");
    case cFTP::ERROR_INTERNET_SEC_CERT_ERRORS:
        return QStringLiteral("El certificado del servidor no es el esperado.");
    case cFTP::ERROR_INTERNET_SECURITY_CHANNEL_ERROR:
        return QStringLiteral("Se produjo un error en el canal seguro.");
    default:
        return {};
    }
}

quint32 windowsCode(CURLcode rc, long reply) {
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return cFTP::ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
        return cFTP::ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
        return cFTP::ERROR_INTERNET_TIMEOUT;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return cFTP::ERROR_INTERNET_INVALID_URL;
    case CURLE_ABORTED_BY_CALLBACK:
        return cFTP::ERROR_INTERNET_OPERATION_CANCELLED;
    case CURLE_READ_ERROR:
        return cFTP::ERROR_READ_FAULT;
    case CURLE_WRITE_ERROR:
        return cFTP::ERROR_WRITE_FAULT;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_WEIRD_SERVER_REPLY:
        return cFTP::ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return cFTP::ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    default:
        // Anything else the server turned down with its own reply.
        return reply >= 400 ? cFTP::ERROR_INTERNET_EXTENDED_ERROR
                            : cFTP::ERROR_INTERNET_INTERNAL_ERROR;
    }
}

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

// The path of a 257 reply: '257 "/a ""b"" c" is the current directory.' (quotes doubled).
QString pathOf257(const QString& text) {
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

struct SList {
    curl_slist* list = nullptr;
    ~SList() { curl_slist_free_all(list); }
    void append(const QByteArray& line) { list = curl_slist_append(list, line.constData()); }
};

// The lines of a listing, parsed as they arrive: a listing that breaks off keeps every
// entry received before the break.
struct ListingContext {
    QByteArray pending;
    bool mlsd = false;
    QDateTime nowUtc;
    QList<FtpListParser::Entry>* entries = nullptr;
    std::function<QString(const QByteArray&)> decode;

    void takeLine(const QByteArray& line) {
        FtpListParser::Entry entry;
        const QString text = decode(line);
        if (mlsd ? FtpListParser::parseMlsdLine(text, &entry)
                 : FtpListParser::parseListLine(text, nowUtc, &entry))
            entries->append(entry);
    }
};

size_t listingWrite(char* data, size_t size, size_t count, void* user) {
    auto* ctx = static_cast<ListingContext*>(user);
    const size_t n = size * count;
    ctx->pending.append(data, qsizetype(n));
    qsizetype eol;
    while ((eol = ctx->pending.indexOf('\n')) >= 0) {
        ctx->takeLine(ctx->pending.left(eol));
        ctx->pending.remove(0, eol + 1);
    }
    return n;
}

size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

// Ends a connection without a reset: says it is done (FIN), takes whatever the server still
// sends (a TLS close_notify, session tickets nobody read on an upload), and closes once the
// server has closed too. Closing with unread bytes would send a reset, and a server that gets
// it while still reading an upload drops the end of it (vsftpd then answers 426).
int closeGracefully(void*, curl_socket_t fd) {
    // A listening socket, or one that never got connected, has nobody to wait for.
    int listening = 0;
    socklen_t size = sizeof listening;
    if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || listening ||
        ::shutdown(fd, SHUT_WR) != 0)
        return ::close(fd);
    QDeadlineTimer quiet(closeGraceMs);
    int lastQueued = -1;
    qint64 drained = 0;
    char sink[4096];
    for (;;) {
        // Each acknowledgement of bytes still on the way gives the server more time; a queue
        // that does not shrink does not.
        int queued = 0;
        ::ioctl(fd, SIOCOUTQ, &queued);
        if (lastQueued < 0 || queued < lastQueued)
            quiet.setRemainingTime(queued > 0 ? closeAckMs : closeGraceMs);
        lastQueued = queued;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(qMin<qint64>(quiet.remainingTime(), 200)));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0) {
            const ssize_t got = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
                break;
            if (got > 0) {
                drained += got;
                if (drained > closeDrainLimit)
                    break;
                if (queued == 0)
                    quiet.setRemainingTime(closeGraceMs);
            }
        }
        if (quiet.hasExpired())
            break;
    }
    return ::close(fd);
}

struct UploadContext {
    QFile* file = nullptr;
    qint64 sent = 0; // bytes of the file
    qint64 wire = 0; // bytes handed over, after any line-end conversion
    qint64 total = 0;
    bool progress = false;
    bool ascii = false;
    bool lastWasCr = false;
    bool readFailed = false;
    std::function<void(qint64, qint64)> emitProgress;
};

// In ASCII mode lines travel as CR LF (RFC 959): a lone LF gains its CR, a Windows text
// file passes unchanged. libcurl's own conversion would double the CR of a CR LF.
size_t toNetworkAscii(UploadContext* ctx, char* buffer, size_t room) {
    QByteArray chunk(qsizetype(room / 2), Qt::Uninitialized);
    const qint64 n = ctx->file->read(chunk.data(), chunk.size());
    if (n < 0)
        return size_t(-1);
    size_t out = 0;
    for (qint64 i = 0; i < n; ++i) {
        const char c = chunk.at(i);
        if (c == '\n' && !ctx->lastWasCr)
            buffer[out++] = '\r';
        buffer[out++] = c;
        ctx->lastWasCr = c == '\r';
    }
    ctx->sent += n;
    return out;
}

size_t uploadRead(char* buffer, size_t size, size_t count, void* user) {
    auto* ctx = static_cast<UploadContext*>(user);
    const qint64 before = ctx->sent;
    size_t n;
    if (ctx->ascii) {
        n = toNetworkAscii(ctx, buffer, size * count);
    } else {
        const qint64 got = ctx->file->read(buffer, qint64(size * count));
        n = got < 0 ? size_t(-1) : size_t(got);
        if (got > 0)
            ctx->sent += got;
    }
    if (n == size_t(-1)) {
        ctx->readFailed = true;
        return CURL_READFUNC_ABORT;
    }
    ctx->wire += qint64(n);
    if (ctx->sent > before && ctx->progress)
        ctx->emitProgress(ctx->sent, ctx->total);
    return n;
}

struct DownloadContext {
    QSaveFile* file = nullptr;
    qint64 received = 0;
    qint64 total = 0;
    bool progress = false;
    bool writeFailed = false;
    std::function<void(qint64, qint64)> emitProgress;
};

size_t downloadWrite(char* data, size_t size, size_t count, void* user) {
    auto* ctx = static_cast<DownloadContext*>(user);
    const qint64 n = qint64(size * count);
    if (ctx->file->write(data, n) != n) {
        ctx->writeFailed = true;
        return 0;
    }
    ctx->received += n;
    if (ctx->progress)
        ctx->emitProgress(ctx->received, ctx->total);
    return size_t(n);
}

bool hasDataReply(const QList<int>& codes) {
    return codes.contains(125) || codes.contains(150);
}

} // namespace

cFTP::cFTP(QObject* parent) : QObject(parent) {
    ensureHandle();
}

cFTP::~cFTP() {
    if (curl_)
        curl_easy_cleanup(curl_);
}

bool cFTP::ensureHandle() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (!curl_)
        curl_ = curl_easy_init();
    if (!curl_) {
        ReportFTPError(ERROR_INTERNET_OUT_OF_HANDLES, QStringLiteral("InternetOpen"));
        return false;
    }
    return true;
}

const cDirList& cFTP::Directory() {
    if (!listing_)
        listing_ = std::make_unique<cDirList>();
    return *listing_;
}

void cFTP::ReportFTPError(quint32 code, const QString& label, const QString& message) {
    lastErrorCode_ = code;
    if (code == ERROR_INTERNET_EXTENDED_ERROR && !message.isEmpty()) {
        // The server's own words say more than any number.
        lastError_ = message;
        return;
    }
    const QString text = message.isEmpty() ? systemMessage(code) : message;
    lastError_ = label + QStringLiteral(" error code: ") + QString::number(code) +
                 QStringLiteral(" Message: ") + text;
}

void cFTP::reportCurlError(int curlCode, const QString& label) {
    if (reportTlsError(curlCode, label))
        return;
    long reply = 0;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &reply);
    if (reply == 0 && !replies_.isEmpty())
        reply = replies_.last().code;
    const auto rc = CURLcode(curlCode);
    const quint32 code = windowsCode(rc, reply);
    if (code == ERROR_INTERNET_EXTENDED_ERROR) {
        QString serverText;
        for (const Reply& r : replies_)
            if (r.code >= 400)
                serverText = r.text;
        ReportFTPError(code, label, serverText.isEmpty() ? lastReply_ : serverText);
        return;
    }
    QString text = systemMessage(code);
    if (code == ERROR_INTERNET_INTERNAL_ERROR && errorBuffer_[0])
        text += QStringLiteral(" (") + QString::fromLocal8Bit(errorBuffer_) + QLatin1Char(')');
    ReportFTPError(code, label, text);
}

bool cFTP::requireConnection(const QString& label) {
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
    if (!utf8_ && !Ansi::canEncode(path)) {
        ReportFTPError(ERROR_INVALID_PARAMETER, label,
                       QStringLiteral("El nombre contiene caracteres que el servidor no admite."));
        return false;
    }
    return true;
}

QByteArray cFTP::encode(const QString& text) const {
    return utf8_ ? text.toUtf8() : Ansi::encode(text);
}

QString cFTP::decode(const QByteArray& bytes) const {
    return utf8_ ? QString::fromUtf8(bytes) : Ansi::decode(bytes);
}

QString cFTP::absolute(const QString& remote) const {
    if (remote.startsWith(QLatin1Char('/')))
        return remote;
    QString base = currentDir_;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + remote;
}

QByteArray cFTP::urlPath(const QString& absPath, bool folder) const {
    // "%2F" first makes the path absolute to libcurl, which then sends it whole in the
    // command (no CWD walk), so the server's own folder never goes stale under us.
    QByteArray path("%2F");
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

void cFTP::prepare(const QByteArray& path) {
    curl_easy_reset(curl_);
    const QByteArray host =
        host_.contains(QLatin1Char(':')) ? QByteArray('[' + host_.toUtf8() + ']') : host_.toUtf8();
    const QByteArray url = "ftp://" + host + ':' + QByteArray::number(port_) + '/' + path;
    curl_easy_setopt(curl_, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "ftp");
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
    curl_easy_setopt(curl_, CURLOPT_CLOSESOCKETFUNCTION, &closeGracefully);
    curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, &cFTP::headerCallback);
    curl_easy_setopt(curl_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &discard);
    curl_easy_setopt(curl_, CURLOPT_USE_SSL, long(tls_ ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    curl_easy_setopt(curl_, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
    certificateCheck_.install(curl_);
    certificateCheck_.forgetRefusal();
    errorBuffer_[0] = 0;
    replies_.clear();
    pendingLines_.clear();
}

int cFTP::perform() {
    return curl_easy_perform(curl_);
}

size_t cFTP::headerCallback(char* data, size_t size, size_t count, void* self) {
    const size_t n = size * count;
    static_cast<cFTP*>(self)->onHeaderLine(QByteArray(data, qsizetype(n)));
    return n;
}

void cFTP::onHeaderLine(const QByteArray& raw) {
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

bool cFTP::runCommands(const QList<QByteArray>& commands, const QString& label) {
    prepare(QByteArray());
    SList quote;
    for (const QByteArray& command : commands)
        quote.append(command);
    curl_easy_setopt(curl_, CURLOPT_QUOTE, quote.list);
    curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
    const int rc = perform();
    if (rc != CURLE_OK) {
        reportCurlError(rc, label);
        return false;
    }
    return true;
}

// The login, then what the server offers ("*": a server without FEAT is fine).
int cFTP::login() {
    prepare(QByteArray());
    SList quote;
    quote.append(QByteArrayLiteral("*FEAT"));
    curl_easy_setopt(curl_, CURLOPT_QUOTE, quote.list);
    curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
    return perform();
}

bool cFTP::serverOfferedTls() const {
    for (const Reply& reply : replies_)
        if (reply.code == 234 || reply.code == 334)
            return true;
    return false;
}

bool cFTP::reportTlsError(int curlCode, const QString& label) {
    using Verdict = FtpCertificateCheck::Verdict;
    const FtpCertificateCheck::Seen& refused = certificateCheck_.refusal();
    const QString server = tlsInfo_.server;
    if (refused.verdict == Verdict::RefusedUnverified) {
        ReportFTPError(ERROR_INTERNET_INVALID_CA, label,
                       QStringLiteral("El certificado del servidor FTP %1 no está avalado por "
                                      "ninguna autoridad de certificación del sistema (%2). "
                                      "Huella SHA-256 de su clave pública: %3.")
                           .arg(server, refused.problem, refused.keyFingerprint));
        return true;
    }
    if (refused.verdict == Verdict::RefusedOtherKey) {
        ReportFTPError(ERROR_INTERNET_SEC_CERT_ERRORS, label,
                       QStringLiteral("El servidor FTP %1 presentó otra clave que la aceptada "
                                      "para él; se rechazó la conexión. Clave aceptada: %2. "
                                      "Clave presentada: %3.")
                           .arg(server, certificateCheck_.expectedKey(), refused.keyFingerprint));
        return true;
    }
    if (curlCode != CURLE_USE_SSL_FAILED)
        return false;
    if (serverOfferedTls())
        ReportFTPError(ERROR_INTERNET_SECURITY_CHANNEL_ERROR, label,
                       QStringLiteral("El servidor FTP %1 no acepta cifrar la transferencia de "
                                      "datos (PROT P).")
                           .arg(server));
    else
        ReportFTPError(
            ERROR_INTERNET_SECURITY_CHANNEL_ERROR, label,
            QStringLiteral("El servidor FTP %1 ya no ofrece conexión cifrada; no se le envía la "
                           "contraseña sin cifrar.")
                    .arg(server) +
                (tlsInfo_.trustedKey.isEmpty()
                     ? QString()
                     : QStringLiteral(" Se había aceptado su clave %1.").arg(tlsInfo_.trustedKey)));
    return true;
}

bool cFTP::OpenConnection(const QString& sServer, const QString& sUser, const QString& sPassword) {
    const QString label = QStringLiteral("InternetConnect");
    CloseConnection();
    if (!ensureHandle())
        return false;

    // "host", "host:port", "[v6]" or "[v6]:port".
    QString server = sServer.trimmed();
    QString host = server;
    int port = 21;
    bool portOk = true;
    if (server.startsWith(QLatin1Char('['))) {
        const qsizetype close = server.indexOf(QLatin1Char(']'));
        host = server.mid(1, close - 1);
        const QString rest = close < 0 ? QString() : server.mid(close + 1);
        if (rest.startsWith(QLatin1Char(':')))
            port = rest.mid(1).toInt(&portOk);
        else if (!rest.isEmpty() || close < 0)
            portOk = false;
    } else if (server.count(QLatin1Char(':')) == 1) {
        host = server.section(QLatin1Char(':'), 0, 0);
        port = server.section(QLatin1Char(':'), 1).toInt(&portOk);
    }
    static const QRegularExpression hostChars(QStringLiteral("^[A-Za-z0-9._:%-]+$"));
    if (!portOk || port < 1 || port > 65535 || !hostChars.match(host).hasMatch()) {
        ReportFTPError(ERROR_INTERNET_INVALID_URL, label);
        return false;
    }

    host_ = host;
    port_ = port;
    user_ = sUser.toUtf8();
    password_ = sPassword.toUtf8();
    activeMode_ = !(connectionFlags_ & INTERNET_FLAG_PASSIVE);
    utf8_ = true;
    mlsd_ = false;

    tlsInfo_ = TlsInfo();
    tlsInfo_.server =
        (host_.contains(QLatin1Char(':')) ? QLatin1Char('[') + host_ + QLatin1Char(']')
                                          : host_.toLower()) +
        QLatin1Char(':') + QString::number(port_);
    tlsInfo_.trustedKey = FtpTrust::trustedKey(tlsInfo_.server);
    certificateCheck_.begin(host_, tlsInfo_.trustedKey, acceptUnverified_);

    // TLS is required first; only a server that turns AUTH down gets plain FTP, and never
    // one whose key was trusted: that would be a downgrade, not an old server.
    tls_ = true;
    int rc = login();
    if (rc == CURLE_USE_SSL_FAILED && !serverOfferedTls() && tlsInfo_.trustedKey.isEmpty()) {
        tls_ = false;
        rc = login();
    }
    const FtpCertificateCheck::Seen& seen = certificateCheck_.first();
    tlsInfo_.encrypted = tls_;
    tlsInfo_.verified = seen.verdict == FtpCertificateCheck::Verdict::Authority ||
                        seen.verdict == FtpCertificateCheck::Verdict::Trusted;
    tlsInfo_.keyFingerprint = seen.keyFingerprint;
    tlsInfo_.subject = seen.subject;
    tlsInfo_.problem = seen.problem;
    if (rc != CURLE_OK) {
        reportCurlError(rc, label);
        return false;
    }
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
    // A server that does not announce UTF8 (RFC 2640) gets names in the ANSI code page,
    // as a Windows client would send them.
    utf8_ = hasUtf8;

    char* entry = nullptr;
    curl_easy_getinfo(curl_, CURLINFO_FTP_ENTRY_PATH, &entry);
    currentDir_ = entry ? decode(QByteArray(entry)) : QString();
    if (!currentDir_.startsWith(QLatin1Char('/')))
        currentDir_ = QStringLiteral("/");
    connected_ = true;
    return true;
}

void cFTP::CloseConnection() {
    // The connection lives in the handle's cache; only dropping the handle closes it. A
    // failed login's handle goes too: every login starts on a fresh one, so that no connection
    // or TLS session of an earlier login is taken up without a handshake judged anew.
    if (curl_) {
        curl_easy_cleanup(curl_);
        curl_ = nullptr;
        ensureHandle();
    }
    connected_ = false;
}

QString cFTP::GetFTPDirectory() {
    const QString label = QStringLiteral("FtpGetCurrentDirectory");
    if (!requireConnection(label) || !checkPath(currentDir_, label))
        return {};
    // CWD first: after a reconnect the server would be back in the login folder.
    if (!runCommands({"CWD " + encode(currentDir_), QByteArrayLiteral("PWD")}, label))
        return {};
    for (qsizetype i = replies_.size() - 1; i >= 0; --i) {
        if (replies_.at(i).code == 257) {
            currentDir_ = pathOf257(replies_.at(i).text);
            return currentDir_;
        }
    }
    ReportFTPError(ERROR_INTERNET_EXTENDED_ERROR, label, lastReply_);
    return {};
}

bool cFTP::SetFTPDirectory(const QString& sDir) {
    const QString label = QStringLiteral("FtpSetCurrentDirectory");
    if (!requireConnection(label) || !checkPath(sDir, label) || !checkPath(currentDir_, label))
        return false;
    if (sDir.isEmpty()) {
        ReportFTPError(ERROR_INVALID_PARAMETER, label);
        return false;
    }
    // The server resolves the name (".." and links included) and says where it landed.
    QList<QByteArray> commands;
    if (!sDir.startsWith(QLatin1Char('/')))
        commands.append("CWD " + encode(currentDir_));
    commands.append("CWD " + encode(sDir));
    commands.append(QByteArrayLiteral("PWD"));
    if (!runCommands(commands, label))
        return false;
    for (qsizetype i = replies_.size() - 1; i >= 0; --i) {
        if (replies_.at(i).code == 257) {
            currentDir_ = pathOf257(replies_.at(i).text);
            return true;
        }
    }
    ReportFTPError(ERROR_INTERNET_EXTENDED_ERROR, label, lastReply_);
    return false;
}

bool cFTP::RenameFTPFile(const QString& sExisting, const QString& sNewName) {
    const QString label = QStringLiteral("RenameFTPFile");
    if (!requireConnection(label) || !checkPath(sExisting, label) || !checkPath(sNewName, label))
        return false;
    return runCommands(
        {"RNFR " + encode(absolute(sExisting)), "RNTO " + encode(absolute(sNewName))}, label);
}

bool cFTP::CreateFTPDirectory(const QString& sDirectory) {
    const QString label = QStringLiteral("CreateFTPDirectory");
    if (!requireConnection(label) || !checkPath(sDirectory, label))
        return false;
    return runCommands({"MKD " + encode(absolute(sDirectory))}, label);
}

bool cFTP::RemoveFTPDirectory(const QString& sDirectory) {
    const QString label = QStringLiteral("RemoveFTPDirectory");
    if (!requireConnection(label) || !checkPath(sDirectory, label))
        return false;
    return runCommands({"RMD " + encode(absolute(sDirectory))}, label);
}

bool cFTP::DeleteFTPFile(const QString& sRemote) {
    const QString label = QStringLiteral("DeleteFTPFile");
    if (!requireConnection(label) || !checkPath(sRemote, label))
        return false;
    return runCommands({"DELE " + encode(absolute(sRemote))}, label);
}

cFTP::ListResult cFTP::listFolder(const QString& absDir, QList<FtpListParser::Entry>* entries) {
    prepare(urlPath(absDir, true));
    ListingContext ctx;
    ctx.mlsd = mlsd_;
    ctx.nowUtc = QDateTime::currentDateTimeUtc();
    ctx.entries = entries;
    ctx.decode = [this](const QByteArray& bytes) { return decode(bytes); };
    curl_easy_setopt(curl_, CURLOPT_CUSTOMREQUEST, mlsd_ ? "MLSD" : "LIST");
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &listingWrite);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &ctx);
    const int rc = perform();
    if (rc == CURLE_OK && !ctx.pending.trimmed().isEmpty())
        ctx.takeLine(ctx.pending);
    if (rc == CURLE_OK)
        return ListResult::Ok;
    lastListCode_ = rc;
    return entries->isEmpty() ? ListResult::Failed : ListResult::BrokeOff;
}

const cDirList* cFTP::GetDirectoryListing(const QString& sFilter) {
    listing_.reset();
    const QString first = QStringLiteral("FtpFindFirstFile");
    if (!requireConnection(first) || !checkPath(sFilter, first) || !checkPath(currentDir_, first))
        return nullptr;
    QString dir = currentDir_;
    QString pattern = sFilter;
    const qsizetype slash = sFilter.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0) {
        dir = absolute(sFilter.left(slash + 1));
        pattern = sFilter.mid(slash + 1);
    }

    QList<FtpListParser::Entry> entries;
    const ListResult result = listFolder(dir, &entries);
    for (const FtpListParser::Entry& entry : std::as_const(entries)) {
        if (!FtpListParser::matchesFilter(entry.name, pattern))
            continue;
        if (!listing_)
            listing_ = std::make_unique<cDirList>();
        const QDateTime written = entry.modified.isValid()
                                      ? FileTimeToLocalDate(DateToFileTime(entry.modified))
                                      : QDateTime();
        const QDateTime created =
            entry.created.isValid() ? FileTimeToLocalDate(DateToFileTime(entry.created)) : written;
        listing_->Add(FtpListParser::attributes(entry), created, written, written, entry.size,
                      entry.name);
    }
    if (result == ListResult::Failed) {
        reportCurlError(lastListCode_, first);
        return nullptr;
    }
    if (result == ListResult::BrokeOff) {
        reportCurlError(lastListCode_, QStringLiteral("InternetFindNextFile"));
        return nullptr;
    }
    return listing_.get();
}

qint64 cFTP::GetFTPFileSize(const QString& sFile) {
    const QString label = QStringLiteral("FtpFindFirstFile");
    if (!requireConnection(label) || !checkPath(sFile, label) || !checkPath(currentDir_, label))
        return -2;
    const QString path = absolute(sFile);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString dir = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    if (name.isEmpty())
        return -1;

    QList<FtpListParser::Entry> entries;
    if (listFolder(dir, &entries) != ListResult::Ok) {
        const int reply = replies_.isEmpty() ? 0 : replies_.last().code;
        // The folder itself is missing: no such file either.
        if (reply == 550 || reply == 501 || reply == 450)
            return -1;
        reportCurlError(lastListCode_, label);
        return -2;
    }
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
    if (!requireConnection(openLabel) || !checkPath(sRemote, openLabel) ||
        !checkPath(currentDir_, openLabel))
        return false;
    const QString local = PathResolver::resolve(sLocal);
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly)) {
        ReportFTPError(ERROR_FILE_NOT_FOUND, openLabel,
                       QStringLiteral("No se puede abrir el archivo local %1: %2")
                           .arg(QDir::toNativeSeparators(local), file.errorString()));
        return false;
    }
    UploadContext ctx;
    ctx.file = &file;
    ctx.total = file.size();
    ctx.progress = progress;
    ctx.ascii = transferType_ == FTP_TRANSFER_TYPE_ASCII;
    ctx.emitProgress = [this](qint64 done, qint64 total) {
        emit FileTransferProgress(done, total);
    };

    prepare(urlPath(absolute(sRemote), false));
    // The type goes to the server right before STOR, because libcurl is told "binary"
    // (so that it leaves the bytes alone) and would otherwise skip a TYPE it thinks set.
    SList type;
    type.append(ctx.ascii ? QByteArrayLiteral("TYPE A") : QByteArrayLiteral("TYPE I"));
    curl_easy_setopt(curl_, CURLOPT_PREQUOTE, type.list);
    curl_easy_setopt(curl_, CURLOPT_UPLOAD, 1L);
    if (!ctx.ascii)
        curl_easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, curl_off_t(ctx.total));
    curl_easy_setopt(curl_, CURLOPT_READFUNCTION, &uploadRead);
    curl_easy_setopt(curl_, CURLOPT_READDATA, &ctx);
    curl_easy_setopt(curl_, CURLOPT_UPLOAD_BUFFERSIZE, uploadBufferSize);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, stalledSeconds);
    const int rc = perform();

    QList<int> codes;
    for (const Reply& r : std::as_const(replies_))
        codes.append(r.code);
    if (rc != CURLE_OK) {
        if (ctx.readFailed) {
            ReportFTPError(ERROR_READ_FAULT, writeLabel,
                           QStringLiteral("No se puede leer el archivo local %1: %2")
                               .arg(QDir::toNativeSeparators(local), file.errorString()));
        } else {
            const QString label = !hasDataReply(codes)   ? openLabel
                                  : ctx.sent < ctx.total ? writeLabel
                                                         : lastWriteLabel;
            reportCurlError(rc, label);
        }
        return false;
    }
    curl_off_t uploaded = 0;
    curl_easy_getinfo(curl_, CURLINFO_SIZE_UPLOAD_T, &uploaded);
    if (qint64(uploaded) != ctx.wire || ctx.sent != ctx.total) {
        ReportFTPError(ERROR_INTERNET_CONNECTION_ABORTED, writeLabel,
                       QStringLiteral("La transferencia quedó incompleta: %1 de %2 bytes.")
                           .arg(qint64(uploaded))
                           .arg(ctx.wire));
        return false;
    }
    if (progress && ctx.total == 0)
        emit FileTransferProgress(0, 0);
    return true;
}

bool cFTP::download(const QString& sLocal, const QString& sRemote, qint64 total, bool progress,
                    const QString& openLabel, const QString& readLabel) {
    if (!requireConnection(openLabel) || !checkPath(sRemote, openLabel) ||
        !checkPath(currentDir_, openLabel))
        return false;
    const QString local = PathResolver::resolve(sLocal);
    QSaveFile file(local);
    if (!file.open(QIODevice::WriteOnly)) {
        ReportFTPError(ERROR_WRITE_FAULT, openLabel,
                       QStringLiteral("No se puede crear el archivo local %1: %2")
                           .arg(QDir::toNativeSeparators(local), file.errorString()));
        return false;
    }
    DownloadContext ctx;
    ctx.file = &file;
    ctx.total = total;
    ctx.progress = progress;
    ctx.emitProgress = [this](qint64 done, qint64 all) { emit FileTransferProgress(done, all); };

    prepare(urlPath(absolute(sRemote), false));
    // An ASCII upload leaves the server in TYPE A behind libcurl's back: say it again.
    SList type;
    type.append(transferType_ == FTP_TRANSFER_TYPE_ASCII ? QByteArrayLiteral("TYPE A")
                                                         : QByteArrayLiteral("TYPE I"));
    curl_easy_setopt(curl_, CURLOPT_PREQUOTE, type.list);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &downloadWrite);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &ctx);
    curl_easy_setopt(curl_, CURLOPT_TRANSFERTEXT,
                     transferType_ == FTP_TRANSFER_TYPE_ASCII ? 1L : 0L);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, stalledSeconds);
    const int rc = perform();

    if (rc != CURLE_OK) {
        file.cancelWriting();
        if (ctx.writeFailed) {
            ReportFTPError(ERROR_WRITE_FAULT, readLabel,
                           QStringLiteral("No se puede escribir el archivo local %1: %2")
                               .arg(QDir::toNativeSeparators(local), file.errorString()));
            return false;
        }
        QList<int> codes;
        for (const Reply& r : std::as_const(replies_))
            codes.append(r.code);
        reportCurlError(rc, hasDataReply(codes) ? readLabel : openLabel);
        return false;
    }
    if (!file.commit()) {
        ReportFTPError(ERROR_WRITE_FAULT, readLabel,
                       QStringLiteral("No se puede escribir el archivo local %1: %2")
                           .arg(QDir::toNativeSeparators(local), file.errorString()));
        return false;
    }
    if (progress && ctx.received == 0)
        emit FileTransferProgress(0, total);
    return true;
}

bool cFTP::SimpleFTPPutFile(const QString& sLocal, const QString& sRemote) {
    const QString label = QStringLiteral("SimpleFtpPutFile");
    return upload(sLocal, sRemote, false, label, label, label);
}

bool cFTP::SimpleFTPGetFile(const QString& sLocal, const QString& sRemote) {
    const QString label = QStringLiteral("SimpleFtpGetFile");
    return download(sLocal, sRemote, -1, false, label, label);
}

bool cFTP::FTPUploadFile(const QString& sLocal, const QString& sRemote) {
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
