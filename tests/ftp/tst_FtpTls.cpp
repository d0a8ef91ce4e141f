/*
 * Drives the FTP client against a TLS-capable vsftpd, the in-process plain FtpServer and two
 * proxies, and checks how certificates are judged, what transcripts and the wire show, how expiry
 * is reported, and that a name once seen offering TLS is refused when TLS disappears. The client
 * is used in two ways: directly through cFTP as the panel does, and through ftpExeCommand running
 * a command file from the data folder. Trust is stored through FtpTrust under a server name that
 * carries a fresh port, so rows do not share keys, while one TestHome serves the whole program.
 * Each case fetches its row, skips when VsftpdServer::unavailable() gives a reason, starts its
 * servers, seeds trust, connects, then compares codes, messages and server files.
 */
#include "cmd/FtpExeCommand.h"
#include "ftp/FtpTrust.h"
#include "ftp/cFTP.h"

#include "support/FtpServer.h"
#include "support/RecordingProxy.h"
#include "support/ServerProcess.h"
#include "support/TestBytes.h"
#include "support/TestHome.h"
#include "support/VsftpdServer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Which key a case stores as trusted before connecting: none, the server's own fingerprint, or
// kOtherKey, so that the presented key disagrees with the stored one.
enum class Trust { None, ServerKey, OtherKey };

// Fixed fingerprint in the same colon form as the server's; refusal messages are expected to quote
// it next to the server's real fingerprint.
const QString kOtherKey = QStringLiteral(
    "00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:"
    "EE:FF");

// Stores nothing for Trust::None, so such a row connects to a name with no key written by this
// case.
void trust(Trust trust, const QString& server, const QString& serverKey) {
    if (trust != Trust::None)
        FtpTrust::trust(server, trust == Trust::ServerKey ? serverKey : kOtherKey);
}

// The system's authorities, for this process: the test authority or none at all.
class Authorities {
public:
    // Sets SSL_CERT_FILE for as long as the object lives, so TLS verification in this process
    // reads the given file as its authority bundle; the destructor unsets it so later cases start
    // without it.
    explicit Authorities(const QString& file) { qputenv("SSL_CERT_FILE", QFile::encodeName(file)); }
    ~Authorities() { qunsetenv("SSL_CERT_FILE"); }
};

// ftp.exe carrying out a command file that puts copia.rar from the data folder to `address`.
struct ScriptRun {
    // What ftpExeCommand returned for the run.
    bool ok = false;
    // Every line the run sent to context.output, in order.
    QStringList output;
    // Every line the run sent to context.error.
    QStringList errors;
    // Output lines then error lines joined by newlines, for failure messages.
    QString all() const { return (output + errors).join(QLatin1Char('\n')); }
};

// Overwrites Datos/copia_comandos.txt with open, user, binary, put and quit lines, then runs
// ftpExeCommand with -n -i -s:copia_comandos.txt from the data folder; the caller must already
// have written Datos/copia.rar.
ScriptRun putArchive(const TestHome& home, const QString& address, const QString& user,
                     const QString& password) {
    home.write(
        QStringLiteral("Datos/copia_comandos.txt"),
        ansiLines({QStringLiteral("open ") + address,
                   QStringLiteral("user %1 %2").arg(user, password), QStringLiteral("binary"),
                   QStringLiteral("put copia.rar"), QStringLiteral("quit")}));
    ScriptRun run;
    ScriptContext context;
    context.currentDir = home.datos();
    // The lambdas hold `run` by reference; `context` is only used during the ftpExeCommand call
    // below, while `run` is still alive.
    context.output = [&run](const QString& line) { run.output << line; };
    context.error = [&run](const QString& line) { run.errors << line; };
    run.ok = ftpExeCommand(
        {QStringLiteral("-n"), QStringLiteral("-i"), QStringLiteral("-s:copia_comandos.txt")},
        context);
    return run;
}

