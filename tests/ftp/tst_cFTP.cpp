/*
 * Runs cFTP against a local FtpServer that serves a temporary folder, so every remote change can
 * be checked directly on disk. Before each test, init creates a fresh TestHome and a fresh root
 * folder. A test then calls startServer with options that pick the listing format the server
 * offers (MLSD, or LIST in Unix or DOS style) or a fault to inject (breakListing, dieAfterUpload).
 * Failures are checked through GetLastErrorMessage and GetLastErrorCode. That text is either the
 * server's own reply, such as "550 …", or a "<call> error code: N" line that cFTP builds itself.
 */
#include "ftp/cFTP.h"

#include "support/FtpServer.h"
#include "support/TestBytes.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Selects the listing format that the server offers.
enum class Kind { Mlsd, UnixList, DosList };

// Both LIST kinds turn MLSD off, and only DosList turns on DOS-style lines. UnixList therefore
// means noMlsd true and dosList false.
FtpServer::Options optionsFor(Kind kind) {
    FtpServer::Options options;
    options.noMlsd = kind != Kind::Mlsd;
    options.dosList = kind == Kind::DosList;
    return options;
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class tst_cFTP : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void login_data();
    void login();
    void unreachableServerIsReportedQuickly();
    void workWithoutConnectionIsRecorded();
    void changingFolders();
    void listingKeepsServerOrderAndAttributes_data();
    void listingKeepsServerOrderAndAttributes();
    void emptyFolderListsNothingWithoutError_data();
    void emptyFolderListsNothingWithoutError();
    void listingThatBreaksOffKeepsWhatWasRead();
    void transfersAreByteIdentical_data();
    void transfersAreByteIdentical();
    void serverGoneMidUploadFails();
    void failedDownloadKeepsLocalFile();
    void remoteFileOperations();
    void fileSize();

private:
    // These are created anew for each test by init and startServer. cleanup destroys them in
    // reverse order, so the server stops before the folder it serves is removed.
    std::unique_ptr<TestHome> home_;
    std::unique_ptr<QTemporaryDir> root_;
    std::unique_ptr<FtpServer> server_;

    // Needs root_, so call it only after init, and after the files the test expects the server to
    // see have been written.
    void startServer(const FtpServer::Options& options = {});
};

void tst_cFTP::init() {
    home_ = std::make_unique<TestHome>();
    root_ = std::make_unique<QTemporaryDir>();
    QVERIFY(root_->isValid());
}

// Resetting the server first means it is no longer running when its root folder is deleted.
void tst_cFTP::cleanup() {
    server_.reset();
    root_.reset();
    home_.reset();
}

void tst_cFTP::startServer(const FtpServer::Options& options) {
    server_ = std::make_unique<FtpServer>(root_->path(), options);
    QVERIFY2(server_->start(), qPrintable(server_->errorString()));
}

void tst_cFTP::login_data() {
    QTest::addColumn<bool>("rightPassword");
    QTest::addColumn<bool>("passive");
    QTest::newRow("passive, accepted") << true << true;
    QTest::newRow("active, accepted") << true << false;
    QTest::newRow("refused") << false << true;
}

void tst_cFTP::login() {
    QFETCH(bool, rightPassword);
    QFETCH(bool, passive);
    startServer();
    cFTP ftp;
    // The conditional is used only for its effect of selecting active or passive mode.
    passive ? ftp.SetModePassive() : ftp.SetModeActive();
    const QString password = rightPassword ? server_->password() : QStringLiteral("otra");
    // The result of OpenConnection and the state from IsConnected must both follow whether the
    // password was right.
    QCOMPARE(ftp.OpenConnection(server_->address(), server_->user(), password), rightPassword);
    QCOMPARE(ftp.IsConnected(), rightPassword);
    if (!rightPassword) {
        // The server's own reply is the whole text.
        QCOMPARE(ftp.GetLastErrorMessage(), QStringLiteral("530 Authentication failed."));
        // A refused login carries ERROR_INTERNET_EXTENDED_ERROR, with the server's reply as the
        // message.
        QCOMPARE(ftp.GetLastErrorCode(), quint32(cFTP::ERROR_INTERNET_EXTENDED_ERROR));
        return;
    }
    // A successful login leaves no error message behind.
    QCOMPARE(ftp.GetLastErrorMessage(), QString());
    QCOMPARE(ftp.GetFTPDirectory(), QStringLiteral("/"));
    // A data connection in the chosen mode.
    writeFile(root_->filePath(QStringLiteral("x.txt")), "hola");
    // Listing needs a data connection, so this proves the chosen mode works. The one file written
    // above gives a count of 1.
    QVERIFY(ftp.GetDirectoryListing(QStringLiteral("*.*")));
    QCOMPARE(ftp.Directory().Count(), 1);
}

