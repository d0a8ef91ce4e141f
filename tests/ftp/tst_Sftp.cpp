// SFTP destinations against a real OpenSSH server: the host key trusted on first use and
// refused when it changes, password and key logins, browsing and transfers, the reasons of
// failures, and a script run that puts an archive.
#include "cmd/FtpExeCommand.h"
#include "ftp/FtpTrust.h"
#include "ftp/cFTP.h"

#include "support/ServerProcess.h"
#include "support/SmallTmpfs.h"
#include "support/SshServer.h"
#include "support/TestBytes.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Which host key a case stores before connecting: none, the server's own, or kOtherKey.
enum class Trust { None, ServerKey, OtherKey };
// How the client logs in: the right password, a wrong one, a key the server authorizes, or a key
// it was never given.
enum class Login { Password, WrongPassword, AuthorizedKey, UnknownKey };

// Fixed SHA256-form fingerprint, expected in refusals beside the server's real host key.
const QString kOtherKey = QStringLiteral("SHA256:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");

// A home of its own for the client, so that its keys are the test's and never the machine's.
class ClientHome {
public:
    // Points HOME at the temporary folder and drops SSH_AUTH_SOCK, so the client sees neither the
    // machine's key files nor an agent.
    ClientHome() {
        qputenv("HOME", QFile::encodeName(dir_.path()));
        qunsetenv("SSH_AUTH_SOCK");
    }
    // Path of a key file under the temporary home's .ssh folder; nothing is created here.
    QString key(const QString& name) const { return dir_.filePath(QStringLiteral(".ssh/") + name); }

private:
    QTemporaryDir dir_;
};

} // namespace

// Needed so the data tables can carry these enums.
Q_DECLARE_METATYPE(Trust)
Q_DECLARE_METATYPE(Login)

class tst_Sftp : public QObject {
    Q_OBJECT
private slots:
    // One home for the whole program: the settings store keeps the folder it first saw.
    // Every case trusts keys under a server name of its own (a fresh port).
    void initTestCase() { home_ = std::make_unique<TestHome>(); }
    // Destroys the shared home after the last case.
    void cleanupTestCase() { home_.reset(); }
    void hostKeyAndLogin_data();
    void hostKeyAndLogin();
    void browseAndTransfer();
    void serverDown();
    void fullDiskIsNamed();
    void scriptRunPutsTheArchiveAndRefusesAChangedKey();

private:
    // Created in initTestCase and shared by every case.
    std::unique_ptr<TestHome> home_;
};

// Rows give the stored key, whether new host keys are accepted, the login kind, the expected error
// code and parts of the error text. Accepting new keys trusts an unknown host key on first use, as
// a run does; without it the panel refuses an unknown key before logging in. A changed key is
// refused even when new keys are accepted. A wrong password or an unknown client key fails as a
// login failure.
void tst_Sftp::hostKeyAndLogin_data() {
    QTest::addColumn<Trust>("trusted");
    QTest::addColumn<bool>("acceptNew");
    QTest::addColumn<Login>("login");
    QTest::addColumn<quint32>("error"); // 0: the login succeeds
    // Parts of the error text; %KEY% is the server's host key, %FILE% the client's key file.
    QTest::addColumn<QStringList>("parts");

    // An unknown host key reuses the code of an unverified certificate, and a changed key reuses
    // the code of a key mismatch.
    const quint32 unknown = cFTP::ERROR_INTERNET_INVALID_CA;
    const quint32 changed = cFTP::ERROR_INTERNET_SEC_CERT_ERRORS;
    const quint32 refused = cFTP::ERROR_INTERNET_LOGIN_FAILURE;
    QTest::newRow("first use in a run: trusted and kept")
        << Trust::None << true << Login::Password << quint32(0) << QStringList();
    QTest::newRow("first use from the panel: refused before the login")
        << Trust::None << false << Login::Password << unknown
        << QStringList{QStringLiteral("es desconocido"), QStringLiteral("%KEY%")};
    QTest::newRow("trusted key, login by the user's key")
        << Trust::ServerKey << false << Login::AuthorizedKey << quint32(0) << QStringList();
    QTest::newRow("changed key refused, even where new keys are trusted")
        << Trust::OtherKey << true << Login::Password << changed
        << QStringList{QStringLiteral("otra clave"), QStringLiteral("%KEY%"), kOtherKey};
    QTest::newRow("wrong password") << Trust::ServerKey << false << Login::WrongPassword << refused
                                    << QStringList{QStringLiteral("rechazó el inicio de sesión"),
                                                   QStringLiteral("contraseña incorrectos")};
    QTest::newRow("a key the server does not know")
        << Trust::ServerKey << false << Login::UnknownKey << refused
        << QStringList{QStringLiteral("rechazó el inicio de sesión"), QStringLiteral("%FILE%")};
}

