/*
 * Runs vsftpd as a child process for FTP-over-TLS tests and owns what it needs: a throwaway login
 * account, an OpenSSL key and certificate, and a config file in a temporary folder. start() goes
 * through the account, then the certificate, then a port, config and launch, and retries the last
 * three on a fresh port. restartWithNewKey() keeps the account, port and config and only remakes
 * the key and certificate, of the same kind. Their file names in files_ are fixed, so each remake
 * overwrites them in place.
 */
#include "support/VsftpdServer.h"

#include "support/ServerProcess.h"
#include "support/TestBytes.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kVsftpd = QStringLiteral("/usr/sbin/vsftpd");

} // namespace

VsftpdServer::VsftpdServer() = default;

// The server is stopped before its account goes, and the account is removed only when addAccount()
// recorded that it was added.
VsftpdServer::~VsftpdServer() {
    stop();
    if (accountAdded_) {
        removeLoginAccount(user_);
    }
}

// Checks run in order and the first missing piece is returned; an empty string means every check
// passed.
QString VsftpdServer::unavailable() {
    if (::geteuid() != 0)
        return QStringLiteral("vsftpd and its throwaway account need root");
    if (!QFile::exists(kVsftpd))
        return QStringLiteral("vsftpd is not installed (Debian package vsftpd)");
    for (const char* tool : {"openssl", "useradd", "userdel", "chpasswd"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool));
    return {};
}