void tst_cFTP::unreachableServerIsReportedQuickly() {
    // Starting and then stopping the server gives an address that is valid but has nothing
    // listening on it.
    startServer();
    const QString address = server_->address();
    server_->stop(); // nothing listens there any more

    cFTP ftp;
    ftp.SetModePassive();
    QVERIFY(!ftp.OpenConnection(address, server_->user(), server_->password()));
    QCOMPARE(ftp.GetLastErrorMessage(),
             QStringLiteral("InternetConnect error code: 12029 Message: No se puede establecer una "
                            "conexión con el servidor."));
    QVERIFY(!ftp.IsConnected());

    // 99999 is above the largest TCP port, 65535, so the address is rejected as an invalid URL
    // instead of being tried.
    QVERIFY(!ftp.OpenConnection(QStringLiteral("127.0.0.1:99999"), QStringLiteral("u"),
                                QStringLiteral("p")));
    QCOMPARE(ftp.GetLastErrorCode(), quint32(cFTP::ERROR_INTERNET_INVALID_URL));
}

// Without OpenConnection, each call fails and records its own error. GetFTPFileSize returns -2
// here, which differs from the -1 returned in fileSize for a file that does not exist.
void tst_cFTP::workWithoutConnectionIsRecorded() {
    cFTP ftp;
    QCOMPARE(ftp.GetFTPDirectory(), QString());
    QCOMPARE(ftp.GetLastErrorMessage(),
             QStringLiteral("FtpGetCurrentDirectory error code: 6 Message: No hay conexión con el "
                            "servidor FTP."));
    QCOMPARE(ftp.GetFTPFileSize(QStringLiteral("a.txt")), -2);
    QVERIFY(!ftp.GetDirectoryListing(QStringLiteral("*.*")));
    QVERIFY(ftp.GetLastErrorMessage().startsWith(QStringLiteral("FtpFindFirstFile error code: 6")));
    QCOMPARE(ftp.Directory().Count(), 0);
}

// Covers relative steps, "..", an absolute path, a refused change, a name with spaces and ñ, and
// an injected line break.
void tst_cFTP::changingFolders() {
    QDir(root_->path()).mkpath(QStringLiteral("Copias/2024"));
    QDir(root_->path()).mkpath(QStringLiteral("Con espacio y ñ"));
    startServer();
    cFTP ftp;
    ftp.SetModePassive();
    QVERIFY(ftp.OpenConnection(server_->address(), server_->user(), server_->password()));
    QCOMPARE(ftp.GetFTPDirectory(), QStringLiteral("/"));

    QVERIFY(ftp.SetFTPDirectory(QStringLiteral("Copias")));
    QCOMPARE(ftp.GetFTPDirectory(), QStringLiteral("/Copias"));
    QVERIFY(ftp.SetFTPDirectory(QStringLiteral("2024")));
    QCOMPARE(ftp.GetFTPDirectory(), QStringLiteral("/Copias/2024"));
    QVERIFY(ftp.SetFTPDirectory(QStringLiteral("..")));
    QCOMPARE(ftp.GetFTPDirectory(), QStringLiteral("/Copias"));
    QVERIFY(ftp.SetFTPDirectory(QStringLiteral("..")));
    QCOMPARE(ftp.GetFTPDirectory(), QStringLiteral("/"));

    QVERIFY(ftp.SetFTPDirectory(QStringLiteral("/Copias/2024")));
    QCOMPARE(ftp.GetFTPDirectory(), QStringLiteral("/Copias/2024"));

    // A refused change keeps the folder and leaves the server's reply.
    QVERIFY(!ftp.SetFTPDirectory(QStringLiteral("no-existe")));
    QVERIFY2(ftp.GetLastErrorMessage().startsWith(QStringLiteral("550 ")),
             qPrintable(ftp.GetLastErrorMessage()));
    QCOMPARE(ftp.GetFTPDirectory(), QStringLiteral("/Copias/2024"));

    QVERIFY(ftp.SetFTPDirectory(QStringLiteral("/Con espacio y ñ")));
    QCOMPARE(ftp.GetFTPDirectory(), QStringLiteral("/Con espacio y ñ"));

    // A name that would smuggle a second command in is refused before it reaches the server.
    QVERIFY(!ftp.SetFTPDirectory(QStringLiteral("x\r\nDELE y")));
    // A CR LF inside the name is refused with ERROR_INVALID_PARAMETER.
    QCOMPARE(ftp.GetLastErrorCode(), quint32(cFTP::ERROR_INVALID_PARAMETER));
}

