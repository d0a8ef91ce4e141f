#pragma once

#include <QString>

// The error numbers an FTP session reports, as a Windows user knows them from the Internet
// functions, with the texts a Spanish Windows shows for them, and how libcurl's failures map
// onto them.
namespace FtpErrors {

enum Code : quint32 {
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_ACCESS_DENIED = 5,
    ERROR_INVALID_HANDLE = 6, // no connection
    ERROR_WRITE_FAULT = 29,
    ERROR_READ_FAULT = 30,
    ERROR_INVALID_PARAMETER = 87,
    ERROR_INTERNET_OUT_OF_HANDLES = 12001,
    ERROR_INTERNET_TIMEOUT = 12002,
    ERROR_INTERNET_EXTENDED_ERROR = 12003,
    ERROR_INTERNET_INTERNAL_ERROR = 12004,
    ERROR_INTERNET_INVALID_URL = 12005,
    ERROR_INTERNET_NAME_NOT_RESOLVED = 12007,
    ERROR_INTERNET_LOGIN_FAILURE = 12015,
    ERROR_INTERNET_OPERATION_CANCELLED = 12017,
    ERROR_INTERNET_CANNOT_CONNECT = 12029,
    ERROR_INTERNET_CONNECTION_ABORTED = 12030,
    ERROR_INTERNET_CONNECTION_RESET = 12031,
    ERROR_INTERNET_INVALID_CA = 12045,      // unverified certificate, refused
    ERROR_INTERNET_SEC_CERT_ERRORS = 12055, // another key than the trusted one
    ERROR_INTERNET_SECURITY_CHANNEL_ERROR = 12157,
};

// The system's text for `code`; empty for a number it has none for.
QString systemMessage(quint32 code);

// The number for a libcurl failure; `reply` is the server's last reply code (0 for none),
// which tells a refusal by the server from a failure of our own.
quint32 fromCurl(int curlCode, long reply);

// The error text of a failed operation, "<label> error code: <n> Message: <text>", with the
// system's text when `message` is empty. A refusal by the server (EXTENDED_ERROR) with its
// reply in `message` is that reply alone: its own words say more than any number.
QString describe(quint32 code, const QString& label, const QString& message);

// The same failure for the operator's transcript, from describe()'s text: its Spanish
// sentence first and the Windows-style code after it, "<text> (<label> error code: <n>)". A
// server's own reply is said to be one: "El servidor respondió: 550 ... (error code: 12003)".
QString sentence(const QString& described);

} // namespace FtpErrors
