#include "run/ReportOnlyStart.h"

int runReportOnly(const QStringList&) {
    return 0;
}
