#pragma once

#include "platform/ScriptCommand.h"

// The stand-in for "ftp.exe -n -i -s:FILE": carries out the FTP command file written for
// a backup (open, user, cd, binary, ascii, put, quit/bye) over cFTP, in passive mode.
// Another line gets "Invalid command." and the next line, as ftp.exe does. Fails, with
// one line through context.error, on a refused login, a missing folder or local file, or
// a transfer that does not complete. The password never reaches any output.
bool ftpExeCommand(const QStringList& args, ScriptContext& context);
