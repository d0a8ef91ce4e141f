/*
 * Reports whether a live cron daemon runs by scanning /proc for a numbered process folder whose
 * name is "cron" or "crond" and that is not a zombie. A function installed through setProbe
 * replaces the scan.
 */
#include "platform/CronDaemon.h"

#include <QDir>
#include <QFile>

namespace {

std::function<bool()>& probe() {
    // Empty until setProbe installs a function, and running() calls it instead of scanning.
    static std::function<bool()> replaced;
    return replaced;
}

// A daemon that was stopped stays listed until its parent collects it, which a container's
// first process may never do; it runs nothing.
bool isZombie(const QString& processFolder) {
    QFile stat(processFolder + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    // The state letter follows ") " after the command name, which may itself hold parentheses,
    // hence the last one; an unreadable stat means the process is gone.
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

bool lookAtProcesses() {
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        // Only numeric entries are process folders.
        entry.toInt(&number);
        if (!number)
            continue;
        QFile comm(proc.filePath(entry) + QStringLiteral("/comm"));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QByteArray name = comm.readAll().trimmed();
        if ((name == "cron" || name == "crond") && !isZombie(proc.filePath(entry)))
            return true;
    }
    return false;
}

} // namespace

bool CronDaemon::running() {
    return probe() ? probe()() : lookAtProcesses();
}

void CronDaemon::setProbe(std::function<bool()> replacement) {
    probe() = std::move(replacement);
}
