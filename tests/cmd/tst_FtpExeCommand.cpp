/*
 * Drives ftpExeCommand against local FTP and SFTP test servers, using command files written into a
 * test home's Datos folder, and checks what lands on the server, the transcript and the error
 * lines. Each test builds a fresh TestHome and server root and writes the command file. It then
 * runs the file either directly through runFtpExe or as a CommandInterpreter line through
 * runThroughInterpreter. Both helpers gather the context's output and error callbacks into a Run,
 * so assertions can count lines and check that the server password appears in none of them.
 * Failure cases expect the call to return false with exactly one error line.
 */
#include "cmd/CommandInterpreter.h"
#include "cmd/FtpExeCommand.h"

#include "support/FtpServer.h"
#include "support/ServerProcess.h"
#include "support/SshServer.h"
#include "support/TestBytes.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Result of one run: the command's return value, and every line it sent to the output and error
// callbacks, in order.
struct Run {
    bool ok = false;
    QStringList output;
    QStringList errors;
};

// The lambdas capture run by reference, which holds because the callbacks are only used inside the
// ftpExeCommand call, while run is alive.
Run runFtpExe(const QStringList& args, const QString& currentDir) {
    Run run;
    ScriptContext context;
    context.currentDir = currentDir;
    context.output = [&run](const QString& line) { run.output << line; };
    context.error = [&run](const QString& line) { run.errors << line; };
    run.ok = ftpExeCommand(args, context);
    return run;
}

} // namespace

class tst_FtpExeCommand : public QObject {
    Q_OBJECT
private slots:
    void putsTheArchive();
    void failuresStopWithOneClearLine_data();
    void failuresStopWithOneClearLine();
    void asciiAndBinaryTransfers_data();
    void asciiAndBinaryTransfers();
    void mputSendsFoldersAsXcopyWould_data();
    void mputSendsFoldersAsXcopyWould();
    void uploadCheckedBeforeItReplacesTheBackup_data();
    void uploadCheckedBeforeItReplacesTheBackup();
    void theCommandFilesFirstLineIsNoCommand_data();
    void theCommandFilesFirstLineIsNoCommand();
    void refusalsLeadWithASentence_data();
    void refusalsLeadWithASentence();
};

void tst_FtpExeCommand::putsTheArchive() {
    TestHome home;
    QTemporaryDir serverRoot;
    // The remote folder that the script's cd names must exist beforehand, and its name carries a
    // non-ASCII letter.
    QDir(serverRoot.path()).mkpath(QStringLiteral("copias/año"));
    FtpServer server(serverRoot.path());
    QVERIFY2(server.start(), qPrintable(server.errorString()));

    // The archive is on disk in other letter case than the command file names it, as
    // Windows would allow.
    const QByteArray archive = randomBytes(3 * 1024 * 1024 + 17);
    home.write(QStringLiteral("Datos/mi_copia_ñ.rar"), archive);
    home.write(
        QStringLiteral("Datos/Mi_Copia_comandos.txt"),
        ansiLines({QStringLiteral("ftp"), QStringLiteral("open ") + server.address(),
                   QStringLiteral("user ") + server.user() + QLatin1Char(' ') + server.password(),
                   QStringLiteral("cd /copias/año"), QStringLiteral("binary "),
                   QStringLiteral("put Mi_Copia_Ñ.RAR"), QStringLiteral("quit "),
                   QStringLiteral("put no-llega-aqui.rar")}));

    // The -s: option names the command file relative to Datos, the context's current directory.
    const Run run = runFtpExe(
        {QStringLiteral("-n"), QStringLiteral("-i"), QStringLiteral("-s:Mi_Copia_comandos.txt")},
        home.datos());
    QVERIFY2(run.ok, qPrintable(run.errors.join(QLatin1Char('\n'))));
    QVERIFY(run.errors.isEmpty());
    // The server copy takes its name exactly as the put line wrote it, not the name found on disk.
    QCOMPARE(readFile(serverRoot.filePath(QStringLiteral("copias/año/Mi_Copia_Ñ.RAR"))), archive);
    // A single file in the remote folder proves that the put after quit never ran.
    QCOMPARE(QDir(serverRoot.filePath(QStringLiteral("copias/año"))).entryList(QDir::Files).size(),
             1);

    // The first line, "ftp", starts the file and is no command; the password is never shown.
    QCOMPARE(run.output.count(QStringLiteral("Invalid command.")), 0);
    for (const QString& line : run.output)
        QVERIFY2(!line.contains(server.password()), qPrintable(line));
    // The user line is echoed with the password replaced by four asterisks.
    QVERIFY(run.output.contains(QStringLiteral("ftp> user tarvex ****")));
}