void tst_cFTP::listingKeepsServerOrderAndAttributes_data() {
    QTest::addColumn<Kind>("kind");
    QTest::newRow("MLSD") << Kind::Mlsd;
    QTest::newRow("Unix LIST") << Kind::UnixList;
    QTest::newRow("DOS LIST") << Kind::DosList;
}

void tst_cFTP::listingKeepsServerOrderAndAttributes() {
    QFETCH(Kind, kind);
    // Recent enough that a Unix listing shows the time of day; whole minutes, which
    // is all that LIST formats carry.
    QDateTime when = QDateTime::currentDateTimeUtc().addDays(-10);
    // Seconds and milliseconds are dropped, so the comparison needs only the minutes that LIST
    // gives. A date ten days back stays within the range in which Unix LIST shows the time of day.
    when.setTime(QTime(when.time().hour(), when.time().minute()));
    const QDir root(root_->path());
    root.mkpath(QStringLiteral("Copias"));
    // Two folders that differ only in case check that both survive parsing and that exact-spelling
    // lookup tells them apart.
    root.mkpath(QStringLiteral("copias"));
    writeFile(root.filePath(QStringLiteral("b medio.bin")), randomBytes(70000), when);
    writeFile(root.filePath(QStringLiteral("a.txt")), "hola\r\n", when.addSecs(-3600));
    // An empty file must be listed with a size of 0 and not dropped.
    writeFile(root.filePath(QStringLiteral("vacío.dat")), QByteArray(), when);
    startServer(optionsFor(kind));

    cFTP ftp;
    ftp.SetModePassive();
    ftp.SetTransferBinary();
    QVERIFY(ftp.OpenConnection(server_->address(), server_->user(), server_->password()));
    const cDirList* list = ftp.GetDirectoryListing(QStringLiteral("*.*"));
    QVERIFY2(list, qPrintable(ftp.GetLastErrorMessage()));
    QCOMPARE(list, &ftp.Directory());

    // LIST answers sorted; MLSD in the folder's own order.
    QStringList expected =
        root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       kind == Kind::Mlsd ? QDir::Unsorted : QDir::NoSort);
    // With LIST the names come sorted by UTF-8 bytes, so 'C' (0x43) sorts before 'a' (0x61):
    // "Copias" comes before "a.txt", and "a.txt" comes before "copias".
    if (kind != Kind::Mlsd)
        std::sort(expected.begin(), expected.end(),
                  [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    QStringList names;
    for (const cDirItem& item : *list)
        names << item.Filename;
    QCOMPARE(names, expected);

    const cDirItem* folder = list->Item(QStringLiteral("Copias"));
    QVERIFY(folder && folder->Directory && !folder->Normal);
    const cDirItem* lower = list->Item(QStringLiteral("copias"));
    QVERIFY(lower && lower != folder && lower->Directory);

    // No entry has this exact spelling, so the match that ignores case finds "b medio.bin", whose
    // stored name keeps its own case.
    const cDirItem* medium = list->Item(QStringLiteral("B MEDIO.BIN"));
    QVERIFY(medium);
    QCOMPARE(medium->Filename, QStringLiteral("b medio.bin"));
    QVERIFY(!medium->Directory && medium->Normal);
    QCOMPARE(medium->FileSize, 70000);
    // The listed UTC time comes back as the same moment, expressed in local time.
    QCOMPARE(medium->LastWriteTime, when.toLocalTime());
    QCOMPARE(medium->LastWriteTime.timeSpec(), Qt::LocalTime);

    // "hola\r\n" is 6 bytes. The size is reported exactly as stored, with no line-ending
    // conversion.
    QCOMPARE(list->Item(QStringLiteral("a.txt"))->FileSize, 6);
    QCOMPARE(list->Item(QStringLiteral("a.txt"))->LastWriteTime, when.addSecs(-3600).toLocalTime());
    QCOMPARE(list->Item(QStringLiteral("vacío.dat"))->FileSize, 0);

    // A filter keeps only what matches.
    list = ftp.GetDirectoryListing(QStringLiteral("*.TXT"));
    QVERIFY(list);
    QCOMPARE(list->Count(), 1);
    QCOMPARE(list->Item(1)->Filename, QStringLiteral("a.txt"));
    QCOMPARE(ftp.GetLastErrorMessage(), QString());
}

void tst_cFTP::emptyFolderListsNothingWithoutError_data() {
    // Runs the same three rows, one for each listing format.
    listingKeepsServerOrderAndAttributes_data();
}

void tst_cFTP::emptyFolderListsNothingWithoutError() {
    QFETCH(Kind, kind);
    QDir(root_->path()).mkpath(QStringLiteral("vacia"));
    writeFile(root_->filePath(QStringLiteral("otro.txt")), "x");
    startServer(optionsFor(kind));
    cFTP ftp;
    ftp.SetModePassive();
    QVERIFY(ftp.OpenConnection(server_->address(), server_->user(), server_->password()));
    QVERIFY(ftp.GetDirectoryListing(QStringLiteral("*.*")));
    // The folder "vacia" and the file "otro.txt" make two entries.
    QCOMPARE(ftp.Directory().Count(), 2);

    QVERIFY(ftp.SetFTPDirectory(QStringLiteral("vacia")));
    // An empty folder returns null but sets no error message and clears Directory. Only the
    // message tells this case apart from a failure.
    QVERIFY(!ftp.GetDirectoryListing(QStringLiteral("*.*")));
    QCOMPARE(ftp.GetLastErrorMessage(), QString());
    QCOMPARE(ftp.Directory().Count(), 0);
}

void tst_cFTP::listingThatBreaksOffKeepsWhatWasRead() {
    for (const char* name : {"a1", "a2", "a3", "a4", "a5"})
        writeFile(root_->filePath(QString::fromLatin1(name)), "x");
    FtpServer::Options options;
    // With breakListing set to 2, the listing returns null and reports an InternetFindNextFile
    // error. The two entries read before the break (a1 and a2) stay in Directory.
    options.breakListing = 2;
    startServer(options);
    cFTP ftp;
    ftp.SetModePassive();
    QVERIFY(ftp.OpenConnection(server_->address(), server_->user(), server_->password()));
    QVERIFY(!ftp.GetDirectoryListing(QStringLiteral("*.*")));
    QVERIFY2(
        ftp.GetLastErrorMessage().startsWith(QStringLiteral("InternetFindNextFile error code: ")),
        qPrintable(ftp.GetLastErrorMessage()));
    QCOMPARE(ftp.Directory().Count(), 2);
    QCOMPARE(ftp.Directory().Item(1)->Filename, QStringLiteral("a1"));
    QCOMPARE(ftp.Directory().Item(2)->Filename, QStringLiteral("a2"));
}

void tst_cFTP::transfersAreByteIdentical_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("passive");
    QTest::newRow("empty") << qint64(0) << true;
    QTest::newRow("one byte") << qint64(1) << true;
    QTest::newRow("odd size, active mode") << qint64(300001) << false;
    // 10 MiB plus 12345 gives 10498105 bytes, which crosses many transfer buffers.
    QTest::newRow("over 10 MB") << qint64(10 * 1024 * 1024 + 12345) << true;
}

