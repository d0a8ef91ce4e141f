#pragma once

#include "ftp/ServerAddress.h"
#include "ftp/TrustPolicy.h"
#include "ftp/cFTP.h"

#include <QString>

// The one way a run logs its session in to a definition's server: the stand-in of ftp.exe,
// the history at an FTP destination, the restore and the retention, each with the policy of
// who runs it (TrustPolicy). Unattended is what the scheduled runs always did. AskOperator
// puts a certificate or SSH host key nobody trusted yet, or another key than the trusted one,
// to the operator as the editor's panel does: on "Sí" the key is kept and the login tried
// again; on "No" the server never receives the user name or the password, and the reason
// says it was not trusted. The question may come from a worker thread, which waits for the
// answer.
namespace RunSession {
// Logs `ftp` in to `server` as `user`; false with the reason in `why` (the session's own
// error text, or the operator's refusal).
bool open(cFTP& ftp, const ServerAddress& server, const QString& user, const QString& password,
          TrustPolicy trust, QString* why);
} // namespace RunSession