// Each row holds a script (or none), the arguments, and whether the server breaks the upload. It
// also holds two pieces of the one expected error line: its start, and a part found anywhere in
// it.
void tst_FtpExeCommand::failuresStopWithOneClearLine_data() {
    QTest::addColumn<QString>("script");   // %ADDR%, %USER%, %PASS% filled in
    QTest::addColumn<QStringList>("args"); // the script file is "x_comandos.txt" in Datos
    QTest::addColumn<bool>("serverDies");
    QTest::addColumn<QString>("errorStart");
    QTest::addColumn<QString>("errorPart");

    const QStringList normal = {QStringLiteral("-n"), QStringLiteral("-i"),
                                QStringLiteral("-s:x_comandos.txt")};
    // Shared opening of a session that logs in; rows append the command that should fail.
    const QString login = QStringLiteral("ftp\nopen %ADDR%\nuser %USER% %PASS%\n");
    // The password is replaced by "mala" here, so the server refuses the user line with a 530
    // reply before cd or put run.
    QTest::newRow("login refused")
        << "ftp\nopen %ADDR%\nuser %USER% mala\ncd /\nbinary \nput x.rar\nquit " << normal << false
        << "ftp.exe: user tarvex: no se pudo iniciar sesión en 127.0.0.1:"
        << "530 ";
    QTest::newRow("missing remote folder")
        << login + QStringLiteral("cd /no/existe\nbinary \nput x.rar\nquit ") << normal << false
        << "ftp.exe: cd /no/existe: no se pudo cambiar a la carpeta remota: "
        << "550 ";
    QTest::newRow("missing local file")
        << login + QStringLiteral("binary \nput falta.rar\nquit ") << normal << false
        << "ftp.exe: put falta.rar: no existe el archivo local "
        << "falta.rar";
    // The only row with serverDies true; the put of the 6 MiB x.rar must fail with the send error.
    QTest::newRow("server gone mid-transfer")
        << login + QStringLiteral("binary \nput x.rar\nquit ") << normal << true
        << "ftp.exe: put x.rar: no se pudo enviar el archivo: "
        << "error code: 12030";
    // user comes before any open, so there is no session to log into.
    QTest::newRow("no open line") << "user %USER% %PASS%\nput x.rar\nquit" << normal << false
                                  << "ftp.exe: user tarvex: no hay servidor"
                                  << "open";
    // These two rows leave script empty, so no command file is written; the first names a file
    // that does not exist, the second gives no -s: at all.
    QTest::newRow("no command file")
        << QString() << QStringList{QStringLiteral("-n"), QStringLiteral("-s:no_existe.txt")}
        << false << "ftp.exe: no se puede leer el archivo de órdenes "
        << "no_existe.txt";
    QTest::newRow("no -s option") << QString() << QStringList{QStringLiteral("-n")} << false
                                  << "ftp.exe: falta el archivo de órdenes"
                                  << "-s:";
}