void tst_cFTP::transfersAreByteIdentical() {
    QFETCH(qint64, size);
    QFETCH(bool, passive);
    QDir(root_->path()).mkpath(QStringLiteral("destino"));
    startServer();
    QTemporaryDir local;
    // CR LF and bare LF bytes must survive: a binary transfer changes nothing.
    QByteArray bytes = randomBytes(size);
    // Four bytes are swapped for four, so the size stays the same. The 0-byte and 1-byte rows keep
    // their random content.
    if (size > 4)
        bytes.replace(0, 4, "\r\n\n\r");
    const QString source = local.filePath(QStringLiteral("copia de prueba.rar"));
    writeFile(source, bytes);

    cFTP ftp;
    passive ? ftp.SetModePassive() : ftp.SetModeActive();
    ftp.SetTransferBinary();
    QVERIFY(ftp.OpenConnection(server_->address(), server_->user(), server_->password()));
    QVERIFY(ftp.SetFTPDirectory(QStringLiteral("destino")));

    // Each signal carries the bytes done and the total. The loop checks that the done count never
    // goes down, that the total always equals size, and that the last done count equals size. Even
    // the empty file must send at least one signal.
    QSignalSpy progress(&ftp, &cFTP::FileTransferProgress);
    QVERIFY2(ftp.FTPUploadFile(source, QStringLiteral("copia de prueba.rar")),
             qPrintable(ftp.GetLastErrorMessage()));
    QCOMPARE(readFile(root_->filePath(QStringLiteral("destino/copia de prueba.rar"))), bytes);
    QVERIFY(!progress.isEmpty());
    qint64 previous = 0;
    for (const QList<QVariant>& call : std::as_const(progress)) {
        QVERIFY(call.at(0).toLongLong() >= previous);
        previous = call.at(0).toLongLong();
        QCOMPARE(call.at(1).toLongLong(), size);
    }
    QCOMPARE(previous, size);
    // The size the server reports for the upload must equal the local size.
    QCOMPARE(ftp.GetFTPFileSize(QStringLiteral("copia de prueba.rar")), size);

    progress.clear();
    const QString back = local.filePath(QStringLiteral("vuelta.rar"));
    // An absolute remote path works for downloads no matter which folder is current.
    QVERIFY2(ftp.FTPDownloadFile(back, QStringLiteral("/destino/copia de prueba.rar")),
             qPrintable(ftp.GetLastErrorMessage()));
    QCOMPARE(readFile(back), bytes);
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last().at(0).toLongLong(), size);
    QCOMPARE(progress.last().at(1).toLongLong(), size);

    const QString simple = local.filePath(QStringLiteral("simple.rar"));
    // The simple calls work relative to the current folder "destino". "../otra.rar" therefore
    // lands in the server's root.
    QVERIFY(ftp.SimpleFTPGetFile(simple, QStringLiteral("copia de prueba.rar")));
    QCOMPARE(readFile(simple), bytes);
    QVERIFY(ftp.SimpleFTPPutFile(simple, QStringLiteral("../otra.rar")));
    QCOMPARE(readFile(root_->filePath(QStringLiteral("otra.rar"))), bytes);
}

