// "Detener" reaches a running script as SIGTERM (ProgressReport): a copy stopped so writes one
// line for all the files it leaves, not one for each. Each case runs in a child process of its
// own, since a stop, once asked, holds for the rest of the process; the child asks for it
// itself, through the same signal, at a point the test chooses.
#include "CommandTestSupport.h"
#include "cmd/CommandInterpreter.h"
#include "cmd/FtpExeCommand.h"
#include "cmd/ProgressReport.h"
#include "cmd/RarCommand.h"
#include "cmd/XcopyCommand.h"
#include "support/FtpServer.h"
#include "support/TestBytes.h"
#include "support/TestHome.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Outcome {
    bool ok = false;
    QStringList errors;
};

// Runs the script's `line` in a child with the progress channel open, as a run from the
// window does; the stop is asked before the line starts, or when the first file has landed.
Outcome runStopped(const TestHome& home, const QString& line, bool beforeStart) {
    int out[2];
    if (::pipe(out) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        home.write(QStringLiteral("progreso.txt"), QByteArray());
        qputenv(ProgressReport::kVariable,
                QFile::encodeName(home.file(QStringLiteral("progreso.txt"))));
        ProgressReport::open();
        setXcopyWorkers(1);
        if (beforeStart)
            std::raise(SIGTERM);
        else
            setXcopyFileLandedHook([](int copied) {
                if (copied == 1)
                    std::raise(SIGTERM);
            });
        CommandInterpreter interpreter;
        interpreter.registerCommand(QStringLiteral("XCOPY"), xcopyCommand);
        interpreter.registerCommand(QStringLiteral("ftp.exe"), ftpExeCommand);
        interpreter.registerCommand(QStringLiteral("RAR"), rarCommand);
        QStringList errors;
        interpreter.context().currentDir = home.datos();
        interpreter.context().error = [&errors](const QString& text) { errors << text; };
        interpreter.context().output = [](const QString&) {};
        interpreter.runLine(QStringLiteral("@ECHO OFF"));
        const bool ok = interpreter.runLine(line);
        const QByteArray said =
            (QByteArray(ok ? "1" : "0") + '\n' + errors.join(QLatin1Char('\n')).toUtf8());
        [[maybe_unused]] const ssize_t written = ::write(out[1], said.constData(), said.size());
        ::_exit(0);
    }
    ::close(out[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, n);
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    Outcome outcome;
    const QStringList lines = QString::fromUtf8(said).split(QLatin1Char('\n'));
    outcome.ok = lines.value(0) == QLatin1String("1");
    outcome.errors = lines.mid(1);
    outcome.errors.removeAll(QString());
    return outcome;
}

int filesIn(const QString& folder) {
    int count = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

} // namespace

class tst_OperatorStop : public QObject {
    Q_OBJECT
private slots:
    void aStoppedCopySaysSoOnce_data();
    void aStoppedCopySaysSoOnce();
};

void tst_OperatorStop::aStoppedCopySaysSoOnce_data() {
    QTest::addColumn<QString>("command"); // "%SRC%" is the source folder, "%DST%" the destination
    QTest::addColumn<int>("files");       // in the source, in folders of 100
    QTest::addColumn<bool>("beforeStart");
    QTest::addColumn<QString>("said"); // the one line; "N", "M": the counts as they came out
    QTest::newRow("XCOPY of a folder, stopped before it starts")
        << "XCOPY \"%SRC%\\*.*\" \"%DST%\" /e /R /Y" << 5 << true
        << "Copia detenida por el operador: 0 archivos copiados, 5 sin copiar.";
    QTest::newRow("XCOPY of one file, stopped before it starts")
        << "XCOPY \"%SRC%\\c0\\f0.txt\" \"%DST%\" /e /R /Y" << 5 << true
        << "Copia detenida por el operador: 0 archivos copiados, 1 sin copiar.";
    // Enough files for the copy to hand them out in more than one stretch: the first stretch
    // lands, the rest is left.
    QTest::newRow("XCOPY stopped while copying")
        << "XCOPY \"%SRC%\" \"%DST%\" /e /R /Y" << 5000 << false
        << "Copia detenida por el operador: N archivos copiados, M sin copiar.";
    // The archive is abandoned: what it held is lost with it, and every file is left.
    QTest::newRow("RAR, stopped before it starts")
        << "RAR a -r Semanal.RAR @FUENTES_SEMANAL.LST" << 5 << true
        << "Copia detenida por el operador: 0 archivos copiados, 5 sin copiar.";
    QTest::newRow("ftp.exe mput, stopped before it starts")
        << "ftp.exe -n -i -s:x_comandos.txt" << 5 << true
        << "Copia detenida por el operador: 0 archivos copiados, 5 sin copiar.";
}

void tst_OperatorStop::aStoppedCopySaysSoOnce() {
    QFETCH(QString, command);
    QFETCH(int, files);
    QFETCH(bool, beforeStart);
    QFETCH(QString, said);
    TestHome home;
    const QString src = home.file(QStringLiteral("origen"));
    for (int i = 0; i < files; ++i)
        writeFile(src + QStringLiteral("/c%1/f%2.txt").arg(i / 100).arg(i), QByteArray::number(i));
    QTemporaryDir serverRoot;
    FtpServer server(serverRoot.path());
    QString dest = home.file(QStringLiteral("destino"));
    if (command.startsWith(QLatin1String("ftp.exe"))) {
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        home.write(QStringLiteral("Datos/x_comandos.txt"),
                   ansiLines({QStringLiteral("ftp"), QStringLiteral("open ") + server.address(),
                              QStringLiteral("user %1 %2").arg(server.user(), server.password()),
                              QStringLiteral("binary "),
                              QStringLiteral("mput \"") + src + QStringLiteral("/*.*\" /e"),
                              QStringLiteral("quit ")}));
        dest = serverRoot.path();
    }
    if (command.startsWith(QLatin1String("RAR"))) {
        // Our own writer's stop is what is looked at, not a real rar's.
        if (!QStandardPaths::findExecutable(QStringLiteral("rar")).isEmpty())
            QSKIP("a real rar is installed and would run instead");
        home.write(QStringLiteral("Datos/FUENTES_SEMANAL.LST"),
                   ansiLines({src + QStringLiteral("\\*.*")}));
    }
    command.replace(QStringLiteral("%SRC%"), src).replace(QStringLiteral("%DST%"), dest);

    const Outcome outcome = runStopped(home, command, beforeStart);
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.errors.size(), 1);
    const int landed = filesIn(dest);
    // No archive, whole or half, is left behind.
    if (command.startsWith(QLatin1String("RAR")))
        QCOMPARE(QDir(home.datos()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("FUENTES_SEMANAL.LST")});
    if (beforeStart) {
        QCOMPARE(outcome.errors.first(), said);
        QCOMPARE(landed, 0);
        return;
    }
    // The counts are what the copy did: the files there and the files not.
    QCOMPARE(outcome.errors.first(),
             QString(said)
                 .replace(QLatin1Char('N'), QString::number(landed))
                 .replace(QLatin1Char('M'), QString::number(files - landed)));
    QVERIFY2(landed > 0 && landed < files, qPrintable(QString::number(landed)));
}

QTEST_GUILESS_MAIN(tst_OperatorStop)
#include "tst_OperatorStop.moc"
