#include "platform/CronScheduler.h"

#include "util/AtomicFile.h"
#include "util/ProgramFolder.h"
#include "util/Utilidades.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <mutex>

#include <pwd.h>
#include <unistd.h>

namespace {

const QByteArray kMarker = QByteArrayLiteral("# tarvex:");
const QByteArray kScheduledOption = QByteArrayLiteral("--programada");
const QByteArray kCatchUpOption = QByteArrayLiteral("--pendientes");
const QByteArray kCatchUpMarker = QByteArrayLiteral("# tarvex-pendientes");
const QByteArray kEnvironmentOption = QByteArrayLiteral("--entorno");
// The longest command (everything after the time fields) Debian's crontab takes: one more
// byte and it refuses the whole file with "command too long".
constexpr qsizetype kMaxCommand = 998;
// The session's variables a scheduled run is given, so that it sees the same data and
// settings as the program that scheduled it.
const char* const kPassedOn[] = {"TARVEX_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};

QString crontabProgram() {
    const QString custom = qEnvironmentVariable("TARVEX_CRONTAB");
    return custom.isEmpty() ? QStringLiteral("crontab") : custom;
}

// Every definition of a list asks whose crontab its tasks go to, and the password database is
// read from disk on each lookup: the name is looked up once per user id.
QString currentUserName() {
    static std::mutex mutex;
    static uid_t knownUid = uid_t(-1);
    static QString known;
    const uid_t uid = ::geteuid();
    const std::lock_guard lock(mutex);
    if (uid != knownUid || known.isNull()) {
        const passwd* entry = ::getpwuid(uid);
        known = entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
        knownUid = uid;
    }
    return known;
}

// Quoted for sh inside a cron line. Single quotes keep everything literal for sh but the quote
// itself. cron turns an unescaped "%" into a line break and takes "\\%" as "%" only where the
// backslash is not itself escaped by one before it, so a "%" stands outside the quotes, right
// after a closing quote: no backslash of the value ever comes before it.
QByteArray shellQuoted(const QByteArray& bytes) {
    QByteArray quoted = bytes;
    quoted.replace('\'', QByteArrayLiteral("'\\''"));
    quoted.replace('%', QByteArrayLiteral("'\\%'"));
    return '\'' + quoted + '\'';
}

bool holdsLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Why a value cannot be written into a cron line as it is; empty when it can.
QString unsafeBytes(const QByteArray& bytes, const QString& what) {
    if (bytes.contains('\n') || bytes.contains('\r'))
        return QStringLiteral("%1 contiene un salto de línea, que en cron empezaría una orden "
                              "aparte")
            .arg(what);
    if (!QUtf8StringView(bytes).isValidUtf8())
        return QStringLiteral("%1 no es texto UTF-8 válido, y la copia programada buscaría sus "
                              "archivos en otra carpeta")
            .arg(what);
    return {};
}

// A path known as text: one read from a name that was not UTF-8 was changed on the way.
QString unsafePath(const QString& path, const QString& what) {
    if (path.contains(QChar::ReplacementCharacter))
        return QStringLiteral("%1 no es texto UTF-8 válido, y la copia programada buscaría sus "
                              "archivos en otra carpeta")
            .arg(what);
    return unsafeBytes(QFile::encodeName(path), what);
}

// The variables passed on that are set, as raw bytes, in their order.
QList<QPair<QByteArray, QByteArray>> passedOn() {
    QList<QPair<QByteArray, QByteArray>> values;
    for (const char* name : kPassedOn) {
        const QByteArray value = qgetenv(name);
        if (!value.isEmpty())
            values.append({QByteArray(name), value});
    }
    return values;
}

QString program() {
    return AgregaBarra(ProgramFolder::executableDir()) + QStringLiteral("tarvex-cmd");
}

// The variables passed on as the environment file holds them.
QByteArray environmentContent() {
    QByteArray content;
    for (const auto& [name, value] : passedOn())
        content += name + '=' + value + '\n';
    return content;
}

// Where the variables go when they do not fit on the line: a short path, since the long ones
// are what did not fit. It is in the home folder cron runs the line with (the user's, which
// sh finds for "~"), named by its content so that the lines of two sessions with other
// variables each keep their own.
QString environmentFileIn(const QString& home) {
    const QByteArray hash =
        QCryptographicHash::hash(environmentContent(), QCryptographicHash::Sha256).toHex().left(16);
    return home + QStringLiteral("/.local/state/tarvex/entorno-%1.txt").arg(QLatin1String(hash));
}

QString userHome() {
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? QFile::decodeName(entry->pw_dir) : QDir::homePath();
}

// The start of our commands from this process: the variables passed on, then the program, or
// the program told to read them from the environment file.
QByteArray inlinePrefix() {
    QByteArray command;
    // cron's environment has none of the session's.
    for (const auto& [name, value] : passedOn())
        command += name + '=' + shellQuoted(value) + ' ';
    return command + shellQuoted(QFile::encodeName(program()));
}

// The file's name holds only letters, digits, "/", "." and "-", so it goes unquoted, where sh
// expands the "~".
QByteArray filePrefix() {
    return shellQuoted(QFile::encodeName(program())) + ' ' + kEnvironmentOption + ' ' +
           QFile::encodeName(environmentFileIn(QStringLiteral("~")));
}

// Why what every line of this session carries (the variables, the program) cannot be written
// into one; empty when it can.
QString unsafeSession() {
    for (const auto& [name, value] : passedOn()) {
        const QString why =
            unsafeBytes(value, QStringLiteral("La variable %1").arg(QString::fromLatin1(name)));
        if (!why.isEmpty())
            return why;
    }
    return unsafePath(program(), QStringLiteral("La carpeta del programa (%1)").arg(program()));
}

// Two programs registering tasks at the same moment would each write back the crontab they
// read, and one set of changes would be lost. The lock lives in the user's own runtime folder
// (owner-only), not in the shared temporary folder where another user could hold it.
// The folder is read from the environment rather than asked of Qt, which complains on standard
// error when cron leaves it unset, and standard error is where a failed registration is read.
QString lockPath() {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return folder + QStringLiteral("/tarvex-crontab-%1.lock").arg(::geteuid());
}

bool takeLock(QLockFile& lock, QString* error) {
    if (lock.tryLock(30000))
        return true;
    *error = QStringLiteral("ERROR: Otro programa está modificando las tareas programadas.");
    return false;
}

QList<QByteArray> splitLines(const QByteArray& content) {
    QList<QByteArray> lines = content.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

CronScheduler::CronScheduler(QString user) : user_(std::move(user).trimmed()) {
    if (!user_.isEmpty() && user_.compare(currentUserName(), Qt::CaseInsensitive) == 0)
        user_.clear();
}

bool CronScheduler::parseTime(const QString& text, int* hour, int* minute) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return false;
    const int h = match.captured(1).toInt();
    const int m = match.captured(2).toInt();
    const int s = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
    if (h > 23 || m > 59 || s > 59)
        return false;
    *hour = h;
    *minute = m;
    return true;
}

CronScheduler::LineBuilder::LineBuilder()
    : unsafe_(unsafeSession()), inline_(inlinePrefix()), file_(filePrefix()) {}

QByteArray CronScheduler::LineBuilder::command(const QByteArray& rest, QString* why) const {
    *why = unsafe_;
    if (!why->isEmpty())
        return {};
    QByteArray command = inline_ + rest;
    if (command.size() <= kMaxCommand)
        return command;
    command = file_ + rest;
    if (command.size() <= kMaxCommand)
        return command;
    *why = QStringLiteral("La orden para cron tendría %1 caracteres y cron no admite más de %2: "
                          "la carpeta de datos, la del programa o el nombre son demasiado largos")
               .arg(command.size())
               .arg(kMaxCommand);
    return {};
}

bool CronScheduler::LineBuilder::build(const Task& task, QByteArray* line, QString* error) const {
    QString why = unsafe_;
    if (why.isEmpty() && (task.name.trimmed().isEmpty() || holdsLineBreak(task.name) ||
                          task.name.contains(QLatin1Char('%'))))
        why = QStringLiteral("El nombre no puede estar vacío ni llevar \"%\" o saltos de línea");
    if (why.isEmpty())
        why = unsafePath(task.script, QStringLiteral("La ruta del guion (%1)").arg(task.script));
    QByteArray command;
    // The option tells the interpreter that the run is a scheduled one, to be recorded in the
    // definition's run log like a run started from the window.
    if (why.isEmpty())
        command = this->command(' ' + kScheduledOption + ' ' +
                                    shellQuoted(QFile::encodeName(task.script)) + ' ' + kMarker +
                                    task.name.toUtf8(),
                                &why);
    if (!why.isEmpty()) {
        if (error)
            *error = QStringLiteral("ERROR: No se puede programar la tarea \"%1\": %2.")
                         .arg(task.name, why);
        return false;
    }
    *line = QByteArray::number(task.minute) + ' ' + QByteArray::number(task.hour) + " * * " +
            task.daysOfWeek.toLatin1() + ' ' + command;
    return true;
}

QByteArray CronScheduler::LineBuilder::lineFor(const Task& task) const {
    QByteArray line;
    build(task, &line, nullptr);
    return line;
}

bool CronScheduler::buildLine(const Task& task, QByteArray* line, QString* error) {
    return LineBuilder().build(task, line, error);
}

QByteArray CronScheduler::lineFor(const Task& task) {
    return LineBuilder().lineFor(task);
}

QList<QByteArray> CronScheduler::catchUpLines() {
    QString why;
    const QByteArray command =
        LineBuilder().command(' ' + kCatchUpOption + ' ' + kCatchUpMarker, &why);
    if (command.isEmpty())
        return {};
    return {QByteArrayLiteral("@reboot ") + command, QByteArrayLiteral("*/15 * * * * ") + command};
}

bool CronScheduler::writeEnvironmentFile(const QList<QByteArray>& lines, QString* error) {
    const QByteArray uses = ' ' + filePrefix() + ' ';
    if (std::none_of(lines.begin(), lines.end(),
                     [&](const QByteArray& line) { return line.contains(uses); }))
        return true;
    const QString path = environmentFileIn(userHome());
    if (!ProgramFolder::ensureFolder(QFileInfo(path).path())) {
        *error =
            QStringLiteral("ERROR: No se puede crear la carpeta %1.").arg(QFileInfo(path).path());
        return false;
    }
    return AtomicFile::save(path, environmentContent(), error);
}

bool CronScheduler::loadEnvironmentFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        const QByteArray name = line.left(equals);
        // Only the variables this file is written for: nothing else of the environment of a
        // scheduled run comes from a file.
        if (equals > 0 && std::any_of(std::begin(kPassedOn), std::end(kPassedOn),
                                      [&](const char* known) { return name == known; }))
            qputenv(name.constData(), line.mid(equals + 1));
    }
    return true;
}