void tst_cFTP::serverGoneMidUploadFails() {
    FtpServer::Options options;
    // The server goes away after about 200000 bytes of the 8 MiB upload. The upload must fail with
    // an InternetWriteFile error.
    options.dieAfterUpload = 200000;
    startServer(options);
    QTemporaryDir local;
    const QString source = local.filePath(QStringLiteral("grande.rar"));
    writeFile(source, randomBytes(8 * 1024 * 1024));

    cFTP ftp;
    ftp.SetModePassive();
    ftp.SetTransferBinary();
    QVERIFY(ftp.OpenConnection(server_->address(), server_->user(), server_->password()));
    QVERIFY(!ftp.FTPUploadFile(source, QStringLiteral("grande.rar")));
    QVERIFY2(ftp.GetLastErrorMessage().startsWith(QStringLiteral("InternetWriteFile error code: ")),
             qPrintable(ftp.GetLastErrorMessage()));
}

void tst_cFTP::failedDownloadKeepsLocalFile() {
    startServer();
    QTemporaryDir local;
    const QString target = local.filePath(QStringLiteral("previo.rar"));
    writeFile(target, "lo que había");
    cFTP ftp;
    ftp.SetModePassive();
    ftp.SetTransferBinary();
    QVERIFY(ftp.OpenConnection(server_->address(), server_->user(), server_->password()));
    // The two download calls report a missing remote file differently. SimpleFTPGetFile passes on
    // the server's 550 reply, and FTPDownloadFile gives a "FtpOpenFile:GetFile error code: 2"
    // line.
    QVERIFY(!ftp.SimpleFTPGetFile(target, QStringLiteral("no-existe.rar")));
    QVERIFY2(ftp.GetLastErrorMessage().startsWith(QStringLiteral("550 ")),
             qPrintable(ftp.GetLastErrorMessage()));
    QVERIFY(!ftp.FTPDownloadFile(target, QStringLiteral("no-existe.rar")));
    QVERIFY(
        ftp.GetLastErrorMessage().startsWith(QStringLiteral("FtpOpenFile:GetFile error code: 2")));
    // Neither failure changes the existing local file, and neither leaves another file in the
    // folder.
    QCOMPARE(readFile(target), QByteArray("lo que había"));
    QCOMPARE(QDir(local.path()).entryList(QDir::Files), QStringList{QStringLiteral("previo.rar")});
}