// strip_tls_proxy.py: a man in the middle that passes the control connection through, or
// takes TLS out of it.
class StrippingProxy {
public:
    // Writes "pass" before the script starts so the proxy begins by passing traffic through. The
    // script path comes from TARVEX_SOURCE_DIR when it is set, otherwise from this source file's
    // folder via __FILE__. The script gets the target port, the mode file and the log file, and
    // its first output line is read as its listening port; if nothing arrives within 10 s, port_
    // stays 0, which callers check with QVERIFY(proxy.port()).
    explicit StrippingProxy(quint16 target) {
        mode(false);
        const QByteArray source = qgetenv("TARVEX_SOURCE_DIR");
        const QString script =
            source.isEmpty()
                ? QFileInfo(QString::fromUtf8(__FILE__))
                      .dir()
                      .filePath(QStringLiteral("strip_tls_proxy.py"))
                : QFile::decodeName(source) + QStringLiteral("/tests/ftp/strip_tls_proxy.py");
        process_.start(QStringLiteral("/usr/bin/python3"),
                       {script, QString::number(target), files_.filePath(QStringLiteral("mode")),
                        files_.filePath(QStringLiteral("log"))});
        if (process_.waitForReadyRead(10000))
            port_ = quint16(process_.readLine().trimmed().toUInt());
    }
    // Stops the script before files_ removes the mode and log files it uses.
    ~StrippingProxy() { stopServerProcess(process_); }
    quint16 port() const { return port_; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    // The proxy takes its behavior from this file, so switching is just rewriting it with "strip"
    // or "pass".
    void mode(bool strip) {
        writeFile(files_.filePath(QStringLiteral("mode")), strip ? "strip" : "pass");
    }
    // What the clients sent so far.
    QByteArray sent() const { return readFile(files_.filePath(QStringLiteral("log"))); }

private:
    // Temporary folder holding the mode and log files shared with the script.
    QTemporaryDir files_;
    QProcess process_;
    // 0 until the script reports its port.
    quint16 port_ = 0;
};

} // namespace

// Needed so QTest::addColumn and QFETCH can carry these enums in the data tables.
Q_DECLARE_METATYPE(Trust)
Q_DECLARE_METATYPE(VsftpdServer::Certificate)

class tst_FtpTls : public QObject {
    Q_OBJECT
private slots:
    // One home for the whole program: the settings store keeps the folder it first saw.
    // Every case trusts keys under a server name of its own (a fresh port).
    void initTestCase() { home_ = std::make_unique<TestHome>(); }
    // Destroys the shared home after the last case.
    void cleanupTestCase() { home_.reset(); }
    void certificateIsJudgedBeforeTheLogin_data();
    void certificateIsJudgedBeforeTheLogin();
    void scriptRunTranscriptAndWire_data();
    void scriptRunTranscriptAndWire();
    void expiredCertificateIsNamed_data();
    void expiredCertificateIsNamed();
    void tlsOfferedOnceIsRequiredAfter_data();
    void tlsOfferedOnceIsRequiredAfter();

private:
    // Created in initTestCase and shared by every case through the program's run.
    std::unique_ptr<TestHome> home_;
};

void tst_FtpTls::certificateIsJudgedBeforeTheLogin_data() {
    QTest::addColumn<VsftpdServer::Certificate>("certificate");
    QTest::addColumn<QString>("host");
    QTest::addColumn<Trust>("trusted");
    QTest::addColumn<bool>("acceptUnverified");
    QTest::addColumn<quint32>("error"); // 0: the login succeeds
    QTest::addColumn<bool>("verified");

    using C = VsftpdServer::Certificate;
    const QString ip = QStringLiteral("127.0.0.1");
    // Error code expected when nothing vouches for the certificate.
    const quint32 unverified = cFTP::ERROR_INTERNET_INVALID_CA;
    // Error code expected when the stored key differs from the presented one.
    const quint32 otherKey = cFTP::ERROR_INTERNET_SEC_CERT_ERRORS;
    QTest::newRow("an authority vouches")
        << C::FromTestAuthority << ip << Trust::None << false << quint32(0) << true;
    QTest::newRow("an authority vouches, for another name")
        << C::FromTestAuthority << QStringLiteral("localhost") << Trust::None << false << unverified
        << false;
    QTest::newRow("another key trusted outweighs the authority")
        << C::FromTestAuthority << ip << Trust::OtherKey << false << otherKey << false;
    QTest::newRow("self-signed") << C::SelfSigned << ip << Trust::None << false << unverified
                                 << false;
    QTest::newRow("self-signed, its key trusted")
        << C::SelfSigned << ip << Trust::ServerKey << false << quint32(0) << true;
    QTest::newRow("self-signed, another key trusted")
        << C::SelfSigned << ip << Trust::OtherKey << false << otherKey << false;
    QTest::newRow("self-signed, unverified accepted")
        << C::SelfSigned << ip << Trust::None << true << quint32(0) << false;
    QTest::newRow("self-signed, another key trusted, unverified accepted")
        << C::SelfSigned << ip << Trust::OtherKey << true << otherKey << false;
}