void tst_FtpExeCommand::failuresStopWithOneClearLine() {
    QFETCH(QString, script);
    QFETCH(QStringList, args);
    QFETCH(bool, serverDies);
    QFETCH(QString, errorStart);
    QFETCH(QString, errorPart);

    TestHome home;
    QTemporaryDir serverRoot;
    FtpServer::Options options;
    // dieAfterUpload is set to 100000, well under the 6 MiB of x.rar written below.
    if (serverDies)
        options.dieAfterUpload = 100000;
    FtpServer server(serverRoot.path(), options);
    QVERIFY2(server.start(), qPrintable(server.errorString()));

    home.write(QStringLiteral("Datos/x.rar"), randomBytes(6 * 1024 * 1024));
    // Placeholders are filled with the live server's address and credentials before the script is
    // split at newlines and written.
    if (!script.isEmpty()) {
        script.replace(QStringLiteral("%ADDR%"), server.address())
            .replace(QStringLiteral("%USER%"), server.user())
            .replace(QStringLiteral("%PASS%"), server.password());
        home.write(QStringLiteral("Datos/x_comandos.txt"),
                   ansiLines(script.split(QLatin1Char('\n'))));
    }

    const Run run = runFtpExe(args, home.datos());
    QVERIFY(!run.ok);
    // A failure must stop the run after one error line; no later command adds a second.
    QCOMPARE(run.errors.size(), 1);
    const QString error = run.errors.first();
    QVERIFY2(error.startsWith(errorStart), qPrintable(error));
    QVERIFY2(error.contains(errorPart), qPrintable(error));
    // Error lines quote the failing command, so the password must be left out of them as well as
    // out of the transcript.
    for (const QString& line : run.output + run.errors)
        QVERIFY2(!line.contains(server.password()), qPrintable(line));
    // Without a broken transfer, every failure comes before the upload or replaces it, so nothing
    // named x.rar may reach the server root; after a server death what is left there is not
    // checked.
    if (!serverDies)
        QVERIFY(!QFile::exists(serverRoot.filePath(QStringLiteral("x.rar"))));
}

// Each row gives the transfer mode line, the bytes the server must end up with, and the local
// file's bytes.
void tst_FtpExeCommand::asciiAndBinaryTransfers_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("binary keeps CR LF")
        << "binary" << QByteArray("uno\r\ndos\r\n") << QByteArray("uno\r\ndos\r\n");
    QTest::newRow("binary keeps LF")
        << "binary" << QByteArray("uno\ndos") << QByteArray("uno\ndos");
    // Text travels as CR LF and the server stores it in its own line ends.
    QTest::newRow("ascii, Windows text")
        << "ascii" << QByteArray("uno\ndos\n") << QByteArray("uno\r\ndos\r\n");
    // Unix text sent in ascii comes back unchanged, so ascii mode neither doubles nor loses line
    // ends.
    QTest::newRow("ascii, Unix text")
        << "ascii" << QByteArray("uno\ndos\n") << QByteArray("uno\ndos\n");
}

void tst_FtpExeCommand::asciiAndBinaryTransfers() {
    QFETCH(QString, mode);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, content);
    TestHome home;
    QTemporaryDir serverRoot;
    FtpServer server(serverRoot.path());
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    // The file lives outside Datos, so the put must resolve ../origen/notas.txt against the
    // current directory.
    home.write(QStringLiteral("origen/notas.txt"), content);
    home.write(
        QStringLiteral("Datos/t_comandos.txt"),
        ansiLines({QStringLiteral("open ") + server.address(),
                   QStringLiteral("user ") + server.user() + QLatin1Char(' ') + server.password(),
                   mode, QStringLiteral("put ../origen/notas.txt"), QStringLiteral("bye")}));
    // No -n or -i here, and -s: takes an absolute path to the command file.
    const Run run = runFtpExe(
        {QStringLiteral("-s:") + home.file(QStringLiteral("Datos/t_comandos.txt"))}, home.datos());
    QVERIFY2(run.ok, qPrintable(run.errors.join(QLatin1Char('\n'))));
    // The remote name is the local name without its folders, stored at the server root since the
    // script has no cd.
    QCOMPARE(readFile(serverRoot.filePath(QStringLiteral("notas.txt"))), expected);
}

// The same mput script runs against an FTP server and, where one can be started, an SFTP server.
void tst_FtpExeCommand::mputSendsFoldersAsXcopyWould_data() {
    QTest::addColumn<bool>("sftp");
    QTest::newRow("FTP server") << false;
    QTest::newRow("SFTP server") << true;
}

