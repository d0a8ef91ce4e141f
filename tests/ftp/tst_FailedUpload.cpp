// A backup run whose upload breaks off must leave a whole copy somewhere: the server keeps
// the archive of the earlier run, and the script keeps its local archive.

#include "support/FtpServer.h"
#include "support/TestBytes.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every run goes through the tarvex-cmd binary under the directory named by TARVEX_BIN_DIR, so the
// test drives the same command line as a real run, with the batch file as its only argument.
QString tarvexCmd() {
    return qEnvironmentVariable("TARVEX_BIN_DIR") + QStringLiteral("/src/tarvex-cmd");
}

// A status of -1 stands for both a run that timed out and one that did not exit normally; err
// stays empty after a timeout because stderr is read only once the process has finished.
struct CmdRun {
    int status = -1;
    QByteArray err;
};

} // namespace

class tst_FailedUpload : public QObject {
    Q_OBJECT
private slots:
    void serverDyingMidUploadDestroysNoCopy();

private:
    // The lines an RA definition to FTP gets, as the generator writes them.
    void writeScript(const FtpServer& server);
    CmdRun runScript();

    TestHome home_;
};

// All three files are rewritten before each run because the ftp script embeds the address and
// credentials of whichever server instance is current.
void tst_FailedUpload::writeScript(const FtpServer& server) {
    home_.write(QStringLiteral("Datos/x.cmd"),
                ansiLines({QStringLiteral("@ECHO OFF"), QStringLiteral("CD ") + home_.datos(),
                           QStringLiteral("RAR a -r x_BCK.RAR @FUENTES_x.LST"),
                           QStringLiteral("ftp.exe -n -i -s:x_comandos.txt"),
                           QStringLiteral("DEL x_BCK.RAR ")}));
    home_.write(QStringLiteral("Datos/FUENTES_x.LST"),
                ansiLines({home_.file(QStringLiteral("origen")) + QStringLiteral("/*.*")}));
    home_.write(
        QStringLiteral("Datos/x_comandos.txt"),
        ansiLines({QStringLiteral("ftp"), QStringLiteral("open ") + server.address(),
                   QStringLiteral("user ") + server.user() + QLatin1Char(' ') + server.password(),
                   QStringLiteral("cd /"), QStringLiteral("binary "),
                   QStringLiteral("put x_BCK.RAR"), QStringLiteral("quit ")}));
}

CmdRun tst_FailedUpload::runScript() {
    QProcess cmd;
    cmd.start(tarvexCmd(), {home_.file(QStringLiteral("Datos/x.cmd"))});
    CmdRun run;
    // The wait is 120000 ms, two minutes; on timeout the run keeps its default status -1, so a
    // hang fails the success checks.
    if (!cmd.waitForFinished(120000))
        return run;
    run.status = cmd.exitStatus() == QProcess::NormalExit ? cmd.exitCode() : -1;
    run.err = cmd.readAllStandardError();
    return run;
}

// The three runs share serverRoot and home_, and their order carries the test: the morning run
// leaves a remote archive, the broken evening run must leave it untouched, and the last run must
// replace it.
void tst_FailedUpload::serverDyingMidUploadDestroysNoCopy() {
    QTemporaryDir serverRoot;
    const QString remote = serverRoot.filePath(QStringLiteral("x_BCK.RAR"));
    const QString local = home_.file(QStringLiteral("Datos/x_BCK.RAR"));

    // The morning run: everything goes well.
    home_.write(QStringLiteral("origen/datos.bin"), randomBytes(1500 * 1000, 1));
    {
        // Each server lives in its own block, so it is destroyed before the files it served are
        // inspected.
        FtpServer server(serverRoot.path());
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        writeScript(server);
        const CmdRun run = runScript();
        QVERIFY2(run.status == 0, run.err.constData());
    }
    const QByteArray morning = readFile(remote);
    // Random bytes do not compress, so a whole archive is larger than the 1,500,000 input bytes,
    // while a truncated one would not pass.
    QVERIFY(morning.size() > 1500 * 1000);
    // After a successful upload the batch's DEL line removes the local archive.
    QVERIFY(!QFile::exists(local));

    // The evening run: the server goes away during the upload.
    home_.write(QStringLiteral("origen/datos.bin"), randomBytes(1500 * 1000, 2));
    {
        FtpServer::Options options;
        // 400,000 bytes is well under the archive size, so the server stops partway through the
        // upload.
        options.dieAfterUpload = 400 * 1000;
        FtpServer server(serverRoot.path(), options);
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        writeScript(server);
        const CmdRun run = runScript();
        QVERIFY2(run.status != 0, run.err.constData());
        // Besides failing, the run must report on stderr that DEL kept x_BCK.RAR, which ties the
        // failure to the kept local copy checked below.
        QVERIFY2(run.err.contains("DEL: no se borra \"x_BCK.RAR\""), run.err.constData());
    }
    // The partial upload must not replace or damage the archive already on the server.
    QCOMPARE(readFile(remote), morning);
    const QByteArray evening = readFile(local);
    QVERIFY(evening.size() > 1500 * 1000);
    QVERIFY(evening != morning);

    // The next run completes, and only the archive is left on the server.
    {
        FtpServer server(serverRoot.path());
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        writeScript(server);
        const CmdRun run = runScript();
        QVERIFY2(run.status == 0, run.err.constData());
    }
    QCOMPARE(readFile(remote), evening);
    // Hidden files are listed too, so any leftover partial or temporary file from the broken
    // upload would make this comparison fail.
    QCOMPARE(QDir(serverRoot.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("x_BCK.RAR")});
    QVERIFY(!QFile::exists(local));
}

QTEST_GUILESS_MAIN(tst_FailedUpload)
#include "tst_FailedUpload.moc"
