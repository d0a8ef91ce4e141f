// A crash of either program leaves no core file: their memory holds passwords.
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts `argv` in `folder` with no limit on core files, waits `settle` milliseconds, kills it
// with SIGQUIT (whose default is a core) and says whether the kernel wrote a core.
bool dumpsCore(const QString& folder, const QList<QByteArray>& argv, int settle) {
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
    QTest::qWait(settle);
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
    if (!dumpsCore(home.root(), {"/bin/sleep", "30"}, 100))
        QSKIP("this machine writes no core files, so there is nothing to check");
    // The interpreter waits for a writer on a pipe given as its script; the window program
    // waits for its events.
    const QByteArray fifo = QFile::encodeName(home.file(QStringLiteral("script.cmd")));
    QVERIFY(::mkfifo(fifo.constData(), 0600) == 0);
    const QByteArray binary = QFile::encodeName(qEnvironmentVariable("TARVEX_BIN_DIR") +
                                                QStringLiteral("/src/") + program);
    const QList<QByteArray> argv = program == QLatin1String("tarvex")
                                       ? QList<QByteArray>{binary}
                                       : QList<QByteArray>{binary, fifo};
    QVERIFY(!dumpsCore(home.root(), argv, 1500));
}

QTEST_GUILESS_MAIN(tst_CoreDumps)
#include "tst_CoreDumps.moc"