void tst_FtpExeCommand::mputSendsFoldersAsXcopyWould() {
    QFETCH(bool, sftp);
    // The SFTP row is skipped with the reason SshServer::unavailable gives; the FTP row always
    // runs.
    if (const QString why = SshServer::unavailable(); sftp && !why.isEmpty())
        QSKIP(qPrintable(why));
    TestHome home;
    qputenv("HOME", QFile::encodeName(home.root()));
    // What a "Copia de Datos" selects: a folder with spaces, its subfolders (one empty, one
    // hidden file) and a file of its own elsewhere.
    const QString source = home.file(QStringLiteral("Mis datos"));
    // Five files in all: four under Mis datos and solo.txt in otro, so five puts are expected
    // below.
    writeFile(source + QStringLiteral("/a.txt"), "uno");
    writeFile(source + QStringLiteral("/b c.txt"), "dos");
    writeFile(source + QStringLiteral("/.oculto"), "tres");
    writeFile(source + QStringLiteral("/sub/d.bin"), randomBytes(300 * 1024 + 7));
    QVERIFY(QDir(source).mkpath(QStringLiteral("sub/vacia")));
    writeFile(home.file(QStringLiteral("otro/solo.txt")), "cuatro");

    QTemporaryDir ftpRoot;
    FtpServer ftpServer(ftpRoot.path());
    SshServer sshServer;
    QString remoteRoot, address, user, password, folder;
    // The FTP script names /copias relative to the server root, while the SFTP script names the
    // full path of copias under the SSH server's root.
    if (sftp) {
        QVERIFY2(sshServer.start(), qPrintable(sshServer.errorString()));
        remoteRoot = sshServer.root();
        address = sshServer.address();
        user = sshServer.user();
        password = sshServer.password();
        folder = remoteRoot + QStringLiteral("/copias");
    } else {
        QVERIFY2(ftpServer.start(), qPrintable(ftpServer.errorString()));
        remoteRoot = ftpRoot.path();
        address = ftpServer.address();
        user = ftpServer.user();
        password = ftpServer.password();
        folder = QStringLiteral("/copias");
    }
    // copias is made on disk in the server's tree before any run, and for SFTP handOver is called
    // only after that.
    QVERIFY(QDir(remoteRoot).mkpath(QStringLiteral("copias")));
    if (sftp)
        QVERIFY(sshServer.handOver());
    // The lines the generator writes for a dated copy to a server.
    home.write(
        QStringLiteral("Datos/x_comandos.txt"),
        ansiLines({QStringLiteral("ftp"), QStringLiteral("open ") + address,
                   QStringLiteral("user %1 %2").arg(user, password), QStringLiteral("cd ") + folder,
                   QStringLiteral("binary "), QStringLiteral("mkdir x_BCK_05032024"),
                   QStringLiteral("cd x_BCK_05032024"),
                   QStringLiteral("mput \"") + source + QStringLiteral("/*.*\" /e"),
                   QStringLiteral("mput ") + home.file(QStringLiteral("otro/solo.txt")) +
                       QStringLiteral(" /e"),
                   QStringLiteral("quit ")}));

    // The expected tree is the source folder's snapshot merged with otro's, so solo.txt sits
    // beside the top-level files of Mis datos in the dated folder.
    QMap<QString, QString> expected = folderSnapshot(source);
    expected.insert(folderSnapshot(home.file(QStringLiteral("otro"))));
    // Local path of the dated folder inside the server's tree, for either kind of server.
    const QString dated = remoteRoot + QStringLiteral("/copias/x_BCK_05032024");
    // Twice: a second run of the day finds its dated folder and the files there.
    for (int round = 0; round < 2; ++round) {
        const Run run = runFtpExe(
            {QStringLiteral("-n"), QStringLiteral("-i"), QStringLiteral("-s:x_comandos.txt")},
            home.datos());
        // On failure the message joins output and errors, so the whole transcript is shown.
        QVERIFY2(run.ok, qPrintable((run.output + run.errors).join(QLatin1Char('\n'))));
        QCOMPARE(folderSnapshot(dated), expected);
        // Each file reported as a put, and none left under its part name.
        QCOMPARE(run.output.filter(QStringLiteral("ftp> put ")).size(), 5);
        // Seven lines: one per file sent, plus one total for each of the two mput lines.
        QCOMPARE(run.output.filter(QStringLiteral(" bytes enviados.")).size(), 7);
        for (const QString& line : run.output)
            QVERIFY2(!line.contains(password), qPrintable(line));
    }
}

