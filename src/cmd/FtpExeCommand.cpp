#include "cmd/FtpExeCommand.h"

#include "cmd/CommandSupport.h"
#include "cmd/FtpResultLines.h"
#include "cmd/FtpScriptLine.h"
#include "cmd/FtpUploadPlan.h"
#include "cmd/OperatorStop.h"
#include "cmd/ProgressReport.h"
#include "ftp/FtpErrors.h"
#include "ftp/FtpUploadCheck.h"
#include "ftp/RunSession.h"
#include "ftp/ServerAddress.h"
#include "ftp/cFTP.h"
#include "util/LineFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString commandName = QStringLiteral("ftp.exe");

void say(const ScriptContext& context, const QString& text) {
    if (context.output)
        context.output(text);
}

bool fail(const ScriptContext& context, const QString& text) {
    if (context.error)
        context.error(commandName + QStringLiteral(": ") + text);
    return false;
}

class Session {
public:
    explicit Session(ScriptContext& context) : context_(context) {
        // ftp.exe starts in ASCII; the command file asks for binary.
        ftp_.SetModePassive();
        ftp_.SetTransferASCII();
    }
    ~Session() { ftp_.CloseConnection(); }

    // False to stop: a failure (already reported) or the end of the session.
    bool run(const FtpScriptLine& line, bool* failed);
    bool open(const ServerAddress& server) {
        server_ = server;
        return true;
    }

    // The local files of the put lines sent whole in this session.
    const QStringList& uploaded() const { return uploaded_; }

private:
    bool needConnection(const QString& what, bool* failed);
    // Why the last operation failed, as the transcript says it.
    QString lastError() const { return FtpErrors::sentence(ftp_.GetLastErrorMessage()); }
    void tellProtection();
    bool put(const QString& local, const QString& remote, const QString& given);
    bool renameWhenComplete(const QString& partial, const QString& remote, const QString& given);
    bool makeFolder(const FtpScriptLine& line, bool* failed);
    bool putMany(const FtpScriptLine& line, bool* failed);
    bool uploadArrivedWhole(const QString& local, const QString& partial, const QString& given);
    // After a put that did not start: when the operator stopped the run, the one line that
    // says so, with `sent` files sent and `left` not.
    void tellStop(qsizetype sent, qsizetype left);

    ScriptContext& context_;
    cFTP ftp_;
    bool binary_ = false;
    ServerAddress server_;
    QStringList uploaded_;
    bool stopped_ = false; // the operator stopped the run before a file was sent
};

// Asked before the part file takes its name: a file that did not arrive whole must not
// replace the previous backup. An ASCII transfer changes line ends on the way, so there is
// nothing to compare it with.
bool Session::uploadArrivedWhole(const QString& local, const QString& partial,
                                 const QString& given) {
    if (!binary_)
        return true;
    const FtpUploadCheck check = FtpUploadCheck::of(ftp_, local, partial);
    if (!check.ok) {
        ftp_.DeleteFTPFile(partial);
        return fail(context_, QStringLiteral("put %1: el archivo no llegó entero al servidor; "
                                             "la copia anterior se conserva: %2")
                                  .arg(given, check.problem));
    }
    context_.verified = true;
    ++context_.verifiedFiles;
    context_.verifiedBytes += check.size;
    say(context_, QStringLiteral("ftp: comprobado en el servidor (%1).").arg(check.how));
    return true;
}

// The file travels under a name of its own and takes the target's name only once it is
// whole: a transfer broken off leaves the copy of an earlier run as it was.
bool Session::put(const QString& local, const QString& remote, const QString& given) {
    const QString partial = remote + QStringLiteral(".tarvex-part");
    if (!ProgressReport::file(local, QFileInfo(local).size())) {
        stopped_ = true;
        return false;
    }
    if (!ftp_.SimpleFTPPutFile(local, partial)) {
        const QString why = lastError();
        // Best effort: a server that went away keeps it until the next run overwrites it.
        ftp_.DeleteFTPFile(partial);
        return fail(context_,
                    QStringLiteral("put %1: no se pudo enviar el archivo: %2").arg(given, why));
    }
    say(context_, ftp_.GetLastResponse());
    if (!uploadArrivedWhole(local, partial, given))
        return false;
    return renameWhenComplete(partial, remote, given);
}