// The name in a line in exactly the form lineFor writes; a null text for any other line.
QString CronScheduler::taskOfLine(const QByteArray& line) {
    // Only a line in exactly the form lineFor writes is ours: a person's line that merely
    // ends in a marker (other spacing or letter case, a comment) is foreign and stays. Lines
    // written before scheduled runs were recorded lack the option and are ours all the same.
    static const QRegularExpression ours = [] {
        const QString quoted = QStringLiteral("'[^']*'(?:\\\\['%]'[^']*')*");
        QStringList names;
        for (const char* name : kPassedOn)
            names << QString::fromLatin1(name);
        return QRegularExpression(
            QStringLiteral(
                "^\\d{1,2} \\d{1,2} \\* \\* [0-9*,]+ (?:(?:%1)=%2 )*(%2)(?: %5 \\S+)?(?: %3)? "
                "%2 %4(.*)$")
                .arg(names.join(QLatin1Char('|')), quoted,
                     QRegularExpression::escape(QString::fromLatin1(kScheduledOption)),
                     QRegularExpression::escape(QString::fromLatin1(kMarker)),
                     QRegularExpression::escape(QString::fromLatin1(kEnvironmentOption))));
    }();
    const QRegularExpressionMatch match = ours.match(QString::fromUtf8(line));
    if (!match.hasMatch() || !match.captured(1).endsWith(QLatin1String("/tarvex-cmd'")))
        return {};
    return match.captured(2).isNull() ? QStringLiteral("") : match.captured(2);
}