// A sizeOffset of 1 makes the server report 300001 bytes for the 300000 sent; an empty xcrc offers
// no XCRC, so only the size can be checked.
void tst_FtpExeCommand::uploadCheckedBeforeItReplacesTheBackup_data() {
    QTest::addColumn<int>("sizeOffset"); // what the server adds to the size it reports
    QTest::addColumn<QString>("xcrc");   // XCRC offered: "right" or "wrong" checksum
    QTest::addColumn<QString>("said");   // the check's line, or the failure's end
    QTest::newRow("size only") << 0 << ""
                               << "ftp: comprobado en el servidor (tamaño).";
    QTest::newRow("size and XCRC") << 0 << "right"
                                   << "ftp: comprobado en el servidor (tamaño y CRC32).";
    QTest::newRow("server reports another size")
        << 1 << ""
        << "el servidor dice que recibió 300001 bytes, y se enviaron 300000";
    QTest::newRow("server's checksum differs") << 0 << "wrong"
                                               << "la suma CRC32 del servidor (";
}

// The part file takes the backup's name only once the server confirms what it received; a
// mismatch removes it and leaves the previous backup byte for byte.
void tst_FtpExeCommand::uploadCheckedBeforeItReplacesTheBackup() {
    QFETCH(int, sizeOffset);
    QFETCH(QString, xcrc);
    QFETCH(QString, said);
    TestHome home;
    QTemporaryDir serverRoot;
    FtpServer::Options options;
    options.sizeOffset = sizeOffset;
    options.xcrc = xcrc;
    FtpServer server(serverRoot.path(), options);
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    // An earlier backup already sits on the server under the name the put will use.
    const QByteArray previous("copia anterior");
    writeFile(serverRoot.filePath(QStringLiteral("x.rar")), previous);
    const QByteArray archive = randomBytes(300000);
    home.write(QStringLiteral("Datos/x.rar"), archive);
    home.write(
        QStringLiteral("Datos/x_comandos.txt"),
        ansiLines({QStringLiteral("open ") + server.address(),
                   QStringLiteral("user ") + server.user() + QLatin1Char(' ') + server.password(),
                   QStringLiteral("binary "), QStringLiteral("put x.rar"),
                   QStringLiteral("quit ")}));
    ScriptContext context;
    QStringList output;
    QStringList errors;
    context.currentDir = home.datos();
    context.output = [&](const QString& line) { output << line; };
    context.error = [&](const QString& line) { errors << line; };
    // Called with -s: alone; verifiedFiles, verifiedBytes and keptFiles are read back from this
    // context afterwards.
    const bool ok = ftpExeCommand({QStringLiteral("-s:x_comandos.txt")}, context);

    // The two rows whose said starts with "ftp: comprobado" must succeed, and the other two must
    // fail.
    const bool fine = said.startsWith(QLatin1String("ftp: comprobado"));
    QCOMPARE(ok, fine);
    // Either way the server holds x.rar alone, so no part file is left behind.
    QCOMPARE(QDir(serverRoot.path()).entryList(QDir::Files), QStringList{QStringLiteral("x.rar")});
    if (fine) {
        QVERIFY2(output.contains(said), qPrintable(output.join(u'\n')));
        QCOMPARE(readFile(serverRoot.filePath(QStringLiteral("x.rar"))), archive);
        // A checked upload counts one file and its 300000 bytes.
        QCOMPARE(context.verifiedFiles, 1);
        QCOMPARE(context.verifiedBytes, archive.size());
        return;
    }
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(QStringLiteral("ftp.exe: put x.rar: el archivo no llegó "
                                                      "entero al servidor; la copia anterior se "
                                                      "conserva: ")),
             qPrintable(errors.first()));
    QVERIFY2(errors.first().contains(said), qPrintable(errors.first()));
    QCOMPARE(readFile(serverRoot.filePath(QStringLiteral("x.rar"))), previous);
    // Not sent whole: the script's DEL must keep the only good copy of the new archive.
    QCOMPARE(context.keptFiles,
             QStringList{QFileInfo(home.file(QStringLiteral("Datos/x.rar"))).canonicalFilePath()});
}

// The slots defined after this point are declared in the class, so main can come before them.
QTEST_GUILESS_MAIN(tst_FtpExeCommand)
#include "tst_FtpExeCommand.moc"

namespace {

// A server of either kind for one test, with an empty folder "copias" in its tree.
struct AnyServer {
    // ftpRoot is declared before ftp, so its path exists when ftp is built from it; members are
    // built in declaration order.
    QTemporaryDir ftpRoot;
    FtpServer ftp{ftpRoot.path()};
    SshServer ssh;
    bool sftp = false;
    QString address, user, password, remoteRoot, folder;