// The whole file, sent as `partial`, takes its place as `remote`.
bool Session::renameWhenComplete(const QString& partial, const QString& remote,
                                 const QString& given) {
    if (ftp_.RenameFTPFile(partial, remote))
        return true;
    // Servers that will not rename onto an existing file (IIS among them) get the old copy
    // removed first; the new one is whole on the server by now.
    const QString why = lastError();
    if (ftp_.DeleteFTPFile(remote) && ftp_.RenameFTPFile(partial, remote))
        return true;
    return fail(context_, QStringLiteral("put %1: el archivo se envió como %2, pero no se pudo "
                                         "renombrar a %3: %4")
                              .arg(given, partial, remote, why));
}

// "mkdir NAME". A folder that is there already is no failure: the dated folder of a copy
// keeps its name until the next save, and every run of the day makes it again. A folder that
// really could not be made stops the "cd" or the puts that follow, with their own reason.
bool Session::makeFolder(const FtpScriptLine& line, bool* failed) {
    const QString name = line.restUnquoted();
    if (!needConnection(QStringLiteral("mkdir ") + name, failed))
        return false;
    if (ftp_.CreateFTPDirectory(name))
        say(context_, ftp_.GetLastResponse());
    else
        say(context_, QStringLiteral("ftp: mkdir %1: %2").arg(name, lastError()));
    return true;
}

// "mput SOURCE [/e]": the files of SOURCE as XCOPY reads it, each sent as a put is (part name,
// renamed when whole) into the remote folder, with /e its subfolders too.
bool Session::putMany(const FtpScriptLine& line, bool* failed) {
    const QString given = line.words.value(0);
    const bool subfolders = line.words.mid(1).contains(QStringLiteral("/e"), Qt::CaseInsensitive);
    if (given.isEmpty()) {
        *failed = true;
        return fail(context_, QStringLiteral("mput: falta el nombre del archivo."));
    }
    if (!needConnection(QStringLiteral("mput ") + given, failed))
        return false;
    FtpUploadPlan plan;
    QString why;
    if (!FtpUploadPlan::of(CommandSupport::resolveArgument(given, context_), subfolders, &plan,
                           &why)) {
        *failed = true;
        return fail(context_, QStringLiteral("mput %1: %2").arg(given, why));
    }
    for (const QString& folder : std::as_const(plan.folders)) {
        say(context_, QStringLiteral("ftp> mkdir ") + folder);
        if (!ftp_.CreateFTPDirectory(folder))
            say(context_, QStringLiteral("ftp: mkdir %1: %2").arg(folder, lastError()));
    }
    qint64 bytes = 0;
    for (qsizetype i = 0; i < plan.files.size(); ++i) {
        const FtpUploadPlan::File& file = plan.files.at(i);
        const QString shown = QDir::toNativeSeparators(file.local);
        say(context_, QStringLiteral("ftp> put \"%1\" \"%2\"").arg(shown, file.remote));
        if (!put(file.local, file.remote, shown)) {
            tellStop(i, plan.files.size() - i);
            *failed = true;
            return false;
        }
        const qint64 size = QFileInfo(file.local).size();
        bytes += size;
        say(context_, FtpResultLines::sent(size));
    }
    say(context_, FtpResultLines::sentByMput(given, plan.files.size(), bytes));
    return true;
}

void Session::tellStop(qsizetype sent, qsizetype left) {
    if (stopped_ && context_.error)
        context_.error(OperatorStop::line(sent, left));
}

