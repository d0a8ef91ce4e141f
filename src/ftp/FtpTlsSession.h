#pragma once

#include "ftp/FtpCertificateCheck.h"
#include "ftp/ServerAddress.h"

#include <QString>

typedef void CURL;

// How the session of the last login is protected: by TLS (FTP) or by SSH (SFTP).
struct FtpTlsInfo {
    bool ssh = false;           // an SFTP session: the key is the server's SSH host key
    bool encrypted = false;     // control and data connections run over TLS, or over SSH
    bool verified = false;      // vouched for by the system's authorities, or the trusted key
    bool firstUse = false;      // SSH: no key was trusted before; this login's is, from now on
    QString server;             // "host:port": the name a trusted key is kept under
    QString keyFingerprint;     // TLS: SHA-256 of the certificate's public key, "AB:CD:...";
                                // SSH: "SHA256:" and base64, as ssh-keygen -l shows it
    QString trustedKey;         // the key trusted for the server before; empty when none
    QString subject;            // the certificate's subject; SSH: the key's type
    QString problem;            // why no authority of the system vouches for it
    QString expiredOn;          // TLS: the day the certificate expired ("dd/MM/yyyy"); empty
                                // while it is valid
    bool offeredBefore = false; // FTP: the server offered TLS on an earlier connection
};

// The TLS side of one FTP session: whether its requests demand TLS, the judging of the
// server's certificate in each handshake (FtpCertificateCheck, against the key trusted for
// the server in FtpTrust), what the login's handshake showed, and the error of a request
// that TLS turned down.
class FtpTlsSession {
public:
    // A new login to `server`: forgets what the last one showed.
    void begin(const ServerAddress& server, bool acceptUnverified);
    // Whether the next requests demand TLS, on the control and data connections alike.
    void setRequired(bool required) { required_ = required; }
    bool required() const { return required_; }
    // Puts TLS and the certificate check into the next transfer of `curl` (after every
    // curl_easy_reset).
    void install(CURL* curl);
    // Whether a server that turns AUTH TLS down may get plain FTP: never one whose key was
    // trusted, nor one that offered TLS before (that would be a downgrade, not an old server).
    bool mayFallBackToPlain() const;
    // Takes in what the login's handshake showed, once the login is over; `offered`: the
    // server accepted AUTH TLS, which is remembered for every later connection.
    void noteLogin(bool offered);
    const FtpTlsInfo& info() const { return info_; }

    // For a request that failed with libcurl's `curlCode`: the error number and text when
    // TLS is why (a certificate refused, a server that no longer offers TLS or will not
    // encrypt the data); false when TLS had no part in it. `serverOfferedTls`: the server
    // answered AUTH TLS.
    bool explainFailure(int curlCode, bool serverOfferedTls, quint32* code, QString* message) const;

private:
    bool required_ = false;
    FtpCertificateCheck check_;
    FtpTlsInfo info_;
};
