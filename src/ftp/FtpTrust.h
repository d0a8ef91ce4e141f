#pragma once

#include <QString>

// The public keys the operator chose to trust for FTP servers whose certificates no
// authority of the system vouches for, kept in the settings store by "host:port" so that
// the editor's panel and the scheduled runs share them. A key is the SHA-256 of the
// certificate's public key in the form "AB:CD:...".
namespace FtpTrust {
// The key trusted for `server`, or an empty text.
QString trustedKey(const QString& server);
void trust(const QString& server, const QString& keyFingerprint);
} // namespace FtpTrust