void Session::tellProtection() {
    const cFTP::TlsInfo tls = ftp_.GetTlsInfo();
    if (tls.ssh) {
        if (tls.firstUse)
            say(context_, QStringLiteral("ftp: primera conexión con el servidor SFTP %1: desde "
                                         "ahora se confía en su clave de servidor (%2), huella "
                                         "%3; si algún día presenta otra, se rechazará.")
                              .arg(tls.server, tls.subject, tls.keyFingerprint));
        return;
    }
    if (!tls.encrypted) {
        say(context_, QStringLiteral("ftp: la conexión con %1 no está cifrada: el servidor no "
                                     "ofrece TLS, y el usuario, la contraseña y los archivos "
                                     "viajan sin protección.")
                          .arg(tls.server));
        return;
    }
    if (tls.verified) {
        if (!tls.expiredOn.isEmpty())
            say(context_, QStringLiteral("ftp: el certificado del servidor FTP %1 caducó el %2. "
                                         "Se acepta porque su clave es la aceptada para él, "
                                         "pero conviene que el administrador lo renueve.")
                              .arg(tls.server, tls.expiredOn));
        return;
    }
    say(context_,
        QStringLiteral("ftp: la conexión con %1 va cifrada, pero nada garantiza que el servidor "
                       "sea quien dice ser: ninguna autoridad del sistema avala su certificado "
                       "(%2) y no se aceptó su clave. Huella SHA-256 de su clave pública: %3. "
                       "Para aceptarla, conéctese una vez a %1 con \"Conectar\" en el panel "
                       "FTP del editor de la definición y confíe en el certificado; desde "
                       "entonces solo se aceptará esa clave.")
            .arg(tls.server, tls.problem, tls.keyFingerprint));
}

bool Session::needConnection(const QString& what, bool* failed) {
    if (ftp_.IsConnected())
        return true;
    *failed = true;
    fail(context_, what + QStringLiteral(": no hay conexión con un servidor FTP (falta una "
                                         "línea open o user correcta)."));
    return false;
}

bool Session::run(const FtpScriptLine& line, bool* failed) {
    if (line.text.isEmpty())
        return true;
    const QString& verb = line.verb;
    const QStringList& w = line.words;

    if (verb == QLatin1String("user")) {
        const QString name = w.value(0);
        // Never echo the password: the transcript is kept on disk.
        say(context_, QStringLiteral("ftp> user ") + name + QStringLiteral(" ****"));
        if (server_.text().isEmpty()) {
            *failed = true;
            return fail(
                context_,
                QStringLiteral("user %1: no hay servidor (falta la línea open).").arg(name));
        }
        // A scheduled run has nobody to ask about a certificate: it still encrypts, and the
        // transcript tells how to make the server's key a trusted one.
        QString why;
        if (!RunSession::open(ftp_, server_, name, w.value(1), TrustPolicy::Unattended, &why)) {
            *failed = true;
            return fail(context_, QStringLiteral("user %1: no se pudo iniciar sesión en %2: %3")
                                      .arg(name, server_.text(), FtpErrors::sentence(why)));
        }
        say(context_, ftp_.GetLastResponse());
        tellProtection();
        return true;
    }

    say(context_, QStringLiteral("ftp> ") + line.text);
    if (verb == QLatin1String("open")) {
        if (w.isEmpty()) {
            *failed = true;
            return fail(context_, QStringLiteral("open: falta el nombre del servidor."));
        }
        // "open HOST PORT" as ftp.exe takes it.
        return open(ServerAddress::fromOpenLine(w.at(0), w.value(1)));
    }
    if (verb == QLatin1String("cd")) {
        // The whole rest is the folder: a remote folder may hold spaces.
        const QString dir = line.restUnquoted();
        if (!needConnection(QStringLiteral("cd ") + dir, failed))
            return false;
        if (!ftp_.SetFTPDirectory(dir)) {
            *failed = true;
            return fail(context_,
                        QStringLiteral("cd %1: no se pudo cambiar a la carpeta remota: %2")
                            .arg(dir, lastError()));
        }
        say(context_, ftp_.GetLastResponse());
        return true;
    }
    if (verb == QLatin1String("binary") || verb == QLatin1String("bin") ||
        verb == QLatin1String("image")) {
        ftp_.SetTransferBinary();
        binary_ = true;
        return true;
    }
    if (verb == QLatin1String("ascii")) {
        ftp_.SetTransferASCII();
        binary_ = false;
        return true;
    }
    if (line.isPut()) {
        const QString given = line.localFile();
        if (given.isEmpty()) {
            *failed = true;
            return fail(context_, QStringLiteral("put: falta el nombre del archivo."));
        }
        if (!needConnection(QStringLiteral("put ") + given, failed))
            return false;
        const QString local = CommandSupport::resolveArgument(given, context_);
        const QFileInfo info(local);
        if (!info.isFile()) {
            *failed = true;
            return fail(context_, QStringLiteral("put %1: no existe el archivo local %2.")
                                      .arg(given, QDir::toNativeSeparators(local)));
        }
        if (!put(local, line.remoteName(), given)) {
            tellStop(0, 1);
            *failed = true;
            return false;
        }
        uploaded_ << info.canonicalFilePath();
        say(context_, FtpResultLines::sent(info.size()));
        return true;
    }
    if (verb == QLatin1String("mkdir") || verb == QLatin1String("md"))
        return makeFolder(line, failed);
    if (verb == QLatin1String("mput"))
        return putMany(line, failed);
    if (verb == QLatin1String("quit") || verb == QLatin1String("bye")) {
        ftp_.CloseConnection();
        return false;
    }
    say(context_, QStringLiteral("Invalid command."));
    return true;
}