bool CronScheduler::isLineOf(const QByteArray& line, const QString& name) {
    const QString task = taskOfLine(line);
    return !task.isNull() && task.compare(name, Qt::CaseInsensitive) == 0;
}

bool CronScheduler::syncCatchUp(QList<QByteArray>* lines) {
    const QList<QByteArray> catchUp = catchUpLines();
    const QList<QByteArray> before = *lines;
    // Either form of this environment's lines goes; the one that fits comes back.
    const QByteArray forms[] = {' ' + inlinePrefix() + ' ', ' ' + filePrefix() + ' '};
    const auto ofThisEnvironment = [&](const QByteArray& line) {
        return line.contains(forms[0]) || line.contains(forms[1]);
    };
    lines->removeIf([&](const QByteArray& line) {
        return line.endsWith(' ' + kCatchUpOption + ' ' + kCatchUpMarker) &&
               ofThisEnvironment(line);
    });
    // Only tasks run by this same program with these same variables are caught up by it.
    const bool scheduled = std::any_of(lines->begin(), lines->end(), [&](const QByteArray& line) {
        return ofThisEnvironment(line) && !taskOfLine(line).isNull();
    });
    if (scheduled)
        lines->append(catchUp);
    return *lines != before;
}

bool CronScheduler::checkUser(QString* error) const {
    if (user_.isEmpty() || ::geteuid() == 0)
        return true;
    *error = QStringLiteral("ERROR: Acceso denegado. Solo el administrador puede programar tareas "
                            "para el usuario \"%1\".")
                 .arg(user_);
    return false;
}

