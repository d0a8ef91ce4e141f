#pragma once

#include <QString>

typedef void CURL;

// Judges the certificate of every TLS handshake of one FTP session (the control connection
// and each data connection) inside the handshake itself, so that a server that is not
// accepted never receives the user name or the password.
//
// In this order: a server with a trusted key must present exactly that key; otherwise a
// certificate the system's authorities vouch for, for this host name, is accepted; otherwise
// the first key of the session is accepted only when unverified certificates are (scheduled
// runs, which have nobody to ask), and every later handshake of the session must present
// that same key.
class FtpCertificateCheck {
public:
    enum class Verdict {
        NotSeen,           // no handshake judged yet
        Authority,         // vouched by the system's authorities
        Trusted,           // the key trusted for this server
        Unverified,        // accepted without proof of the server's identity
        RefusedUnverified, // no authority vouches for it and nobody trusted its key
        RefusedOtherKey,   // another key than the trusted one, or than the session's first
    };

    struct Seen {
        Verdict verdict = Verdict::NotSeen;
        QString keyFingerprint; // SHA-256 of the public key (SubjectPublicKeyInfo), "AB:CD:..."
        QString subject;        // the certificate's subject, "CN=ftp.example.com"
        QString problem;        // why no authority vouches for it; empty when one does
        QString expiredOn;      // "dd/MM/yyyy" when the certificate is past its end, which
                                // is named even when the key itself is trusted
    };

    // A new session with `host`; `trustedKey` may be empty.
    void begin(const QString& host, const QString& trustedKey, bool acceptUnverified);
    // Puts the check into the next transfer of `curl` (after every curl_easy_reset).
    void install(CURL* curl);

    // The first handshake of the session, the one of the login.
    const Seen& first() const { return first_; }
    // The latest refused handshake since forgetRefusal(), if any.
    const Seen& refusal() const { return refusal_; }
    void forgetRefusal() { refusal_ = Seen(); }
    QString trustedKey() const { return trustedKey_; }
    // For a refusal of another key: the key that was expected.
    QString expectedKey() const { return trustedKey_.isEmpty() ? sessionKey_ : trustedKey_; }

    // Called from within the handshake; true to go on with it.
    bool judge(bool authorityVouches, Seen seen);
    QByteArray hostBytes() const { return host_; }

private:
    QByteArray host_;
    QString trustedKey_;
    QString sessionKey_;
    bool acceptUnverified_ = false;
    Seen first_;
    Seen refusal_;
};