void tst_FtpTls::certificateIsJudgedBeforeTheLogin() {
    QFETCH(VsftpdServer::Certificate, certificate);
    QFETCH(QString, host);
    QFETCH(Trust, trusted);
    QFETCH(bool, acceptUnverified);
    QFETCH(quint32, error);
    QFETCH(bool, verified);
    // An empty reason means vsftpd can be used; otherwise the row is skipped with that reason.
    if (const QString why = VsftpdServer::unavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));

    const TestHome& home = *home_;
    VsftpdServer server;
    QVERIFY2(server.start(certificate), qPrintable(server.errorString()));
    // Set before connecting so the handshake reads the server's test authority; it stays in force
    // until the case returns.
    const Authorities authorities(server.authorityFile());
    const QString serverId = host + QLatin1Char(':') + QString::number(server.port());
    trust(trusted, serverId, server.keyFingerprint());

    cFTP ftp;
    ftp.SetModePassive();
    ftp.SetTransferBinary();
    ftp.SetAcceptUnverifiedCertificates(acceptUnverified);
    const bool connected = ftp.OpenConnection(serverId, server.user(), server.password());
    // Read whether or not the connection succeeded; the server name and fingerprint are expected
    // in both outcomes.
    const cFTP::TlsInfo tls = ftp.GetTlsInfo();
    QCOMPARE(tls.server, serverId);
    QCOMPARE(tls.keyFingerprint, server.keyFingerprint());

    // Failing rows end here after checking the code, the message and that no login was attempted.
    if (error) {
        QVERIFY(!connected);
        QCOMPARE(ftp.GetLastErrorCode(), error);
        const QString message = ftp.GetLastErrorMessage();
        // The refusal names the presented fingerprint, and for a stored other key names that one
        // as well.
        QVERIFY2(message.contains(server.keyFingerprint()), qPrintable(message));
        if (trusted == Trust::OtherKey)
            QVERIFY2(message.contains(kOtherKey), qPrintable(message));
        // Refused in the handshake: the server never got as far as a user name.
        QVERIFY2(!server.protocolLog().contains("USER"), server.protocolLog().constData());
        return;
    }
    QVERIFY2(connected, qPrintable(ftp.GetLastErrorMessage()));
    QVERIFY(tls.encrypted);
    // Rows with a vouching authority or a trusted key expect true; the accepted self-signed row
    // expects false.
    QCOMPARE(tls.verified, verified);
    // The session itself keeps no key: only the operator trusts one.
    if (trusted == Trust::None)
        QVERIFY(FtpTrust::trustedKey(serverId).isEmpty());
    // The server takes data over TLS only: a put that arrives whole crossed a protected
    // data connection.
    const QByteArray archive = randomBytes(1024 * 1024 + 3);
    const QString local = home.file(QStringLiteral("copia.rar"));
    // 1 MiB + 3 = 1,048,579 bytes of random data, so any lost or extra bytes change the comparison
    // below.
    home.write(QStringLiteral("copia.rar"), archive);
    QVERIFY2(ftp.SimpleFTPPutFile(local, QStringLiteral("copia.rar")),
             qPrintable(ftp.GetLastErrorMessage()));
    // The file on the server must equal the local archive byte for byte.
    QCOMPARE(readFile(server.root() + QStringLiteral("/copia.rar")), archive);
}

