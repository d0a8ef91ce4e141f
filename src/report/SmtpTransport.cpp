#include "report/SmtpTransport.h"

#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

namespace {

struct Upload {
    const QByteArray* data;
    qsizetype offset = 0;
};

size_t readMessage(char* buffer, size_t size, size_t count, void* user) {
    auto* upload = static_cast<Upload*>(user);
    const qsizetype left = upload->data->size() - upload->offset;
    const qsizetype n = std::min<qsizetype>(left, qsizetype(size * count));
    std::memcpy(buffer, upload->data->constData() + upload->offset, size_t(n));
    upload->offset += n;
    return size_t(n);
}

void initialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The host as curl's URL wants it, or empty when it cannot name a host at all.
QByteArray urlHost(const QString& server) {
    const QString host = server.trimmed();
    if (host.isEmpty())
        return {};
    if (host.contains(QLatin1Char(':'))) // an IPv6 address
        return host.startsWith(QLatin1Char('[')) ? host.toLatin1() : '[' + host.toLatin1() + ']';
    const QByteArray ace = QUrl::toAce(host);
    for (char c : ace)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_'))
            return {};
    return ace;
}

struct CurlList {
    curl_slist* list = nullptr;
    ~CurlList() { curl_slist_free_all(list); }
    void append(const QByteArray& item) { list = curl_slist_append(list, item.constData()); }
};

SmtpTransport::Result failure(SmtpTransport::Outcome outcome, const QString& detail) {
    return {outcome, detail};
}

long answerWait = 30;

// A server that was not reached or did not answer, named with its port: the operator's
// setting is what to look at.
SmtpTransport::Result unreachable(CURLcode code, const QString& server, int port,
                                  const QString& reason) {
    const QString named =
        QStringLiteral("El servidor de correo %1, puerto %2,").arg(server).arg(port);
    QString detail;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        detail = QStringLiteral("No se encuentra el servidor de correo %1: el nombre no existe.")
                     .arg(server);
        break;
    case CURLE_COULDNT_CONNECT:
        detail = named + QStringLiteral(" no respondió: nada atiende en ese puerto.");
        break;
    case CURLE_OPERATION_TIMEDOUT:
        detail = named + QStringLiteral(" no respondió en %1 segundos.").arg(answerWait);
        break;
    case CURLE_WEIRD_SERVER_REPLY:
        detail = named + QStringLiteral(" no respondió como un servidor de correo (SMTP).");
        break;
    case CURLE_URL_MALFORMAT:
        detail = QStringLiteral("El servidor de correo \"%1\" puerto %2 no es válido.")
                     .arg(server)
                     .arg(port);
        break;
    default:
        detail = named + QStringLiteral(" no respondió: %1.").arg(reason);
        break;
    }
    return failure(SmtpTransport::Outcome::ServerUnreachable, detail);
}

} // namespace

SmtpTransport::Result SmtpTransport::send(const MailAccount& account, const QStringList& recipients,
                                          const QByteArray& message) {
    const QByteArray host = urlHost(account.server);
    if (host.isEmpty() || account.port <= 0 || account.port > 65535)
        return failure(Outcome::ServerUnreachable,
                       QStringLiteral("El servidor de correo \"%1\" puerto %2 no es válido.")
                           .arg(account.server)
                           .arg(account.port));

    // The addresses travel inside SMTP commands: a blank or a line break would end one.
    const QString sender = account.fromAddress();
    for (QChar c : sender)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f)
            return failure(Outcome::Failed,
                           QStringLiteral("La dirección del remitente \"%1\" no es válida.")
                               .arg(sender.simplified()));

    initialiseCurl();
    CURL* curl = curl_easy_init();
    if (!curl)
        return failure(Outcome::Failed, QStringLiteral("No se pudo preparar el envío de correo."));

    const QByteArray url = "smtp://" + host + ':' + QByteArray::number(account.port);
    const QByteArray from = '<' + sender.toUtf8() + '>';
    const QByteArray user = account.user.trimmed().toUtf8();
    const QByteArray password = account.password.toUtf8();
    CurlList rcpt;
    for (const QString& r : recipients)
        rcpt.append('<' + r.toUtf8() + '>');
    Upload upload{&message};
    char error[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    if (!user.isEmpty()) {
        // curl authenticates only when the server offers AUTH; otherwise the password
        // never leaves the program.
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt.list);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    // A report started by the scheduler must end even when the server stops answering.
    // The wait covers the server's greeting too: a port that takes the connection and never
    // speaks is a server that does not answer.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, answerWait);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);

    const CURLcode code = curl_easy_perform(curl);
    long reply = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply);
    curl_easy_cleanup(curl);

    const QString reason = QString::fromUtf8(error[0] ? error : curl_easy_strerror(code));
    switch (code) {
    case CURLE_OK:
        return {Outcome::Sent, {}};
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_URL_MALFORMAT:
    case CURLE_WEIRD_SERVER_REPLY:
        return unreachable(code, account.server.trimmed(), account.port, reason);
    case CURLE_OPERATION_TIMEDOUT:
        // Not a word from the server: it never answered. A server that spoke and then
        // stalled is a send that failed.
        if (reply == 0)
            return unreachable(code, account.server.trimmed(), account.port, reason);
        break;
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
        return failure(Outcome::LoginRefused, reason);
    default:
        break;
    }
    // 530: the server wants a login it did not get; 535: it refused the one it got.
    if (reply == 530 || reply == 535)
        return failure(Outcome::LoginRefused, reason);
    if (std::strncmp(error, "RCPT failed", 11) == 0)
        return failure(Outcome::Failed,
                       QStringLiteral("El servidor de correo rechazó el destinatario del "
                                      "informe (%1): respuesta %2.")
                           .arg(recipients.join(QStringLiteral(", ")))
                           .arg(reply));
    return failure(Outcome::Failed,
                   QStringLiteral("No se pudo enviar el informe por correo: %1.").arg(reason));
}

void SmtpTransport::setAnswerWait(int seconds) {
    answerWait = seconds;
}
