// A crash of either program leaves no core file: their memory holds passwords.
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Whether the process `pid` has mapped a file whose path contains `part`: the program got that
// far in its start.
bool maps(pid_t pid, const QByteArray& part) {
    QFile file(QStringLiteral("/proc/%1/maps").arg(pid));
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(part);
}

// Starts `argv` in `folder` with no limit on core files, waits until `ready` says the program
// is past its start (where it forbids cores), kills it with SIGQUIT (whose default is a core)
// and says whether the kernel wrote a core. No fixed wait: a slow machine takes longer, never
// kills earlier.
bool dumpsCore(const QString& folder, const QList<QByteArray>& argv,
               const std::function<bool(pid_t)>& ready) {
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_CORE, &unlimited);
        if (::chdir(QFile::encodeName(folder).constData()) != 0)
            ::_exit(127);
        std::vector<char*> args;
        for (const QByteArray& a : argv)
            args.push_back(const_cast<char*>(a.constData()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    // A minute at most, for a program that never gets there.
    for (int i = 0; i < 6000 && !ready(child); ++i)
        QTest::qWait(10);
    ::kill(child, SIGQUIT);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WCOREDUMP(status);
}

} // namespace

class tst_CoreDumps : public QObject {
    Q_OBJECT
private slots:
    void noCore_data();
    void noCore();
};

void tst_CoreDumps::noCore_data() {
    QTest::addColumn<QString>("program");
    QTest::newRow("tarvex-cmd") << QStringLiteral("tarvex-cmd");
    QTest::newRow("tarvex") << QStringLiteral("tarvex");
}

void tst_CoreDumps::noCore() {
    QFETCH(QString, program);
    TestHome home;
    QDir().mkpath(home.root());
    if (!dumpsCore(home.root(), {"/bin/sleep", "30"}, [](pid_t pid) {
            return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))
                .endsWith(QLatin1String("sleep"));
        }))
        QSKIP("this machine writes no core files, so there is nothing to check");
    // The interpreter waits for a writer on a pipe given as its script, which a writer that
    // does not wait sees; the window program waits for its events once its platform plugin
    // is loaded. Both forbid cores before either.
    const QByteArray fifo = QFile::encodeName(home.file(QStringLiteral("script.cmd")));
    QVERIFY(::mkfifo(fifo.constData(), 0600) == 0);
    const QByteArray binary = QFile::encodeName(qEnvironmentVariable("TARVEX_BIN_DIR") +
                                                QStringLiteral("/src/") + program);
    const QList<QByteArray> argv = program == QLatin1String("tarvex")
                                       ? QList<QByteArray>{binary}
                                       : QList<QByteArray>{binary, fifo};
    // Held open until the kill, so that the interpreter waits in its first read.
    int writer = -1;
    const auto ready = [&](pid_t pid) {
        if (program == QLatin1String("tarvex"))
            return maps(pid, "libqoffscreen");
        writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        return writer >= 0;
    };
    const bool dumped = dumpsCore(home.root(), argv, ready);
    if (writer >= 0)
        ::close(writer);
    QVERIFY(!dumped);
}

QTEST_GUILESS_MAIN(tst_CoreDumps)
#include "tst_CoreDumps.moc"
