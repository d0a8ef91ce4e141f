#pragma once

#include <QString>

// What the operator and earlier connections taught us about servers, kept in the settings
// store by "host:port" so that the editor's panel and the scheduled runs share it:
// - the public keys the operator chose to trust for FTP servers whose certificates no
//   authority of the system vouches for (the SHA-256 of the certificate's public key,
//   "AB:CD:...");
// - the SSH host keys of SFTP servers, trusted on first use ("SHA256:" and the base64 of the
//   key's SHA-256, as OpenSSH shows it); never the user's own known_hosts;
// - the FTP servers that once offered TLS, so that one answering in plain text later is
//   taken for a man in the middle rather than for an old server.
// They are kept in TrustStore: when it is damaged, nothing is read from it or written to it,
// and no session opens (storeProblem()).
namespace FtpTrust {
// Why no session may open: the store of trusted keys exists but is damaged. Empty when fine.
QString storeProblem();

// The key trusted for `server`, or an empty text.
QString trustedKey(const QString& server);
void trust(const QString& server, const QString& keyFingerprint);

// The SSH host key trusted for `server`, or an empty text.
QString trustedHostKey(const QString& server);
void trustHostKey(const QString& server, const QString& keyFingerprint);

// Whether `server` offered TLS on an earlier connection.
bool offeredTls(const QString& server);
void noteTlsOffered(const QString& server);
} // namespace FtpTrust
