/*
 * Entry point of the program: it blocks core dumps, then sets the settings identity. A report
 * request runs headless under QCoreApplication. Any other start needs a display, and an X11
 * display is probed before the widget application starts; the on-screen Operator is installed only
 * while the interactive startup runs.
 */
#include "app/DisplayProbe.h"
#include "app/Startup.h"
#include "report/ReportOnlyStart.h"
#include "util/CoreDumps.h"
#include "util/Operator.h"
#include "util/WidgetOperator.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>

namespace {

QStringList argumentsOf(int argc, char** argv) {
    QStringList args;
    // Skips argv[0], the program name.
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

bool hasDisplay() {
    // Any one of the three variables is enough to try a graphical start.
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char** argv) {
    // Runs before anything else is read or allocated.
    forbidCoreDumps();
    const QStringList args = argumentsOf(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("REDUZOvadude"));
    QCoreApplication::setApplicationName(QStringLiteral("REDUZOvadude"));
    // Checked before any display test, so a run from cron without a display still works.
    if (Startup::isReportRequest(args)) {
        // Runs from cron: no display, no window; messages go to standard error.
        QCoreApplication app(argc, argv);
        return runReportOnly(args);
    }
    if (!hasDisplay()) {
        std::fprintf(stderr, "tarvex: no hay pantalla disponible (DISPLAY no está definido).\n");
        return 1;
    }
    const QString display = qEnvironmentVariable("DISPLAY");
    // The X11 display is probed only when neither Wayland nor an explicit Qt platform is set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !DisplayProbe::reachable(display)) {
        std::fprintf(stderr, "tarvex: no se puede conectar con la pantalla %s.\n",
                     display.toLocal8Bit().constData());
        return 1;
    }
    QApplication app(argc, argv);
    WidgetOperator screenOperator;
    Operator::install(&screenOperator);
    const int status = Startup::runInteractive();
    // Removed before screenOperator goes out of scope, so nothing keeps a pointer to it.
    Operator::install(nullptr);
    return status;
}
