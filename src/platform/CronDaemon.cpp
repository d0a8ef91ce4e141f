#include "platform/CronDaemon.h"

#include <QDir>
#include <QFile>

namespace {

std::function<bool()>& probe() {
    static std::function<bool()> replaced;
    return replaced;
}

bool lookAtProcesses() {
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        entry.toInt(&number);
        if (!number)
            continue;
        QFile comm(proc.filePath(entry) + QStringLiteral("/comm"));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QByteArray name = comm.readAll().trimmed();
        if (name == "cron" || name == "crond")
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