void tst_Sftp::hostKeyAndLogin() {
    QFETCH(Trust, trusted);
    QFETCH(bool, acceptNew);
    QFETCH(Login, login);
    QFETCH(quint32, error);
    QFETCH(QStringList, parts);
    if (const QString why = SshServer::unavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));

    SshServer server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    const QString serverKey = server.hostKeyFingerprint();
    // Host keys are stored under server.keyName(), which is also what TlsInfo::server must report.
    if (trusted != Trust::None)
        FtpTrust::trustHostKey(server.keyName(),
                               trusted == Trust::ServerKey ? serverKey : kOtherKey);

    const ClientHome client;
    QString why;
    const QString keyFile = client.key(QStringLiteral("id_ed25519"));
    // Key files are made only for key logins; an unknown key is generated but never authorized on
    // the server.
    if (login == Login::AuthorizedKey || login == Login::UnknownKey) {
        QVERIFY2(makeSshKey(keyFile, QStringLiteral("ed25519"), &why), qPrintable(why));
        if (login == Login::AuthorizedKey)
            QVERIFY2(server.authorize(keyFile + QStringLiteral(".pub")),
                     qPrintable(server.errorString()));
    }
    // Key logins send an empty password, so only the key can let them in.
    const QString password = login == Login::Password        ? server.password()
                             : login == Login::WrongPassword ? QStringLiteral("mala")
                                                             : QString();

    cFTP ftp;
    ftp.SetAcceptUnverifiedCertificates(acceptNew);
    const bool connected = ftp.OpenConnection(server.address(), server.user(), password);
    // Filled on both success and failure; ssh marks it as an SSH host key rather than a
    // certificate.
    const cFTP::TlsInfo info = ftp.GetTlsInfo();
    QVERIFY(info.ssh);
    QCOMPARE(info.server, server.keyName());
    QCOMPARE(info.keyFingerprint, serverKey);

    if (error) {
        QVERIFY(!connected);
        QCOMPARE(ftp.GetLastErrorCode(), error);
        const QString message = ftp.GetLastErrorMessage();
        // `part` is a copy, so the placeholders are replaced without touching the row's list.
        for (QString part : parts) {
            part.replace(QStringLiteral("%KEY%"), serverKey)
                .replace(QStringLiteral("%FILE%"), keyFile);
            QVERIFY2(message.contains(part), qPrintable(message));
        }
        // A failure message never shows the real password.
        QVERIFY2(!message.contains(server.password()), qPrintable(message));
        // A refused key stays refused, and a kept one stays kept.
        const QString kept = trusted == Trust::None       ? QString()
                             : trusted == Trust::OtherKey ? kOtherKey
                                                          : serverKey;
        QCOMPARE(FtpTrust::trustedHostKey(server.keyName()), kept);
        return;
    }
    QVERIFY2(connected, qPrintable(ftp.GetLastErrorMessage()));
    // firstUse is true only when nothing was stored before; after any success the store holds the
    // server's key.
    QCOMPARE(info.firstUse, trusted == Trust::None);
    QCOMPARE(FtpTrust::trustedHostKey(server.keyName()), serverKey);
    // The login lands in the account's home.
    QCOMPARE(ftp.GetFTPDirectory(), QDir(server.root()).canonicalPath());
}

