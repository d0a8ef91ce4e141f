#pragma once

#include "cmd/ScriptCommand.h"

// The stand-in for "ftp.exe -n -i -s:FILE": carries out the FTP command file written for
// a backup (open, user, cd, binary, ascii, put, quit/bye) over cFTP, in passive mode.
// Another line gets "Invalid command." and the next line, as ftp.exe does. Fails, with
// one line through context.error, on a refused login, a missing folder or local file, or
// a transfer that does not complete. The password never reaches any output.
//
// The session opens with nobody to ask (RunSession, TrustPolicy::Unattended), and is
// encrypted whenever the server offers TLS. Right after the login, one line
// of the transcript tells when it is not, or when it is but the server's certificate could
// not be verified (with the key's fingerprint and how to trust it from the editor).
bool ftpExeCommand(const QStringList& args, ScriptContext& context);