QStringList CronScheduler::userArguments() const {
    return user_.isEmpty() ? QStringList() : QStringList{QStringLiteral("-u"), user_};
}

bool CronScheduler::read(QByteArray* content, QString* error) const {
    QProcess crontab;
    crontab.start(crontabProgram(), userArguments() << QStringLiteral("-l"));
    if (!crontab.waitForStarted(-1) || !crontab.waitForFinished(-1)) {
        *error = QStringLiteral("ERROR: No se puede ejecutar %1: %2")
                     .arg(crontabProgram(), crontab.errorString());
        return false;
    }
    const QByteArray out = crontab.readAllStandardOutput();
    const QString err = QString::fromLocal8Bit(crontab.readAllStandardError()).trimmed();
    if (crontab.exitStatus() == QProcess::NormalExit && crontab.exitCode() == 0) {
        *content = out;
        return true;
    }
    if (crontab.exitStatus() == QProcess::NormalExit &&
        err.contains(QLatin1String("no crontab for"), Qt::CaseInsensitive)) {
        content->clear();
        return true;
    }
    *error = QStringLiteral("ERROR: No se puede leer la lista de tareas programadas (%1); no se "
                            "ha cambiado nada.")
                 .arg(err.isEmpty() ? QStringLiteral("crontab -l terminó con error") : err);
    return false;
}

bool CronScheduler::write(const QByteArray& content, QString* error) const {
    QProcess crontab;
    crontab.start(crontabProgram(), userArguments() << QStringLiteral("-"));
    if (!crontab.waitForStarted(-1)) {
        *error = QStringLiteral("ERROR: No se puede ejecutar %1: %2")
                     .arg(crontabProgram(), crontab.errorString());
        return false;
    }
    crontab.write(content);
    crontab.closeWriteChannel();
    crontab.waitForFinished(-1);
    if (crontab.exitStatus() != QProcess::NormalExit || crontab.exitCode() != 0) {
        const QString err = QString::fromLocal8Bit(crontab.readAllStandardError()).trimmed();
        *error = QStringLiteral("ERROR: No se puede guardar la lista de tareas programadas: %1")
                     .arg(err);
        return false;
    }
    return true;
}

bool CronScheduler::create(const Task& task, bool replace, QString* error) {
    if (!checkUser(error))
        return false;
    QByteArray line;
    if (!buildLine(task, &line, error))
        return false;
    QLockFile lock(lockPath());
    if (!takeLock(lock, error))
        return false;
    QList<QByteArray> lines;
    bool found = false;
    if (!linesWithout({task.name}, &lines, &found, error))
        return false;
    if (found && !replace) {
        *error = QStringLiteral("ERROR: La tarea programada \"%1\" ya existe.").arg(task.name);
        return false;
    }
    lines.append(line);
    syncCatchUp(&lines);
    return writeEnvironmentFile(lines, error) && writeLines(lines, error);
}

