#pragma once

#include <QString>

typedef void CURL;

// Judges the host key of every SSH connection of one SFTP session inside libcurl's key
// exchange, before any user name, password or key is sent.
//
// A server with a trusted key must present exactly that key. A server with none is trusted
// on first use when the session allows it (scheduled runs, as OpenSSH's "accept-new" does):
// its key is recorded (FtpTrust) and binds every later connection; otherwise (the editor's
// panel, where the operator is asked first) it is refused.
class SshHostKeyCheck {
public:
    enum class Verdict {
        NotSeen,         // no key exchange judged yet
        Trusted,         // the key trusted for this server
        FirstUse,        // no key was trusted: this one is, from now on
        RefusedUnknown,  // no key was trusted, and the session may not trust one itself
        RefusedOtherKey, // another key than the trusted one
    };

    struct Seen {
        Verdict verdict = Verdict::NotSeen;
        QString keyFingerprint; // "SHA256:" and the base64 of the key's SHA-256
        QString keyType;        // "ssh-ed25519", "ecdsa", "ssh-rsa"...
    };

    // A new session with `server` ("host:port"); `trustedKey` may be empty.
    void begin(const QString& server, const QString& trustedKey, bool acceptNew);
    // Puts the check into the next transfer of `curl` (after every curl_easy_reset).
    void install(CURL* curl);

    // The first key exchange of the session, the one of the login.
    const Seen& first() const { return first_; }
    // The latest refused key exchange since forgetRefusal(), if any.
    const Seen& refusal() const { return refusal_; }
    void forgetRefusal() { refusal_ = Seen(); }
    // The key a refusal of another key expected.
    QString expectedKey() const { return trustedKey_; }

    // Called from within the key exchange with the key's wire form; true to go on with it.
    bool judge(const QByteArray& keyBlob, const QString& keyType);

    // "SHA256:..." of a key's wire form, as `ssh-keygen -l` shows it.
    static QString fingerprint(const QByteArray& keyBlob);

private:
    QString server_;
    QString trustedKey_;
    bool acceptNew_ = false;
    Seen first_;
    Seen refusal_;
};