    // sftp is set before anything can fail, so errorString reports the server that was tried.
    bool start(bool asSftp) {
        sftp = asSftp;
        if (sftp) {
            if (!ssh.start())
                return false;
            remoteRoot = ssh.root();
            address = ssh.address();
            user = ssh.user();
            password = ssh.password();
            folder = remoteRoot + QStringLiteral("/copias");
        } else {
            if (!ftp.start())
                return false;
            remoteRoot = ftpRoot.path();
            address = ftp.address();
            user = ftp.user();
            password = ftp.password();
            folder = QStringLiteral("/copias");
        }
        // copias is made under remoteRoot first; handOver runs only for SFTP, and only after that
        // mkpath succeeded.
        return QDir(remoteRoot).mkpath(QStringLiteral("copias")) && (!sftp || ssh.handOver());
    }
    QString errorString() const { return sftp ? ssh.errorString() : ftp.errorString(); }
};

// The command file's line run by the interpreter, as a script runs it from Datos.
Run runThroughInterpreter(const QString& datos) {
    Run run;
    CommandInterpreter interpreter;
    interpreter.registerCommand(QStringLiteral("ftp.exe"), ftpExeCommand);
    interpreter.context().currentDir = datos;
    interpreter.context().output = [&run](const QString& line) { run.output << line; };
    interpreter.context().error = [&run](const QString& line) { run.errors << line; };
    // @ECHO OFF runs first, as a script's opening line would, and its result is dropped; only the
    // ftp.exe line's result is kept.
    interpreter.runLine(QStringLiteral("@ECHO OFF"));
    // The command file is named relative to datos, the interpreter's current directory.
    run.ok = interpreter.runLine(QStringLiteral("ftp.exe -n -i -s:x_comandos.txt"));
    return run;
}

} // namespace

void tst_FtpExeCommand::theCommandFilesFirstLineIsNoCommand_data() {
    QTest::addColumn<bool>("sftp");
    QTest::newRow("FTP server") << false;
    QTest::newRow("SFTP server") << true;
}

// The file the generator writes starts with "ftp" alone: the transcript of the run starts
// with the session's first command, and the run is clean.
void tst_FtpExeCommand::theCommandFilesFirstLineIsNoCommand() {
    QFETCH(bool, sftp);
    if (const QString why = SshServer::unavailable(); sftp && !why.isEmpty())
        QSKIP(qPrintable(why));
    TestHome home;
    qputenv("HOME", QFile::encodeName(home.root()));
    AnyServer server;
    QVERIFY2(server.start(sftp), qPrintable(server.errorString()));
    const QByteArray archive = randomBytes(70000);
    home.write(QStringLiteral("Datos/Semanal.RAR"), archive);
    // Byte for byte what the generator writes for an archive sent to a server.
    home.write(QStringLiteral("Datos/x_comandos.txt"),
               "ftp\r\nopen " + server.address.toUtf8() + "\r\nuser " + server.user.toUtf8() + ' ' +
                   server.password.toUtf8() + "\r\ncd " + server.folder.toUtf8() +
                   "\r\nbinary \r\nput Semanal.RAR\r\nquit \r\n");

    const Run run = runThroughInterpreter(home.datos());
    QVERIFY2(run.ok, qPrintable((run.output + run.errors).join(QLatin1Char('\n'))));
    // A clean run produces no error line at all.
    QCOMPARE(run.errors, QStringList());
    QVERIFY2(!run.output.isEmpty(), "nothing was said");
    QCOMPARE(run.output.first(), QStringLiteral("ftp> open ") + server.address);
    for (const QString& line : run.output) {
        // Neither an echo of the ftp line nor an "Invalid command." reply may appear anywhere in
        // the transcript.
        QVERIFY2(line != QLatin1String("ftp> ftp") && line != QLatin1String("Invalid command."),
                 qPrintable(line));
        QVERIFY2(!line.contains(server.password), qPrintable(line));
    }
    // The put's file lands in copias under the server's root, under its local name.
    QCOMPARE(readFile(server.remoteRoot + QStringLiteral("/copias/Semanal.RAR")), archive);
}

