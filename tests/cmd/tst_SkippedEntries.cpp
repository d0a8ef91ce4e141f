// Pipes, sockets and links that lead nowhere or in a circle are not data to back up: the
// copy and the archive leave them out, name each on standard error, and never wait on one.

#include "support/TestHome.h"
#include "util/Ansi.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The interpreter binary's path is built from TARVEX_BIN_DIR, which the test environment must set
// to the build folder.
QString tarvexCmd() {
    return qEnvironmentVariable("TARVEX_BIN_DIR") + QStringLiteral("/src/tarvex-cmd");
}

// Creates a named pipe with mode 0644; true only when mkfifo succeeds.
bool makeFifo(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

// Binding a Unix-domain socket leaves a socket file at path; the descriptor is closed straight
// after, while the file stays for the test to find.
bool makeSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // A name as long as sun_path or longer is refused, so the copy below always leaves the zeroed
    // address a terminating zero.
    if (fd < 0 || size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// Makes path a symbolic link to target; the target need not exist, which the dangling and
// self-loop cases rely on.
bool makeLink(const QString& target, const QString& path) {
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) ==
           0;
}

// finished stays false when the script was killed for taking too long, and status then keeps -1.
struct CmdRun {
    bool finished = false;
    int status = -1;
    QString err;
};

// The command runs as a script line of tarvex-cmd; one that waits for ever is ended.
CmdRun runLine(const TestHome& home, const QString& line) {
    // The script is @ECHO OFF and then the one line, with CRLF endings and in the ANSI encoding.
    home.write(QStringLiteral("s.cmd"),
               Ansi::encode(QStringLiteral("@ECHO OFF\r\n") + line + QStringLiteral("\r\n")));
    QProcess cmd;
    cmd.setWorkingDirectory(home.root());
    cmd.start(tarvexCmd(), {home.file(QStringLiteral("s.cmd"))});
    CmdRun run;
    // A run that has not ended after 20 seconds is taken as one left waiting on the special file.
    run.finished = cmd.waitForFinished(20000);
    if (!run.finished) {
        // Kill, then wait, so the child is reaped before the test goes on.
        cmd.kill();
        cmd.waitForFinished();
        return run;
    }
    run.status = cmd.exitCode();
    run.err = QString::fromLocal8Bit(cmd.readAllStandardError());
    return run;
}

// Lists the stored names with bsdtar -tf, drops the trailing slash folders carry and sorts, so the
// comparison does not depend on the order tar prints them in.
QStringList archiveNames(const QString& archive) {
    QProcess tar;
    tar.start(QStringLiteral("bsdtar"), {QStringLiteral("-tf"), archive});
    tar.waitForFinished(-1);
    QStringList names =
        QString::fromUtf8(tar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& name : names)
        if (name.endsWith(QLatin1Char('/')))
            name.chop(1);
    names.sort();
    return names;
}

} // namespace

class tst_SkippedEntries : public QObject {
    Q_OBJECT
private slots:
    void leftOutAndNamed_data();
    void leftOutAndNamed();
    void rarNamingASpecialFileDoesNotWait();
};

void tst_SkippedEntries::leftOutAndNamed_data() {
    QTest::addColumn<QString>("command"); // RAR or XCOPY
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    for (const char* command : {"RAR", "XCOPY"}) {
        const QString c = QString::fromLatin1(command);
        QTest::addRow("%s, FIFO", command) << c << "fifo"
                                           << "es una tubería con nombre (FIFO)";
        QTest::addRow("%s, socket", command) << c << "socket"
                                             << "es un socket";
        // The link sits in origen/sub and points at origen, a folder that holds it, so following
        // it would walk round for ever.
        QTest::addRow("%s, link to a folder above", command)
            << c << "loop"
            << "lleva a una carpeta que lo contiene (un bucle)";
        // A link whose target is its own path.
        QTest::addRow("%s, link to itself", command) << c << "selfloop"
                                                     << "es un bucle de enlaces simbólicos";
        QTest::addRow("%s, dangling link", command) << c << "dangling"
                                                    << "es un enlace simbólico roto";
    }
}

