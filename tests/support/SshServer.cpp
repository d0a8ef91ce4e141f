/*
 * Runs a real sshd in the foreground on a loopback port for SFTP tests run as root. Its
 * configuration, host key, authorized keys and log live in one temporary folder, and a throwaway
 * login account uses a second one as its home. start() checks the folders, adds the account and
 * makes the host key, then picks a port, writes the configuration and launches, retrying those
 * last steps. restartWithNewKey() keeps account, port and configuration but replaces the host key,
 * so fingerprint_ changes. The destructor stops sshd and removes the account if one was added.
 */
#include "support/SshServer.h"

#include "support/ServerProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSshd = QStringLiteral("/usr/sbin/sshd");

} // namespace

// Old key files are removed so ssh-keygen writes fresh ones instead of meeting existing files. -N
// with an empty argument gives a key with no passphrase.
bool makeSshKey(const QString& privateKeyFile, const QString& type, QString* error) {
    QDir().mkpath(QFileInfo(privateKeyFile).path());
    QFile::remove(privateKeyFile);
    QFile::remove(privateKeyFile + QStringLiteral(".pub"));
    return runTool(QStringLiteral("ssh-keygen"),
                   {QStringLiteral("-q"), QStringLiteral("-t"), type, QStringLiteral("-N"),
                    QString(), QStringLiteral("-f"), privateKeyFile},
                   error);
}

SshServer::SshServer() = default;

SshServer::~SshServer() {
    stop();
    if (accountAdded_) {
        removeLoginAccount(user_);
    }
}

// Returns why the server cannot run here, or an empty string when root, sshd and the four tools
// are all present.
QString SshServer::unavailable() {
    if (::geteuid() != 0)
        return QStringLiteral("sshd and its throwaway account need root");
    if (!QFile::exists(kSshd))
        return QStringLiteral("sshd is not installed (Debian package openssh-server)");
    for (const char* tool : {"ssh-keygen", "useradd", "userdel", "chpasswd"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool));
    return {};
}

QString SshServer::address() const {
    return QStringLiteral("sftp://127.0.0.1:%1").arg(port_);
}

QString SshServer::keyName() const {
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

bool SshServer::start() {
    if (!files_.isValid() || !home_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return false;
    }
    // sshd wants its privilege separation folder even when it never uses it, and reads the
    // authorized keys in the configuration's folder as the account.
    QDir().mkpath(QStringLiteral("/run/sshd"));
    ::chmod(QFile::encodeName(files_.path()).constData(), 0755);
    // addAccount returns at once when an account already exists, so at most one account is made
    // per object.
    if (!addAccount() || !makeHostKey())
        return false;
    // A port picked now may be taken before the server binds it: a few tries.
    for (int attempt = 0; attempt < 5; ++attempt) {
        port_ = unusedLoopbackPort();
        // writeConfig runs on each try because the configuration carries the port just chosen.
        if (writeConfig() && launch())
            return true;
    }
    return false;
}

bool SshServer::restartWithNewKey() {
    stop();
    return makeHostKey() && launch();
}

void SshServer::stop() {
    if (process_.state() != QProcess::NotRunning)
        stopServerProcess(process_);
}

bool SshServer::authorize(const QString& publicKeyFile) {
    QFile key(publicKeyFile);
    QFile keys(files_.filePath(QStringLiteral("authorized_keys")));
    if (!key.open(QIODevice::ReadOnly) || !keys.open(QIODevice::Append)) {
        error_ = QStringLiteral("cannot authorize ") + publicKeyFile;
        return false;
    }
    keys.write(key.readAll());
    // sshd reads the file as the account.
    keys.setPermissions(keys.permissions() | QFileDevice::ReadOther);
    return true;
}

bool SshServer::handOver() {
    // Gives the account ownership of everything the test has placed in its home, recursively.
    return runTool(QStringLiteral("chown"), {QStringLiteral("-R"), user_, home_.path()}, &error_);
}

bool SshServer::addAccount() {
    if (accountAdded_)
        return true;
    // A random name of "tvs" and up to eight digits makes a clash with an existing account
    // unlikely.
    user_ = QStringLiteral("tvs%1").arg(QRandomGenerator::global()->bounded(100000000));
    return addLoginAccount(user_, home_.path(), password(), &accountAdded_, &error_);
}

bool SshServer::makeHostKey() {
    const QString key = files_.filePath(QStringLiteral("host_key"));
    QByteArray listing;
    if (!makeSshKey(key, QStringLiteral("ed25519"), &error_) ||
        !runTool(QStringLiteral("ssh-keygen"),
                 {QStringLiteral("-l"), QStringLiteral("-E"), QStringLiteral("sha256"),
                  QStringLiteral("-f"), key + QStringLiteral(".pub")},
                 &error_, {}, &listing))
        return false;
    // "256 SHA256:... comment (ED25519)"
    fingerprint_ = QString::fromLatin1(listing).section(QLatin1Char(' '), 1, 1);
    return true;
}

bool SshServer::writeConfig() {
    // Only the generated account may log in, by password or by the keys authorize() appended. sftp
    // is served by sshd itself, so no separate sftp-server program is needed.
    const QStringList lines = {
        QStringLiteral("Port %1").arg(port_),
        QStringLiteral("ListenAddress 127.0.0.1"),
        QStringLiteral("HostKey ") + files_.filePath(QStringLiteral("host_key")),
        QStringLiteral("PidFile none"),
        QStringLiteral("UsePAM no"),
        QStringLiteral("PasswordAuthentication yes"),
        QStringLiteral("KbdInteractiveAuthentication no"),
        QStringLiteral("PubkeyAuthentication yes"),
        QStringLiteral("AuthorizedKeysFile ") + files_.filePath(QStringLiteral("authorized_keys")),
        // The temporary folders are not the layout StrictModes expects of a home.
        QStringLiteral("StrictModes no"),
        QStringLiteral("AllowUsers ") + user_,
        QStringLiteral("Subsystem sftp internal-sftp"),
    };
    QFile config(files_.filePath(QStringLiteral("sshd_config")));
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error_ = config.errorString();
        return false;
    }
    config.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    return true;
}

bool SshServer::launch() {
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    // -D stays in the foreground; -E keeps its log beside its configuration.
    process_.start(kSshd, {QStringLiteral("-D"), QStringLiteral("-E"),
                           files_.filePath(QStringLiteral("sshd.log")), QStringLiteral("-f"),
                           files_.filePath(QStringLiteral("sshd_config"))});
    if (!process_.waitForStarted(10000)) {
        error_ = QStringLiteral("sshd did not start: ") + process_.errorString();
        return false;
    }
    // A started sshd may not be listening yet. So the port is probed every 20 ms for up to 15
    // seconds, until it sends its "SSH-" banner; if the process exits early, the wait ends at
    // once.
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        if (process_.state() == QProcess::NotRunning) {
            error_ = QStringLiteral("sshd ended at once (exit code %1)").arg(process_.exitCode());
            return false;
        }
        if (loopbackGreets(port_, "SSH-"))
            return true;
        QThread::msleep(20);
    }
    // On timeout the process is stopped, so start() can try again with a new port.
    error_ = QStringLiteral("sshd never greeted on port %1").arg(port_);
    stop();
    return false;
}