// Rows give whether the server speaks TLS, which key is trusted, whether the run succeeds, the
// parts of the single transcript line about encryption and the parts of the single error line. An
// untrusted TLS key succeeds with one line naming the key; a trusted one succeeds silently;
// another key fails; a plain server gets a "no está cifrada" line.
void tst_FtpTls::scriptRunTranscriptAndWire_data() {
    QTest::addColumn<bool>("tlsServer");
    QTest::addColumn<Trust>("trusted");
    QTest::addColumn<bool>("succeeds");
    // Lines of the transcript that speak of encryption: none, or exactly one with these parts
    // (%KEY% is the server's key).
    QTest::addColumn<QStringList>("notice");
    QTest::addColumn<QStringList>("errorParts");

    QTest::newRow("TLS server, key not trusted")
        << true << Trust::None << true
        << QStringList{QStringLiteral("va cifrada"), QStringLiteral("%KEY%"),
                       QStringLiteral("\"Conectar\" en el panel FTP")}
        << QStringList();
    QTest::newRow("TLS server, key trusted")
        << true << Trust::ServerKey << true << QStringList() << QStringList();
    QTest::newRow("TLS server, another key trusted")
        << true << Trust::OtherKey << false << QStringList()
        << QStringList{QStringLiteral("ftp.exe: user "), QStringLiteral("%KEY%"), kOtherKey};
    QTest::newRow("plain server") << false << Trust::None << true
                                  << QStringList{QStringLiteral("no está cifrada")}
                                  << QStringList();
}

