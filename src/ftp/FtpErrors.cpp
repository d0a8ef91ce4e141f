/*
 * Maps libcurl failures onto Windows Internet-style error numbers and formats the error texts a
 * session reports. fromCurl() picks the number, systemMessage() gives its Spanish text, and
 * describe() joins them as "<label> error code: <n> Message: <text>". sentence() takes that same
 * string apart again and puts the text first for the operator's transcript, so both functions rely
 * on the same two tags.
 */
#include "ftp/FtpErrors.h"

#include <QRegularExpression>

#include <curl/curl.h>

using namespace FtpErrors;

// Unknown numbers give an empty text; describe() then ends in " Message: " with nothing after it,
// and sentence() turns that into the bare "<label> error code: <n>".
QString FtpErrors::systemMessage(quint32 code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
        return QStringLiteral("El sistema no puede encontrar el archivo especificado.");
    case ERROR_ACCESS_DENIED:
        return QStringLiteral("Acceso denegado.");
    case ERROR_INVALID_HANDLE:
        return QStringLiteral("No hay conexión con el servidor FTP.");
    case ERROR_WRITE_FAULT:
        return QStringLiteral("No se puede escribir en el archivo local.");
    case ERROR_READ_FAULT:
        return QStringLiteral("No se puede leer el archivo local.");
    case ERROR_INVALID_PARAMETER:
        return QStringLiteral("El parámetro no es correcto.");
    case ERROR_INTERNET_OUT_OF_HANDLES:
        return QStringLiteral("No hay más identificadores de Internet disponibles.");
    case ERROR_INTERNET_TIMEOUT:
        return QStringLiteral("Se agotó el tiempo de espera de la operación.");
    case ERROR_INTERNET_EXTENDED_ERROR:
        return QStringLiteral("El servidor devolvió un error extendido.");
    case ERROR_INTERNET_INTERNAL_ERROR:
        return QStringLiteral("Se produjo un error interno.");
    case ERROR_INTERNET_INVALID_URL:
        return QStringLiteral("La dirección URL no es válida.");
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
        return QStringLiteral("No se puede resolver el nombre o la dirección del servidor.");
    case ERROR_INTERNET_LOGIN_FAILURE:
        return QStringLiteral("No se pudo iniciar sesión en el servidor.");
    case ERROR_INTERNET_OPERATION_CANCELLED:
        return QStringLiteral("Se canceló la operación.");
    case ERROR_INTERNET_CANNOT_CONNECT:
        return QStringLiteral("No se puede establecer una conexión con el servidor.");
    case ERROR_INTERNET_CONNECTION_ABORTED:
        return QStringLiteral("La conexión con el servidor finalizó de forma anormal.");
    case ERROR_INTERNET_CONNECTION_RESET:
        return QStringLiteral("Se restableció la conexión con el servidor.");
    case ERROR_INTERNET_INVALID_CA:
        return QStringLiteral("La entidad emisora del certificado no es de confianza.");
    case ERROR_INTERNET_SEC_CERT_ERRORS:
        return QStringLiteral("El certificado del servidor no es el esperado.");
    case ERROR_INTERNET_SECURITY_CHANNEL_ERROR:
        return QStringLiteral("Se produjo un error en el canal seguro.");
    default:
        return {};
    }
}

// Only the default case looks at `reply`. For example, a code not listed here with reply 550 gives
// 12003, the server's refusal, while the same code with reply 0 gives 12004, an internal failure.
quint32 FtpErrors::fromCurl(int curlCode, long reply) {
    switch (CURLcode(curlCode)) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
        return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
        return ERROR_INTERNET_TIMEOUT;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return ERROR_INTERNET_INVALID_URL;
    case CURLE_ABORTED_BY_CALLBACK:
        return ERROR_INTERNET_OPERATION_CANCELLED;
    case CURLE_READ_ERROR:
        return ERROR_READ_FAULT;
    case CURLE_WRITE_ERROR:
        return ERROR_WRITE_FAULT;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_WEIRD_SERVER_REPLY:
        return ERROR_INTERNET_CONNECTION_ABORTED;
    // Every TLS setup or verification failure collapses to 12157 here; the finer certificate
    // numbers 12045 and 12055 come from FtpTlsSession::explainFailure instead.
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    default:
        // Anything else the server turned down with its own reply.
        return reply >= 400 ? ERROR_INTERNET_EXTENDED_ERROR : ERROR_INTERNET_INTERNAL_ERROR;
    }
}

QString FtpErrors::describe(quint32 code, const QString& label, const QString& message) {
    // A server's reply comes back with neither tag, so sentence() later finds no " error code: "
    // and treats the text as a reply.
    if (code == ERROR_INTERNET_EXTENDED_ERROR && !message.isEmpty())
        return message;
    const QString text = message.isEmpty() ? systemMessage(code) : message;
    return label + QStringLiteral(" error code: ") + QString::number(code) +
           QStringLiteral(" Message: ") + text;
}

// For example, "Upload error code: 12002 Message: Se agotó el tiempo de espera de la operación."
// becomes "Se agotó el tiempo de espera de la operación. (Upload error code: 12002)".
QString FtpErrors::sentence(const QString& described) {
    static const QString codeTag = QStringLiteral(" error code: ");
    static const QString messageTag = QStringLiteral(" Message: ");
    const qsizetype code = described.indexOf(codeTag);
    // The message tag is searched only after the code tag, so a " Message: " inside the label
    // itself is not taken for it.
    const qsizetype message = code < 0 ? -1 : described.indexOf(messageTag, code);
    if (message < 0) {
        // A server's refusal is its reply alone (EXTENDED_ERROR), "530 ...", in the server's
        // language; any other text is the operator's already.
        static const QRegularExpression reply(QStringLiteral("^[1-5][0-9][0-9][ -]"));
        // A reply starts with three digits, the first from 1 to 5, followed by a blank or a
        // hyphen. "550 No such file" becomes "El servidor respondió: 550 No such file (error code:
        // 12003)"; any other untagged text passes unchanged.
        if (!reply.match(described).hasMatch())
            return described;
        return QStringLiteral("El servidor respondió: %1 (error code: %2)")
            .arg(described.trimmed(), QString::number(ERROR_INTERNET_EXTENDED_ERROR));
    }
    const QString text = described.mid(message + messageTag.size()).trimmed();
    const QString where = described.left(message);
    // An empty text, as for an unknown number, leaves only the label and code, with no empty
    // parentheses.
    return text.isEmpty() ? where : text + QStringLiteral(" (") + where + QLatin1Char(')');
}