// Rows mix FTP and SFTP refusals, and start and end carry placeholders filled from the live
// server.
void tst_FtpExeCommand::refusalsLeadWithASentence_data() {
    QTest::addColumn<bool>("sftp");
    QTest::addColumn<QString>("script"); // %ADDR%, %USER%, %PASS%, %DIR% filled in
    // The one error line: how it starts (after "ftp.exe: "), and how it ends.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");

    const QString login = QStringLiteral("ftp\nopen %ADDR%\nuser %USER% %PASS%\n");
    const QString rest = QStringLiteral("binary \nput x.rar\nquit ");
    QTest::newRow("FTP, login refused")
        << false << QStringLiteral("ftp\nopen %ADDR%\nuser %USER% mala\ncd %DIR%\n") + rest
        << "user tarvex: no se pudo iniciar sesión en %ADDR%: El servidor respondió: 530 "
        << " (error code: 12003)";
    QTest::newRow("FTP, no such remote folder")
        << false << login + QStringLiteral("cd /no/existe\n") + rest
        << "cd /no/existe: no se pudo cambiar a la carpeta remota: El servidor respondió: 550 "
        << " (error code: 12003)";
    // %FREE% becomes a loopback port with nothing listening, so the connection itself fails at the
    // user line.
    QTest::newRow("FTP, nothing listens")
        << false
        << QStringLiteral("ftp\nopen 127.0.0.1:%FREE%\nuser %USER% %PASS%\ncd %DIR%\n") + rest
        << "user tarvex: no se pudo iniciar sesión en 127.0.0.1:%FREE%: No se puede establecer "
           "una conexión con el servidor."
        << ". (InternetConnect error code: 12029)";
    QTest::newRow("SFTP, login refused")
        << true << QStringLiteral("ftp\nopen %ADDR%\nuser %USER% mala\ncd %DIR%\n") + rest
        << "user %USER%: no se pudo iniciar sesión en %ADDR%: El servidor SFTP "
        << " (InternetConnect error code: 12015)";
    QTest::newRow("SFTP, no such remote folder")
        << true << login + QStringLiteral("cd %DIR%/no/existe\n") + rest
        << "cd %DIR%/no/existe: no se pudo cambiar a la carpeta remota: El servidor SFTP "
        << " error code: 2)";
}

// What the server refused is said in Spanish first; the Windows-style code follows.
void tst_FtpExeCommand::refusalsLeadWithASentence() {
    QFETCH(bool, sftp);
    QFETCH(QString, script);
    QFETCH(QString, start);
    QFETCH(QString, end);
    if (const QString why = SshServer::unavailable(); sftp && !why.isEmpty())
        QSKIP(qPrintable(why));
    TestHome home;
    qputenv("HOME", QFile::encodeName(home.root()));
    AnyServer server;
    QVERIFY2(server.start(sftp), qPrintable(server.errorString()));
    home.write(QStringLiteral("Datos/x.rar"), randomBytes(1000));
    // The free port is taken once and used in the script and the expected text alike.
    const QString freePort = QString::number(unusedLoopbackPort());
    // Every placeholder is replaced in the script and in both expected pieces, so the address,
    // user, folder and port match what ran.
    for (QString* text : {&script, &start, &end})
        text->replace(QStringLiteral("%ADDR%"), server.address)
            .replace(QStringLiteral("%USER%"), server.user)
            .replace(QStringLiteral("%PASS%"), server.password)
            .replace(QStringLiteral("%DIR%"), server.folder)
            .replace(QStringLiteral("%FREE%"), freePort);
    home.write(QStringLiteral("Datos/x_comandos.txt"), ansiLines(script.split(QLatin1Char('\n'))));

    const Run run = runThroughInterpreter(home.datos());
    QVERIFY(!run.ok);
    QCOMPARE(run.errors.size(), 1);
    const QString error = run.errors.first();
    // The error line opens with "ftp.exe: " and then the sentence, and ends with the code in
    // parentheses.
    QVERIFY2(error.startsWith(QStringLiteral("ftp.exe: ") + start), qPrintable(error));
    QVERIFY2(error.endsWith(end), qPrintable(error));
    // No " Message: " part may sit between the sentence and the code.
    QVERIFY2(!error.contains(QLatin1String(" Message: ")), qPrintable(error));
    for (const QString& line : run.output + run.errors)
        QVERIFY2(!line.contains(server.password), qPrintable(line));
}
