// The commands' end of the run's side channel: progress lines out, the stop in (SIGTERM).
#include "cmd/ProgressReport.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int channel = -1;
volatile std::sig_atomic_t stopAsked = 0;

void onTerminate(int) {
    stopAsked = 1;
}

void writeLine(QByteArray line) {
    if (channel < 0)
        return;
    line.replace('\n', ' ');
    line.append('\n');
    // One write per line: O_APPEND keeps lines of several threads whole.
    [[maybe_unused]] const ssize_t written = ::write(channel, line.constData(), line.size());
}

} // namespace

void ProgressReport::open() {
    if (channel >= 0)
        return;
    const QByteArray path = qgetenv(kVariable);
    if (path.isEmpty())
        return;
    channel = ::open(path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    // The programs the script starts are not ours to report for.
    qunsetenv(kVariable);
    if (channel < 0)
        return;
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
}

void ProgressReport::step(const QString& command) {
    writeLine("S " + command.toUtf8());
}

bool ProgressReport::file(const QString& name, qint64 bytes) {
    if (stopping())
        return false;
    // Asked first: a run without a window (a scheduled one) would build the line for nothing,
    // once for every file of a copy.
    if (channel >= 0)
        writeLine("F " + QByteArray::number(bytes) + ' ' + name.toUtf8());
    return true;
}

bool ProgressReport::stopping() {
    return stopAsked != 0;
}