void tst_cFTP::remoteFileOperations() {
    writeFile(root_->filePath(QStringLiteral("datos.txt")), "123");
    startServer();
    const QDir root(root_->path());
    cFTP ftp;
    ftp.SetModePassive();
    QVERIFY(ftp.OpenConnection(server_->address(), server_->user(), server_->password()));

    QVERIFY(ftp.CreateFTPDirectory(QStringLiteral("Nueva carpeta")));
    QVERIFY(root.exists(QStringLiteral("Nueva carpeta")));
    // Renaming into a subfolder moves the file on the server.
    QVERIFY(ftp.RenameFTPFile(QStringLiteral("datos.txt"), QStringLiteral("Nueva carpeta/d.txt")));
    QVERIFY(root.exists(QStringLiteral("Nueva carpeta/d.txt")));
    QVERIFY(!root.exists(QStringLiteral("datos.txt")));

    // Refusals carry the server's words.
    QVERIFY(!ftp.RemoveFTPDirectory(QStringLiteral("Nueva carpeta")));
    QVERIFY2(ftp.GetLastErrorMessage().startsWith(QStringLiteral("550 ")),
             qPrintable(ftp.GetLastErrorMessage()));
    QVERIFY(!ftp.DeleteFTPFile(QStringLiteral("no-existe.txt")));
    QVERIFY(ftp.GetLastErrorMessage().startsWith(QStringLiteral("550 ")));

    QVERIFY(ftp.SetFTPDirectory(QStringLiteral("Nueva carpeta")));
    QVERIFY(ftp.DeleteFTPFile(QStringLiteral("d.txt")));
    QVERIFY(!root.exists(QStringLiteral("Nueva carpeta/d.txt")));
    QVERIFY(ftp.SetFTPDirectory(QStringLiteral("..")));
    // Once it is empty, the folder can be removed.
    QVERIFY(ftp.RemoveFTPDirectory(QStringLiteral("Nueva carpeta")));
    QVERIFY(!root.exists(QStringLiteral("Nueva carpeta")));
}

// Sizes are looked up with the server offering no MLSD. Relative and absolute paths both give
// 4321. A missing file or folder gives -1 and leaves no error message.
void tst_cFTP::fileSize() {
    writeFile(root_->filePath(QStringLiteral("sub/uno.bin")), randomBytes(4321));
    startServer(optionsFor(Kind::UnixList));
    cFTP ftp;
    ftp.SetModePassive();
    QVERIFY(ftp.OpenConnection(server_->address(), server_->user(), server_->password()));
    QCOMPARE(ftp.GetFTPFileSize(QStringLiteral("sub/uno.bin")), 4321);
    QCOMPARE(ftp.GetFTPFileSize(QStringLiteral("/sub/uno.bin")), 4321);
    QCOMPARE(ftp.GetFTPFileSize(QStringLiteral("sub/otro.bin")), -1);
    QCOMPARE(ftp.GetFTPFileSize(QStringLiteral("nada/uno.bin")), -1);
    QCOMPARE(ftp.GetLastErrorMessage(), QString());
}

QTEST_GUILESS_MAIN(tst_cFTP)
#include "tst_cFTP.moc"