bool CronScheduler::setTasks(const QStringList& names, const QList<Task>& tasks, QString* error) {
    if (!checkUser(error))
        return false;
    QLockFile lock(lockPath());
    if (!takeLock(lock, error))
        return false;
    QList<QByteArray> before;
    if (!readLines(&before, error))
        return false;
    QList<QByteArray> lines;
    bool found = false;
    if (!linesWithout(names, &lines, &found, error))
        return false;
    for (const Task& task : tasks) {
        QByteArray line;
        if (!buildLine(task, &line, error))
            return false;
        lines.append(line);
    }
    syncCatchUp(&lines);
    return lines == before || (writeEnvironmentFile(lines, error) && writeLines(lines, error));
}

bool CronScheduler::readLines(QList<QByteArray>* lines, QString* error) const {
    QByteArray content;
    if (!read(&content, error))
        return false;
    *lines = splitLines(content);
    return true;
}

QString CronScheduler::cronDay(const QString& code) {
    static const char* const codes[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    for (int i = 0; i < 7; ++i)
        if (code.trimmed().compare(QLatin1String(codes[i]), Qt::CaseInsensitive) == 0)
            return QString::number(i);
    return {};
}

bool CronScheduler::remove(const QString& name, QString* error) {
    if (!checkUser(error))
        return false;
    bool found = false;
    if (removeEverywhere({name}, &found, error) && !found)
        *error = notFoundError();
    return found;
}

bool CronScheduler::removeTasks(const QStringList& names, QString* error) {
    if (!checkUser(error))
        return false;
    bool found = false;
    return removeEverywhere(names, &found, error) || found;
}

bool CronScheduler::removeEverywhere(const QStringList& names, bool* found, QString* error) {
    const bool here = removeHere(names, found, error);
    if (!user_.isEmpty() || ::geteuid() != 0)
        return here;
    const QString self = currentUserName();
    const QStringList owners = QDir(spoolFolder()).entryList(QDir::Files);
    for (const QString& owner : owners) {
        if (owner == self || owner.startsWith(QLatin1Char('.')) ||
            owner.startsWith(QLatin1String("tmp.")))
            continue;
        bool theirs = false;
        QString ignored;
        if (CronScheduler(owner).removeHere(names, &theirs, &ignored) && theirs)
            *found = true;
    }
    if (*found)
        error->clear();
    return here;
}

QString CronScheduler::notFoundError() {
    return QStringLiteral("ERROR: El sistema no puede encontrar el archivo especificado.");
}

QString CronScheduler::spoolFolder() {
    return QStringLiteral("/var/spool/cron/crontabs");
}

bool CronScheduler::removeHere(const QStringList& names, bool* found, QString* error) {
    QLockFile lock(lockPath());
    if (!takeLock(lock, error))
        return false;
    QList<QByteArray> lines;
    bool removed = false;
    if (!linesWithout(names, &lines, &removed, error))
        return false;
    // The catch-up goes with the last task it could catch up.
    const bool catchUpChanged = removed && syncCatchUp(&lines);
    if (!removed && !catchUpChanged)
        return true;
    if (!writeLines(lines, error))
        return false;
    *found = removed;
    return true;
}

bool CronScheduler::linesWithout(const QStringList& names, QList<QByteArray>* lines, bool* found,
                                 QString* error) const {
    if (!readLines(lines, error))
        return false;
    const qsizetype before = lines->size();
    lines->removeIf([&](const QByteArray& line) {
        return std::any_of(names.begin(), names.end(),
                           [&](const QString& name) { return isLineOf(line, name); });
    });
    *found = lines->size() != before;
    return true;
}

bool CronScheduler::writeLines(const QList<QByteArray>& lines, QString* error) const {
    return write(lines.isEmpty() ? QByteArray() : lines.join('\n') + '\n', error);
}