void tst_Sftp::browseAndTransfer() {
    if (const QString why = SshServer::unavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));
    SshServer server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    const ClientHome client;
    const TestHome& home = *home_;
    // Canonical form, because the folder the client reports is compared with it.
    const QString root = QDir(server.root()).canonicalPath();
    QVERIFY(QDir(root).mkpath(QStringLiteral("con espacio/dentro")));
    // Called after each change made from the test side, before the client uses those folders.
    QVERIFY(server.handOver());

    cFTP ftp;
    // Accepts the server's unknown host key on first use.
    ftp.SetAcceptUnverifiedCertificates(true);
    QVERIFY2(ftp.OpenConnection(server.address(), server.user(), server.password()),
             qPrintable(ftp.GetLastErrorMessage()));

    // Folders: relative names, "..", absolute paths; a missing one leaves the folder as it was.
    QVERIFY2(ftp.SetFTPDirectory(QStringLiteral("con espacio")),
             qPrintable(ftp.GetLastErrorMessage()));
    QCOMPARE(ftp.GetFTPDirectory(), root + QStringLiteral("/con espacio"));
    // A failed change of folder leaves the current folder where it was.
    QVERIFY(!ftp.SetFTPDirectory(QStringLiteral("no-existe")));
    QCOMPARE(ftp.GetFTPDirectory(), root + QStringLiteral("/con espacio"));
    QVERIFY(ftp.GetDirectoryListing(QStringLiteral("*.*")));
    // Null when no entry has that name, so it is checked before reading Directory.
    const cDirItem* inside = ftp.Directory().Item(QStringLiteral("dentro"));
    QVERIFY(inside && inside->Directory);
    QVERIFY(ftp.SetFTPDirectory(QStringLiteral("..")));
    QCOMPARE(ftp.GetFTPDirectory(), root);

    // A file goes up under a part name and takes its own once whole, over an older copy.
    const QByteArray bytes = randomBytes(3 * 1024 * 1024 + 11);
    home.write(QStringLiteral("copia.rar"), bytes);
    // An older copy already sits under the final name.
    writeFile(root + QStringLiteral("/con espacio/copia.rar"), "anterior");
    QVERIFY(server.handOver());
    QVERIFY(ftp.SetFTPDirectory(root + QStringLiteral("/con espacio")));
    QVERIFY2(ftp.SimpleFTPPutFile(home.file(QStringLiteral("copia.rar")),
                                  QStringLiteral("copia.rar.part")),
             qPrintable(ftp.GetLastErrorMessage()));
    // The rename is expected to fail while copia.rar exists; only after deleting it does the part
    // file take its name.
    QVERIFY(!ftp.RenameFTPFile(QStringLiteral("copia.rar.part"), QStringLiteral("copia.rar")));
    QVERIFY(ftp.DeleteFTPFile(QStringLiteral("copia.rar")));
    QVERIFY2(ftp.RenameFTPFile(QStringLiteral("copia.rar.part"), QStringLiteral("copia.rar")),
             qPrintable(ftp.GetLastErrorMessage()));
    QCOMPARE(readFile(root + QStringLiteral("/con espacio/copia.rar")), bytes);
    // The size of the renamed file; a missing file gives -1.
    QCOMPARE(ftp.GetFTPFileSize(QStringLiteral("copia.rar")), qint64(bytes.size()));
    QCOMPARE(ftp.GetFTPFileSize(QStringLiteral("falta.rar")), qint64(-1));
    QVERIFY(ftp.CreateFTPDirectory(QStringLiteral("nueva")));
    QVERIFY(QFileInfo(root + QStringLiteral("/con espacio/nueva")).isDir());
    QVERIFY(ftp.RemoveFTPDirectory(QStringLiteral("nueva")));

    // A folder the account may not write to says so.
    QVERIFY(!ftp.CreateFTPDirectory(QStringLiteral("/root/tarvex-no")));
    // A refused write gives ERROR_ACCESS_DENIED with a message saying permission was denied.
    QCOMPARE(ftp.GetLastErrorCode(), quint32(cFTP::ERROR_ACCESS_DENIED));
    QVERIFY2(ftp.GetLastErrorMessage().contains(QStringLiteral("permiso denegado")),
             qPrintable(ftp.GetLastErrorMessage()));
}

// Needs no SSH server: nothing listens on the chosen port, so connecting fails with CANNOT_CONNECT
// and a message saying the server is not running.
void tst_Sftp::serverDown() {
    const ClientHome client;
    const quint16 port = unusedLoopbackPort();
    cFTP ftp;
    ftp.SetAcceptUnverifiedCertificates(true);
    QVERIFY(!ftp.OpenConnection(QStringLiteral("sftp://127.0.0.1:%1").arg(port),
                                QStringLiteral("nadie"), QStringLiteral("x")));
    QCOMPARE(ftp.GetLastErrorCode(), quint32(cFTP::ERROR_INTERNET_CANNOT_CONNECT));
    QVERIFY2(ftp.GetLastErrorMessage().contains(QStringLiteral("no está en marcha")),
             qPrintable(ftp.GetLastErrorMessage()));
}