void tst_SkippedEntries::leftOutAndNamed() {
    QFETCH(QString, command);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TestHome home;
    const QString origen = home.file(QStringLiteral("origen"));
    home.write(QStringLiteral("origen/sub/bueno.txt"), "datos");
    // The special entry sits in origen/sub beside bueno.txt, so the walk meets it partway down the
    // tree.
    const QString odd = origen + QStringLiteral("/sub/raro");
    if (kind == QLatin1String("fifo"))
        QVERIFY(makeFifo(odd));
    else if (kind == QLatin1String("socket"))
        QVERIFY(makeSocket(odd));
    else if (kind == QLatin1String("loop"))
        QVERIFY(makeLink(origen, odd));
    else if (kind == QLatin1String("selfloop"))
        QVERIFY(makeLink(odd, odd));
    else
        QVERIFY(makeLink(origen + QStringLiteral("/no-existe"), odd));

    const bool rar = command == QLatin1String("RAR");
    if (rar)
        home.write(QStringLiteral("lista.lst"), Ansi::encode(origen + QStringLiteral("\r\n")));
    const CmdRun run = runLine(home, rar ? QStringLiteral("RAR a -r copia.rar @lista.lst")
                                         : QStringLiteral("XCOPY %1 %2 /e /R /Y")
                                               .arg(origen, home.file(QStringLiteral("destino"))));
    QVERIFY2(run.finished, "the command waited on the special file");
    // Finished, but not whole: the status says so.
    QVERIFY2(run.status == 3, qPrintable(run.err));
    // The row's reason may be only the start of what is printed; contains() lets the rest of the
    // line follow it.
    const QString expected =
        QStringLiteral("%1: aviso: se omite \"%2\": %3").arg(command, odd, reason);
    QVERIFY2(run.err.contains(expected), qPrintable(run.err));
    // A single newline on standard error: the warning is the only line the run wrote there.
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1);

    if (rar) {
        // The archive holds absolute paths without their leading slash, so for origen at
        // /tmp/h/origen the names are tmp/h/origen and what lies below it.
        const QString stored = origen.mid(1);
        QCOMPARE(archiveNames(home.file(QStringLiteral("copia.rar"))),
                 (QStringList{stored, stored + QStringLiteral("/sub"),
                              stored + QStringLiteral("/sub/bueno.txt")}));
    } else {
        QCOMPARE(home.read(QStringLiteral("destino/sub/bueno.txt")), QByteArray("datos"));
        // System is included so a pipe or socket copied into destino/sub would also be listed and
        // fail the comparison.
        QCOMPARE(QDir(home.file(QStringLiteral("destino/sub")))
                     .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("bueno.txt")});
    }
}

void tst_SkippedEntries::rarNamingASpecialFileDoesNotWait() {
    TestHome home;
    home.write(QStringLiteral("bueno.txt"), "datos");
    QVERIFY(makeFifo(home.file(QStringLiteral("tuberia"))));
    // The list names the FIFO itself first and then a regular file, so RAR meets the pipe as a
    // named entry, not while walking a folder, and must still go on to bueno.txt.
    home.write(QStringLiteral("lista.lst"),
               Ansi::encode(home.file(QStringLiteral("tuberia")) + QStringLiteral("\r\n") +
                            home.file(QStringLiteral("bueno.txt")) + QStringLiteral("\r\n")));
    const CmdRun run = runLine(home, QStringLiteral("RAR a -r copia.rar @lista.lst"));
    QVERIFY2(run.finished, "RAR waited on the FIFO");
    // Finished, but not whole: the status says so.
    QVERIFY2(run.status == 3, qPrintable(run.err));
    // When the FIFO is named directly, the full reason says it is neither a file nor a folder.
    QVERIFY2(run.err.contains(QStringLiteral("RAR: aviso: se omite \"%1\": es una tubería con "
                                             "nombre (FIFO), no un archivo ni una carpeta")
                                  .arg(home.file(QStringLiteral("tuberia")))),
             qPrintable(run.err));
    // Only bueno.txt is stored, its absolute path without the leading slash.
    QCOMPARE(archiveNames(home.file(QStringLiteral("copia.rar"))),
             QStringList{home.file(QStringLiteral("bueno.txt")).mid(1)});
}

QTEST_GUILESS_MAIN(tst_SkippedEntries)
#include "tst_SkippedEntries.moc"