void tst_FtpTls::scriptRunTranscriptAndWire() {
    QFETCH(bool, tlsServer);
    QFETCH(Trust, trusted);
    QFETCH(bool, succeeds);
    QFETCH(QStringList, notice);
    QFETCH(QStringList, errorParts);
    // Only TLS rows need vsftpd; the plain row runs against the in-process FtpServer.
    if (const QString why = VsftpdServer::unavailable(); tlsServer && !why.isEmpty())
        QSKIP(qPrintable(why));

    const TestHome& home = *home_;
    // Both servers are constructed but only the one the row asks for is started.
    QTemporaryDir plainRoot;
    FtpServer plain(plainRoot.path());
    VsftpdServer secure;
    QString user, password, root, key;
    quint16 port = 0;
    if (tlsServer) {
        QVERIFY2(secure.start(), qPrintable(secure.errorString()));
        user = secure.user();
        password = secure.password();
        root = secure.root();
        key = secure.keyFingerprint();
        port = secure.port();
    } else {
        QVERIFY2(plain.start(), qPrintable(plain.errorString()));
        user = plain.user();
        password = plain.password();
        root = plainRoot.path();
        port = plain.port();
    }
    // Only the control connection passes through it: that is where the password goes.
    RecordingProxy proxy(port);
    // 0 would mean the proxy never began listening.
    QVERIFY(proxy.port());
    // Trust is stored under the proxy's address, since that is the name the client connects to;
    // `key` is empty for the plain row, which trusts nothing.
    trust(trusted, QStringLiteral("127.0.0.1:%1").arg(proxy.port()), key);

    // 2 MiB + 5 = 2,097,157 bytes of random data.
    const QByteArray archive = randomBytes(2 * 1024 * 1024 + 5);
    home.write(QStringLiteral("Datos/copia.rar"), archive);
    // Here the port goes as a separate word after the host on the open line.
    home.write(
        QStringLiteral("Datos/copia_comandos.txt"),
        ansiLines({QStringLiteral("open 127.0.0.1 %1").arg(proxy.port()),
                   QStringLiteral("user %1 %2").arg(user, password), QStringLiteral("binary"),
                   QStringLiteral("put copia.rar"), QStringLiteral("quit")}));

    QStringList output, errors;
    ScriptContext context;
    context.currentDir = home.datos();
    context.output = [&output](const QString& line) { output << line; };
    context.error = [&errors](const QString& line) { errors << line; };
    const bool ok = ftpExeCommand(
        {QStringLiteral("-n"), QStringLiteral("-i"), QStringLiteral("-s:copia_comandos.txt")},
        context);

    // No transcript line may show the password, in any row.
    for (const QString& line : output + errors)
        QVERIFY2(!line.contains(password), qPrintable(line));
    const QByteArray wire = proxy.captured();
    // With TLS, AUTH TLS is seen in the clear while the user name and password never are, so the
    // login happened inside the encrypted channel.
    if (tlsServer) {
        QVERIFY2(wire.contains("AUTH TLS"), wire.constData());
        QVERIFY(!wire.contains(password.toUtf8()));
        QVERIFY(!wire.contains(user.toUtf8()));
    } else {
        // The onlooker does see what travels in the clear.
        QVERIFY(wire.contains("PASS " + password.toUtf8()));
    }

    // Checked before branching so a mismatch prints the whole transcript.
    QVERIFY2(ok == succeeds, qPrintable((output + errors).join(QLatin1Char('\n'))));
    if (!succeeds) {
        QCOMPARE(errors.size(), 1);
        // `part` is a copy, so replacing %KEY% leaves the row's list untouched.
        for (QString part : errorParts)
            QVERIFY2(errors.first().contains(part.replace(QStringLiteral("%KEY%"), key)),
                     qPrintable(errors.first()));
        // A refused run must not leave the archive on the server.
        QVERIFY(!QFile::exists(root + QStringLiteral("/copia.rar")));
        return;
    }
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    QCOMPARE(readFile(root + QStringLiteral("/copia.rar")), archive);
    // Both "va cifrada" and "no está cifrada" contain "cifrada", so this picks up the notice in
    // either form.
    const QStringList notices = output.filter(QStringLiteral("cifrada"));
    QCOMPARE(notices.size(), notice.isEmpty() ? 0 : 1);
    for (QString part : notice)
        QVERIFY2(notices.first().contains(part.replace(QStringLiteral("%KEY%"), key)),
                 qPrintable(notices.first()));
}

// The expired certificate with its key untrusted, then with it trusted.
void tst_FtpTls::expiredCertificateIsNamed_data() {
    QTest::addColumn<Trust>("trusted");
    QTest::newRow("key not trusted") << Trust::None;
    QTest::newRow("key trusted") << Trust::ServerKey;
}

void tst_FtpTls::expiredCertificateIsNamed() {
    QFETCH(Trust, trusted);
    if (const QString why = VsftpdServer::unavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));
    VsftpdServer server;
    QVERIFY2(server.start(VsftpdServer::Certificate::Expired), qPrintable(server.errorString()));
    // Here the key is stored under server.address(), the name both the panel and the run connect
    // to.
    trust(trusted, server.address(), server.keyFingerprint());
    // The expiry instant is midnight UTC converted to local time before formatting, so in a zone
    // behind UTC the expected text shows the day before.
    const QString expired =
        QStringLiteral("caducó el ") + QDateTime(QDate(2020, 1, 2), QTime(0, 0), Qt::UTC)
                                           .toLocalTime()
                                           .toString(QStringLiteral("dd/MM/yyyy"));

    // The panel's connection: refused and put to the operator, or taken by its key.
    cFTP ftp;
    const bool connected = ftp.OpenConnection(server.address(), server.user(), server.password());
    // The panel connects only when the key is trusted.
    QCOMPARE(connected, trusted == Trust::ServerKey);
    if (!connected)
        QVERIFY2(ftp.GetLastErrorMessage().contains(expired),
                 qPrintable(ftp.GetLastErrorMessage()));
    // When untrusted, the TLS problem text must name the expiry; the trusted row accepts any
    // problem text.
    QVERIFY2(ftp.GetTlsInfo().problem.contains(expired) || trusted == Trust::ServerKey,
             qPrintable(ftp.GetTlsInfo().problem));
    // The expiry date is recorded in both rows.
    QVERIFY(!ftp.GetTlsInfo().expiredOn.isEmpty());

    // A run goes on, and its transcript says the certificate expired either way.
    home_->write(QStringLiteral("Datos/copia.rar"), randomBytes(1000));
    // A run goes ahead in both rows, and its output names the expiry exactly once.
    const ScriptRun run = putArchive(*home_, server.address(), server.user(), server.password());
    QVERIFY2(run.ok, qPrintable(run.all()));
    QCOMPARE(run.output.filter(expired).size(), 1);
}

