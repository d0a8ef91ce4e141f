// The lock that keeps two runs of one definition apart.
#include "run/RunLock.h"

#include "util/PathResolver.h"
#include "util/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The lock this process holds: a runner runs one definition at a time.
int heldDescriptor = -1;

// take() adds this step to its count after each wait, so a bound of 1000 ms gives five attempts
// and four waits, not counting time spent inside attempt().
constexpr auto kRetryStep = std::chrono::milliseconds(250);

// Anything that is not a FIFO, folder, link or socket is reported as a device.
QString kindOf(mode_t mode) {
    if (S_ISFIFO(mode))
        return QStringLiteral("es una tubería con nombre (FIFO)");
    if (S_ISDIR(mode))
        return QStringLiteral("es una carpeta");
    if (S_ISLNK(mode))
        return QStringLiteral("es un enlace simbólico");
    if (S_ISSOCK(mode))
        return QStringLiteral("es un socket");
    return QStringLiteral("es un dispositivo");
}

// nanosleep writes the time still left back into delay, so a signal that interrupts it resumes
// only the remainder.
void waitStep(std::chrono::milliseconds step) {
    struct timespec delay {
        time_t(step.count() / 1000), long(step.count() % 1000) * 1000000L
    };
    while (::nanosleep(&delay, &delay) != 0 && errno == EINTR) {
    }
}

} // namespace

// Only the folder is resolved; the file name is appended unchanged, so the lock's own name is what
// open() tests.
RunLock::RunLock(const DefinitionFiles& files)
    : nombre_(files.nombre()), path_(PathResolver::resolve(QFileInfo(files.runLock()).path()) +
                                     QLatin1Char('/') + QFileInfo(files.runLock()).fileName()) {}

// Clears the process-wide descriptor only if it is this lock's, then closes it, which drops this
// process's hold.
RunLock::~RunLock() {
    if (fd_ >= 0) {
        if (heldDescriptor == fd_)
            heldDescriptor = -1;
        ::close(fd_);
    }
}

// Never follows a link, never waits on a FIFO's other end, never leaves the descriptor to
// programs started later (the interpreter gets it on purpose, see inheritableDescriptor).
bool RunLock::open() {
    // The descriptor stays open across attempts, so each retry in take() reuses it.
    if (fd_ >= 0)
        return true;
    const QString shown = QDir::toNativeSeparators(path_);
    // O_NOFOLLOW makes a link fail, O_NONBLOCK keeps a FIFO from blocking the open, and O_CLOEXEC
    // keeps it from children.
    const int fd =
        ::open(QFile::encodeName(path_).constData(),
               O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        // errno is saved before lstat() can overwrite it; lstat() names the kind of path for these
        // errors, and any other error is described as it stands.
        const int error = errno;
        struct stat st;
        if ((error == ELOOP || error == EISDIR || error == ENXIO) &&
            ::lstat(QFile::encodeName(path_).constData(), &st) == 0)
            refusal_ = QStringLiteral("El archivo de bloqueo «%1» de la copia \"%2\" no es un "
                                      "archivo normal: %3. Bórrelo para que la copia se pueda "
                                      "ejecutar.")
                           .arg(shown, nombre_, kindOf(st.st_mode));
        else
            refusal_ = QStringLiteral("No se puede abrir el archivo de bloqueo «%1» de la copia "
                                      "\"%2\": %3.")
                           .arg(shown, nombre_, SystemError::describe(error));
        return false;
    }
    struct stat st {};
    // Checks what was actually opened, catching a FIFO or device that open() accepted.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        refusal_ = QStringLiteral("El archivo de bloqueo «%1» de la copia \"%2\" no es un archivo "
                                  "normal: %3. Bórrelo para que la copia se pueda ejecutar.")
                       .arg(shown, nombre_, kindOf(st.st_mode));
        ::close(fd);
        return false;
    }
    // A lock left by an earlier version may be readable by others: it is made owner-only.
    if ((st.st_mode & 07777) != (S_IRUSR | S_IWUSR) && st.st_uid == ::geteuid())
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    // Stored only after the checks pass, so a refused path leaves fd_ at -1 and the next call
    // tries again.
    fd_ = fd;
    return true;
}

bool RunLock::attempt() {
    // Reset so that busy() and refusal() describe only this attempt.
    busy_ = false;
    refusal_.clear();
    if (held_)
        return true;
    if (!open())
        return false;
    // Non-blocking: EWOULDBLOCK means another open descriptor holds the lock; EINTR just retries.
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK) {
            busy_ = true;
            refusal_ = QStringLiteral("La copia \"%1\" ya se está ejecutando.").arg(nombre_);
        } else {
            refusal_ =
                QStringLiteral("No se puede bloquear el archivo «%1» de la copia \"%2\": "
                               "%3.")
                    .arg(QDir::toNativeSeparators(path_), nombre_, SystemError::describe(errno));
        }
        return false;
    }
    held_ = true;
    // Published for inheritableDescriptor(); one held lock per process.
    heldDescriptor = fd_;
    return true;
}

bool RunLock::tryTake() {
    return attempt();
}

bool RunLock::take(std::chrono::milliseconds bound) {
    for (auto waited = std::chrono::milliseconds(0);; waited += kRetryStep) {
        // Stops on success, on any failure other than busy (retrying would not help), or once the
        // bound is reached; a bound of zero acts like tryTake().
        if (attempt() || !busy_ || waited >= bound)
            return held_;
        waitStep(kRetryStep);
    }
}

// Static, so the caller that starts the interpreter needs no RunLock object; -1 until a lock is
// taken.
int RunLock::inheritableDescriptor() {
    return heldDescriptor;
}
