// The commands' end of the run's side channel: progress lines out, the stop in (SIGTERM).
#include "cmd/ProgressReport.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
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

// Tests only: holds the first file of the run until the test releases it (see
// kTestPauseVariable). Every thread of the command that reports a file waits with it.
std::once_flag pauseOnce;

void holdAtTestPause() {
    const QByteArray path = qgetenv(ProgressReport::kTestPauseVariable);
    if (path.isEmpty())
        return;
    // Opening the FIFO is what the test sees; without a writer it does not block.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    // A test that never comes back does not hold the run for ever.
    const std::time_t giveUp = std::time(nullptr) + 120;
    while (!ProgressReport::stopping() && std::time(nullptr) < giveUp) {
        struct pollfd wait {
            fd, POLLIN, 0
        };
        if (::poll(&wait, 1, 50) <= 0)
            continue;
        char byte;
        const ssize_t n = ::read(fd, &byte, 1);
        if (n == 1)
            break;
        // The test's end closed without a byte: the run still waits for one.
        if (n == 0)
            ::poll(nullptr, 0, 50);
    }
    ::close(fd);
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
    std::call_once(pauseOnce, holdAtTestPause);
    return !stopping();
}

bool ProgressReport::stopping() {
    return stopAsked != 0;
}
