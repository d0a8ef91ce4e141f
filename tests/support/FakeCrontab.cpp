/*
 * Installs a shell script as the crontab program the code under test runs, by pointing
 * TARVEX_CRONTAB at it, and names the file where that script keeps what it was given.
 */
#include "support/FakeCrontab.h"

#include "support/TestHome.h"

#include <QFile>

void FakeCrontab::use(const TestHome& home) {
    const QString fake = home.file(QStringLiteral("crontab"));
    home.write(QStringLiteral("crontab"),
               "#!/bin/sh\n"
               "state=\"$(dirname \"$0\")/crontab.state\"\n"
               "case \"$*\" in\n"
               "  *-l*) if [ -f \"$state\" ]; then cat \"$state\"; else echo \"no crontab for "
               "$(id -un)\" >&2; exit 1; fi ;;\n"
               "  *) cat > \"$state\" ;;\n"
               "esac\n");
    // The script is run directly, so its owner needs execute permission. "-l" anywhere in the
    // arguments prints the state file; any other call replaces the file from standard input.
    QFile(fake).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                               QFileDevice::ExeOwner);
    qputenv("TARVEX_CRONTAB", QFile::encodeName(fake));
}

QString FakeCrontab::state(const TestHome& home) {
    return home.file(QStringLiteral("crontab.state"));
}