// An upload to a server whose disk fills up names the cause instead of an empty reason.
void tst_Sftp::fullDiskIsNamed() {
    if (const QString why = SshServer::unavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));
    // A 256 KiB disk = 262,144 bytes, smaller than the 1 MiB = 1,048,576-byte upload, so the write
    // must run out of space.
    SmallTmpfs disk(256 * 1024);
    if (!disk.mounted())
        QSKIP(qPrintable(disk.whyNot()));
    SshServer server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QString why;
    // Gives the disk to the server's account so the upload fails for lack of space and not for
    // permissions.
    QVERIFY2(runTool(QStringLiteral("chown"), {server.user(), disk.path()}, &why), qPrintable(why));
    const ClientHome client;
    home_->write(QStringLiteral("grande.rar"), randomBytes(1024 * 1024, 3));

    cFTP ftp;
    ftp.SetAcceptUnverifiedCertificates(true);
    QVERIFY2(ftp.OpenConnection(server.address(), server.user(), server.password()),
             qPrintable(ftp.GetLastErrorMessage()));
    QVERIFY(!ftp.SimpleFTPPutFile(home_->file(QStringLiteral("grande.rar")),
                                  disk.path() + QStringLiteral("/grande.rar")));
    const QString message = ftp.GetLastErrorMessage();
    QVERIFY2(message.contains(QStringLiteral("no queda espacio")), qPrintable(message));
    // The message names the cause and the server by its key name.
    QVERIFY2(message.contains(server.keyName()), qPrintable(message));
}

void tst_Sftp::scriptRunPutsTheArchiveAndRefusesAChangedKey() {
    if (const QString why = SshServer::unavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));
    SshServer server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    const ClientHome client;
    const TestHome& home = *home_;
    // Kept to check the first-use notice and the refusal after the key changes.
    const QString firstKey = server.hostKeyFingerprint();
    const QByteArray archive = randomBytes(2 * 1024 * 1024 + 5, 7);
    home.write(QStringLiteral("Datos/copia.rar"), archive);
    QVERIFY(QDir(server.root()).mkpath(QStringLiteral("copias")));
    QVERIFY(server.handOver());
    // The command file as the generator writes it for a server field "sftp://...".
    home.write(QStringLiteral("Datos/copia_comandos.txt"),
               ansiLines({QStringLiteral("ftp"), QStringLiteral("open ") + server.address(),
                          QStringLiteral("user %1 %2").arg(server.user(), server.password()),
                          QStringLiteral("cd ") + server.root() + QStringLiteral("/copias"),
                          QStringLiteral("binary "), QStringLiteral("put copia.rar"),
                          QStringLiteral("quit ")}));

    // Builds a fresh context for each call, appending lines to the caller's lists through the
    // given pointers.
    const auto run = [&](QStringList* output, QStringList* errors) {
        ScriptContext context;
        context.currentDir = home.datos();
        context.output = [output](const QString& line) { *output << line; };
        context.error = [errors](const QString& line) { *errors << line; };
        return ftpExeCommand(
            {QStringLiteral("-n"), QStringLiteral("-i"), QStringLiteral("-s:copia_comandos.txt")},
            context);
    };

    QStringList output, errors;
    QVERIFY2(run(&output, &errors), qPrintable((output + errors).join(QLatin1Char('\n'))));
    QCOMPARE(readFile(server.root() + QStringLiteral("/copias/copia.rar")), archive);
    // No part file may be left beside the finished archive.
    QVERIFY(!QFile::exists(server.root() + QStringLiteral("/copias/copia.rar.tarvex-part")));
    // The first run trusts the new host key and says so in exactly one line naming it.
    const QStringList firstUse = output.filter(QStringLiteral("primera conexión"));
    QCOMPARE(firstUse.size(), 1);
    QVERIFY2(firstUse.first().contains(firstKey), qPrintable(firstUse.first()));
    for (const QString& line : output + errors)
        QVERIFY2(!line.contains(server.password()), qPrintable(line));

    // The same server name with another key: refused before the login, both keys named.
    QVERIFY2(server.restartWithNewKey(), qPrintable(server.errorString()));
    QVERIFY(server.hostKeyFingerprint() != firstKey);
    // Puts known content in place so the refused run can be seen not to overwrite it.
    writeFile(server.root() + QStringLiteral("/copias/copia.rar"), "anterior");
    output.clear();
    errors.clear();
    QVERIFY(!run(&output, &errors));
    // Exactly one error line, naming the stored key and the new one.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(firstKey) &&
                 errors.first().contains(server.hostKeyFingerprint()),
             qPrintable(errors.first()));
    QCOMPARE(readFile(server.root() + QStringLiteral("/copias/copia.rar")), QByteArray("anterior"));
    // The stored key stays the first one; the refusal does not replace it.
    QCOMPARE(FtpTrust::trustedHostKey(server.keyName()), firstKey);
}

QTEST_GUILESS_MAIN(tst_Sftp)
#include "tst_Sftp.moc"
