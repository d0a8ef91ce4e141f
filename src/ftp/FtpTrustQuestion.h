#pragma once

#include "ftp/FtpTlsSession.h"

#include <QtGlobal>

// The operator's word on a server whose login was refused for its key: an FTP server whose
// certificate no authority of the system vouches for and whose key nobody trusted yet, an
// SFTP server whose host key is not known yet, or either one presenting another key than the
// one trusted for it. The question names the server and the key's fingerprint; a key the
// operator trusts is kept (FtpTrust), and from then on is the only one that server is
// accepted with, from the editor's panel, the restore window and the scheduled runs alike.
namespace FtpTrustQuestion {
// Whether the refusal `error` of a login (cFTP's error number) is one the operator may settle.
bool concerns(quint32 error);
// Puts the question about the refused login to the operator, from any thread (a worker waits
// for the answer); true when the operator trusted the key, which is kept by then.
bool ask(quint32 error, const FtpTlsInfo& tls);
} // namespace FtpTrustQuestion