QString VsftpdServer::address() const {
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

QString VsftpdServer::authorityFile() const {
    return files_.filePath(QStringLiteral("authority.pem"));
}

QByteArray VsftpdServer::protocolLog() const {
    QFile log(files_.filePath(QStringLiteral("vsftpd.log")));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

bool VsftpdServer::start(Certificate certificate) {
    // Stored before anything else because restartWithNewKey() reads certificate_ to make a new
    // certificate of the same kind.
    certificate_ = certificate;
    if (!files_.isValid() || !home_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return false;
    }
    if (!addAccount() || !makeCertificate())
        return false;
    // A port picked now may be taken before the server binds it: a few tries.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Each try takes a new port and rewrites the config with it, since listen_port lives in
        // vsftpd.conf; after five failed launches error_ holds the last failure.
        port_ = unusedLoopbackPort();
        if (writeConfig() && launch())
            return true;
    }
    return false;
}

bool VsftpdServer::restartWithNewKey() {
    stop();
    return makeCertificate() && launch();
}

void VsftpdServer::stop() {
    if (process_.state() != QProcess::NotRunning)
        stopServerProcess(process_);
}

bool VsftpdServer::addAccount() {
    if (accountAdded_)
        return true;
    // The name is "tvx" and a number from 0 to 99999999, for example tvx4821337; a later start()
    // on the same object reuses it.
    user_ = QStringLiteral("tvx%1").arg(QRandomGenerator::global()->bounded(100000000));
    return addLoginAccount(user_, home_.path(), password(), &accountAdded_, &error_);
}

bool VsftpdServer::makeCertificate() {
    const QString key = files_.filePath(QStringLiteral("server.key"));
    const QString cert = files_.filePath(QStringLiteral("server.pem"));
    // Shared by every openssl req call: a new P-256 EC key with no passphrase (-nodes), valid for
    // two days.
    const QStringList ec = {
        QStringLiteral("-newkey"),  QStringLiteral("ec"),
        QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
        QStringLiteral("-nodes"),   QStringLiteral("-days"),
        QStringLiteral("2")};
    QStringList args = QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                       QStringList{QStringLiteral("-keyout"), key,
                                   QStringLiteral("-out"),    cert,
                                   QStringLiteral("-subj"),   QStringLiteral("/CN=127.0.0.1")};
    if (certificate_ == Certificate::FromTestAuthority) {
        const QString authorityKey = files_.filePath(QStringLiteral("authority.key"));
        // The authority is made only while authorityFile() does not exist, so restartWithNewKey()
        // signs with the same authority and a client that trusts authorityFile() keeps trusting
        // the server.
        if (!QFile::exists(authorityFile()) &&
            !runTool(QStringLiteral("openssl"),
                     QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                         QStringList{
                             QStringLiteral("-keyout"), authorityKey, QStringLiteral("-out"),
                             authorityFile(), QStringLiteral("-subj"),
                             QStringLiteral("/CN=Autoridad de prueba"), QStringLiteral("-addext"),
                             QStringLiteral("basicConstraints=critical,CA:TRUE"),
                             QStringLiteral("-addext"),
                             QStringLiteral("keyUsage=critical,keyCertSign")},
                     &error_))
            return false;
        args << QStringLiteral("-CA") << authorityFile() << QStringLiteral("-CAkey") << authorityKey
             << QStringLiteral("-addext") << QStringLiteral("subjectAltName=IP:127.0.0.1")
             << QStringLiteral("-addext") << QStringLiteral("basicConstraints=critical,CA:FALSE");
    }
    // For Expired, makeExpired() writes both key and certificate, so the req in args is skipped
    // below; the pkey step still runs for every kind.
    if (certificate_ == Certificate::Expired && !makeExpired(key, cert))
        return false;
    QByteArray der;
    if ((certificate_ != Certificate::Expired &&
         !runTool(QStringLiteral("openssl"), args, &error_)) ||
        !runTool(QStringLiteral("openssl"),
                 {QStringLiteral("pkey"), QStringLiteral("-in"), key, QStringLiteral("-pubout"),
                  QStringLiteral("-outform"), QStringLiteral("DER")},
                 &error_, {}, &der))
        return false;
    // It hashes the DER public key, not the certificate, so it changes only with a new key: 32
    // bytes shown as 32 upper-case hex pairs joined by colons.
    keyFingerprint_ = QString::fromLatin1(
        QCryptographicHash::hash(der, QCryptographicHash::Sha256).toHex(':').toUpper());
    return true;
}

// `openssl req` only dates from now on; `openssl ca` takes any start and end.
bool VsftpdServer::makeExpired(const QString& key, const QString& cert) {
    const QString request = files_.filePath(QStringLiteral("server.csr"));
    const QString config = files_.filePath(QStringLiteral("ca.cnf"));
    const QString folder = files_.filePath(QStringLiteral("ca"));
    // The CA folder is rebuilt each time with an empty index.txt and serial 01, so a repeat does
    // not meet an earlier certificate in the database.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    writeFile(folder + QStringLiteral("/index.txt"), {});
    writeFile(folder + QStringLiteral("/serial"), "01\n");
    writeFile(config,
              QStringLiteral("[ca]\ndefault_ca = expired\n[expired]\ndatabase = %1/index.txt\n"
                             "new_certs_dir = %1\nserial = %1/serial\ndefault_md = sha256\n"
                             "policy = any\n[any]\ncommonName = supplied\n")
                  .arg(folder)
                  .toUtf8());
    // First a new key and a signing request, then openssl ca self-signs that request with the same
    // key for the fixed one-day window in 2020, so the certificate is already expired when the
    // test runs.
    return runTool(QStringLiteral("openssl"),
                   {QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-newkey"),
                    QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                    QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                    QStringLiteral("-keyout"), key, QStringLiteral("-out"), request,
                    QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")},
                   &error_) &&
           runTool(QStringLiteral("openssl"),
                   {QStringLiteral("ca"), QStringLiteral("-batch"), QStringLiteral("-notext"),
                    QStringLiteral("-config"), config, QStringLiteral("-selfsign"),
                    QStringLiteral("-keyfile"), key, QStringLiteral("-in"), request,
                    QStringLiteral("-out"), cert, QStringLiteral("-startdate"),
                    QStringLiteral("20200101000000Z"), QStringLiteral("-enddate"),
                    QStringLiteral("20200102000000Z")},
                   &error_);
}

bool VsftpdServer::handOver() {
    // The test writes into root() as root; chown -R gives the whole tree, home folder included, to
    // the account so the server can read, overwrite and delete it as that user.
    return runTool(QStringLiteral("chown"), {QStringLiteral("-R"), user_, home_.path()}, &error_);
}

bool VsftpdServer::writeConfig() {
    // vsftpd checks that this folder is not writable for the accounts it serves.
    const QString empty = files_.filePath(QStringLiteral("empty"));
    QDir().mkpath(empty);
    ::chmod(QFile::encodeName(empty).constData(), 0755);
    // chroot_local_user makes the home folder the client's "/" and allow_writeable_chroot lets it
    // stay writable; the force_* lines refuse plain-text logins and data connections; pasv_address
    // keeps passive replies on loopback.
    const QStringList lines = {
        QStringLiteral("listen=YES"),
        QStringLiteral("listen_ipv6=NO"),
        QStringLiteral("listen_address=127.0.0.1"),
        QStringLiteral("listen_port=%1").arg(port_),
        QStringLiteral("background=NO"),
        QStringLiteral("anonymous_enable=NO"),
        QStringLiteral("local_enable=YES"),
        QStringLiteral("write_enable=YES"),
        QStringLiteral("local_umask=022"),
        QStringLiteral("chroot_local_user=YES"),
        QStringLiteral("allow_writeable_chroot=YES"),
        QStringLiteral("pasv_enable=YES"),
        QStringLiteral("pasv_address=127.0.0.1"),
        QStringLiteral("ssl_enable=YES"),
        QStringLiteral("force_local_logins_ssl=YES"),
        QStringLiteral("force_local_data_ssl=YES"),
        QStringLiteral("require_ssl_reuse=NO"),
        QStringLiteral("ssl_request_cert=NO"),
        QStringLiteral("rsa_cert_file=") + files_.filePath(QStringLiteral("server.pem")),
        QStringLiteral("rsa_private_key_file=") + files_.filePath(QStringLiteral("server.key")),
        QStringLiteral("secure_chroot_dir=") + empty,
        // Its system-call filter does not survive every container.
        QStringLiteral("seccomp_sandbox=NO"),
        QStringLiteral("pam_service_name=vsftpd"),
        QStringLiteral("xferlog_enable=NO"),
        QStringLiteral("log_ftp_protocol=YES"),
        QStringLiteral("vsftpd_log_file=") + files_.filePath(QStringLiteral("vsftpd.log")),
    };
    QFile config(files_.filePath(QStringLiteral("vsftpd.conf")));
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error_ = config.errorString();
        return false;
    }
    config.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    return true;
}

bool VsftpdServer::launch() {
    // ForwardedChannels sends vsftpd's output to the test's, and background=NO keeps it in the
    // foreground so process_ is the server itself and its exit is seen.
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start(kVsftpd, {files_.filePath(QStringLiteral("vsftpd.conf"))});
    if (!process_.waitForStarted(10000)) {
        error_ = QStringLiteral("vsftpd did not start: ") + process_.errorString();
        return false;
    }
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        // A server that exits, for example when it cannot bind the port, is reported at once so
        // start() can try another port instead of waiting out the deadline.
        if (process_.state() == QProcess::NotRunning) {
            error_ = QStringLiteral("vsftpd ended at once (exit code %1)").arg(process_.exitCode());
            return false;
        }
        // Polled every 20 ms for up to 15 seconds until the port answers with the 220 greeting;
        // QUIT closes that probe connection.
        if (loopbackGreets(port_, "220", "QUIT\r\n"))
            return true;
        QThread::msleep(20);
    }
    error_ = QStringLiteral("vsftpd never greeted on port %1").arg(port_);
    // On timeout the process may still be running, so it is stopped before start() retries.
    stop();
    return false;
}
