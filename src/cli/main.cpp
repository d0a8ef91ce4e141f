// tarvex-cmd: the interpreter of the generated scripts, the scheduled runs and the catalogue
// without a window. Each way of calling it is a verb of its own (Verbs); here the call is only
// told apart.

#include "cli/CommandLineHelp.h"
#include "cli/Verbs.h"
#include "cmd/CommandInterpreter.h"
#include "platform/CronScheduler.h"
#include "util/Clock.h"
#include "util/CoreDumps.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    forbidCoreDumps();
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("REDUZOvadude"));
    QCoreApplication::setApplicationName(QStringLiteral("REDUZOvadude"));
    Clock::installFromEnvironment();

    QStringList args = QCoreApplication::arguments().mid(1);
    // A cron line too long for the variables of its session names the file that holds them.
    if (args.size() >= 2 && args.first() == QLatin1String("--entorno")) {
        if (!CronScheduler::loadEnvironmentFile(args.at(1))) {
            std::fprintf(stderr, "tarvex-cmd: no se puede leer el archivo de entorno %s\n",
                         QFile::encodeName(args.at(1)).constData());
            return 1;
        }
        args = args.mid(2);
    }
    if (const Verb* verb = Verbs::find(args))
        return verb->run(args);
    std::fputs(CommandLineHelp::usage().toLocal8Bit().constData(), stderr);
    return CommandInterpreter::kWrongUsage;
}