void tst_FtpTls::tlsOfferedOnceIsRequiredAfter_data() {
    QTest::addColumn<bool>("offeredBefore");
    QTest::newRow("a server that offered TLS before") << true;
    QTest::newRow("a server never seen") << false;
}

void tst_FtpTls::tlsOfferedOnceIsRequiredAfter() {
    QFETCH(bool, offeredBefore);
    if (const QString why = VsftpdServer::unavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));
    VsftpdServer server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    // The proxy starts in pass mode, relaying TLS untouched.
    StrippingProxy proxy(server.port());
    QVERIFY(proxy.port());
    home_->write(QStringLiteral("Datos/copia.rar"), randomBytes(1000));

    // A first run through the proxy with TLS passing makes FtpTrust record the proxy's address as
    // having offered TLS.
    if (offeredBefore) {
        // Seen through the same name once with TLS: remembered.
        const ScriptRun first =
            putArchive(*home_, proxy.address(), server.user(), server.password());
        QVERIFY2(first.ok, qPrintable(first.all()));
        QVERIFY(FtpTrust::offeredTls(proxy.address()));
    }
    // A name never used before must not be marked as having offered TLS.
    QVERIFY(!FtpTrust::offeredTls(proxy.address()) || offeredBefore);
    // Removes the first run's copy so the check below shows the refused attempts wrote nothing.
    QFile::remove(server.root() + QStringLiteral("/copia.rar"));
    // From here on the proxy takes TLS out of the control connection.
    proxy.mode(true);
    // Snapshot of the log so far; `wire` below keeps only what the two refused attempts sent.
    const QByteArray before = proxy.sent();

    // The panel's connection and a run alike.
    cFTP ftp;
    // Refused in both rows: the panel connection and then the run.
    QVERIFY(!ftp.OpenConnection(proxy.address(), server.user(), server.password()));
    const ScriptRun run = putArchive(*home_, proxy.address(), server.user(), server.password());
    QVERIFY(!run.ok);
    QVERIFY(!QFile::exists(server.root() + QStringLiteral("/copia.rar")));
    const QByteArray wire = proxy.sent().mid(before.size());
    if (!offeredBefore) {
        // Nothing told it otherwise: an old server in plain text, which this one refuses.
        QVERIFY2(wire.contains("USER "), wire.constData());
        return;
    }
    // Only checked for a name that offered TLS before.
    QCOMPARE(ftp.GetLastErrorCode(), quint32(cFTP::ERROR_INTERNET_SECURITY_CHANNEL_ERROR));
    // The panel's message and the run's first error line must both say the server no longer offers
    // encryption and that it offered TLS before.
    for (const QString& message : {ftp.GetLastErrorMessage(), run.errors.value(0)}) {
        QVERIFY2(message.contains(QStringLiteral("ya no ofrece conexión cifrada")) &&
                     message.contains(QStringLiteral("ofrecía TLS")),
                 qPrintable(message));
    }
    // Refused before a user name or a password went out in the clear.
    QVERIFY2(!wire.contains("USER") && !wire.contains("PASS"), wire.constData());
    // AUTH was sent, so the client asked for TLS and stopped when it was taken away.
    QVERIFY2(wire.contains("AUTH"), wire.constData());
}

// Runs the cases without creating a GUI application.
QTEST_GUILESS_MAIN(tst_FtpTls)
#include "tst_FtpTls.moc"