// After a failed session, the local files of the put lines that did not reach the server
// are the only copies there are: the script's DEL of them must not run.
void keepUnsent(const QList<FtpScriptLine>& lines, const QStringList& uploaded,
                ScriptContext& context) {
    for (const FtpScriptLine& line : lines) {
        const QString given = line.isPut() ? line.localFile() : QString();
        if (given.isEmpty())
            continue;
        const QString local =
            QFileInfo(CommandSupport::resolveArgument(given, context)).canonicalFilePath();
        if (!local.isEmpty() && !uploaded.contains(local) && !context.keptFiles.contains(local))
            context.keptFiles << local;
    }
}

} // namespace

bool ftpExeCommand(const QStringList& args, ScriptContext& context) {
    QString scriptFile;
    QString host;
    for (const QString& arg : args) {
        const QString lower = arg.toLower();
        if (lower.startsWith(QLatin1String("-s:"))) {
            scriptFile = arg.mid(3);
        } else if (lower == QLatin1String("-n") || lower == QLatin1String("-i") ||
                   lower == QLatin1String("-v") || lower == QLatin1String("-d") ||
                   lower == QLatin1String("-g")) {
            // Login only by the user line, no prompts, quiet: all as this stand-in works.
        } else if (arg.startsWith(QLatin1Char('-'))) {
            return fail(context, QStringLiteral("opción no reconocida: %1").arg(arg));
        } else if (host.isEmpty()) {
            host = arg;
        }
    }
    if (scriptFile.isEmpty())
        return fail(context, QStringLiteral("falta el archivo de órdenes (-s:ARCHIVO); no hay "
                                            "modo interactivo."));

    const QString path = CommandSupport::resolveArgument(scriptFile, context);
    QStringList lines;
    QString why;
    if (!LineFile::readLines(path, &lines, &why))
        return fail(context, QStringLiteral("no se puede leer el archivo de órdenes %1: %2")
                                 .arg(QDir::toNativeSeparators(path), why));

    QList<FtpScriptLine> parsed;
    for (const QString& line : std::as_const(lines))
        parsed << FtpScriptLine::parse(line);
    // The generator opens every command file with the word "ftp" alone, the line that starts
    // the file afresh; it names the program the file is for and is no command of the session,
    // so it is neither carried out nor echoed.
    if (!parsed.isEmpty() && parsed.first().verb == QLatin1String("ftp") &&
        parsed.first().rest.isEmpty())
        parsed.removeFirst();

    Session session(context);
    if (!host.isEmpty())
        session.open(ServerAddress::parse(host));
    bool failed = false;
    for (const FtpScriptLine& line : std::as_const(parsed)) {
        if (!session.run(line, &failed))
            break;
    }
    if (failed)
        keepUnsent(parsed, session.uploaded(), context);
    return !failed;
}
