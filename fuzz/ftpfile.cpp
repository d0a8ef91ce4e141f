// The FTP command file of ftp.exe: any file is read and carried out without a crash and
// without the password reaching the output. The process has a network of its own with no
// interface up, so an "open" line cannot reach any server: every connection fails at once.

#include "FuzzSandbox.h"
#include "cmd/FtpExeCommand.h"

#include <cerrno>
#include <cstring>
#include <sched.h>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (::unshare(CLONE_NEWNET) != 0) {
        std::fprintf(stderr, "ftpfile: cannot leave the network (%s); run as root.\n",
                     std::strerror(errno));
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSandbox& sandbox = FuzzSandbox::instance();
    sandbox.put(QStringLiteral("Datos/x_comandos.txt"), data, size);
    ScriptContext context;
    context.currentDir = sandbox.datos();
    QStringList said;
    context.error = [&said](const QString& line) { said << line; };
    context.output = [&said](const QString& line) { said << line; };
    ftpExeCommand({QStringLiteral("-n"), QStringLiteral("-i"), QStringLiteral("-s:x_comandos.txt")},
                  context);
    for (const QString& line : std::as_const(said))
        if (line.startsWith(QLatin1String("ftp> user ")) && !line.endsWith(QLatin1String(" ****")))
            std::abort(); // a password shown
    return 0;
}
