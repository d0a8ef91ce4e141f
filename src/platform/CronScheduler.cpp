#include "platform/CronScheduler.h"

#include "util/ProgramFolder.h"
#include "util/Utilidades.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

#include <pwd.h>
#include <unistd.h>

namespace {

const QByteArray kMarker = QByteArrayLiteral("# tarvex:");
const QByteArray kScheduledOption = QByteArrayLiteral("--programada");
const QByteArray kCatchUpOption = QByteArrayLiteral("--pendientes");
const QByteArray kCatchUpMarker = QByteArrayLiteral("# tarvex-pendientes");
// The session's variables a scheduled run is given, so that it sees the same data and
// settings as the program that scheduled it.
const char* const kPassedOn[] = {"TARVEX_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};

QString crontabProgram() {
    const QString custom = qEnvironmentVariable("TARVEX_CRONTAB");
    return custom.isEmpty() ? QStringLiteral("crontab") : custom;
}

QString currentUserName() {
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

// Single quotes keep everything literal for sh except the quote itself.
QByteArray shellQuoted(const QString& text) {
    QByteArray bytes = QFile::encodeName(text);
    bytes.replace('\'', QByteArrayLiteral("'\\''"));
    return '\'' + bytes + '\'';
}

bool holdsLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Two programs registering tasks at the same moment would each write back the crontab they
// read, and one set of changes would be lost. The lock lives in the user's own runtime folder
// (owner-only), not in the shared temporary folder where another user could hold it.
QString lockPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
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
    if (user_.compare(currentUserName(), Qt::CaseInsensitive) == 0)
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

// The command's start shared by every line of ours from this environment: the variables passed
// on, then the program. cron turns an unescaped "%" into a line break.
QByteArray CronScheduler::commandPrefix() {
    QByteArray command;
    // cron's environment has none of the session's.
    for (const char* name : kPassedOn) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            command += QByteArray(name) + '=' + shellQuoted(value) + ' ';
    }
    command +=
        shellQuoted(AgregaBarra(ProgramFolder::executableDir()) + QStringLiteral("tarvex-cmd"));
    return command.replace('%', QByteArrayLiteral("\\%"));
}

QByteArray CronScheduler::lineFor(const Task& task) {
    // The option tells the interpreter that the run is a scheduled one, to be recorded in the
    // definition's run log like a run started from the window.
    QByteArray command = ' ' + kScheduledOption + ' ' + shellQuoted(task.script);
    command.replace('%', QByteArrayLiteral("\\%"));
    return QByteArray::number(task.minute) + ' ' + QByteArray::number(task.hour) + " * * " +
           task.daysOfWeek.toLatin1() + ' ' + commandPrefix() + command + ' ' + kMarker +
           task.name.toUtf8();
}

QList<QByteArray> CronScheduler::catchUpLines() {
    const QByteArray command = commandPrefix() + ' ' + kCatchUpOption + ' ' + kCatchUpMarker;
    return {QByteArrayLiteral("@reboot ") + command, QByteArrayLiteral("*/15 * * * * ") + command};
}

// The name in a line in exactly the form lineFor writes; a null text for any other line.
QString CronScheduler::taskOfLine(const QByteArray& line) {
    // Only a line in exactly the form lineFor writes is ours: a person's line that merely
    // ends in a marker (other spacing or letter case, a comment) is foreign and stays. Lines
    // written before scheduled runs were recorded lack the option and are ours all the same.
    static const QRegularExpression ours = [] {
        const QString quoted = QStringLiteral("'[^']*'(?:\\\\''[^']*')*");
        QStringList names;
        for (const char* name : kPassedOn)
            names << QString::fromLatin1(name);
        return QRegularExpression(
            QStringLiteral("^\\d{1,2} \\d{1,2} \\* \\* [0-9*,]+ (?:(?:%1)=%2 )*(%2)(?: %3)? %2 "
                           "%4(.*)$")
                .arg(names.join(QLatin1Char('|')), quoted,
                     QRegularExpression::escape(QString::fromLatin1(kScheduledOption)),
                     QRegularExpression::escape(QString::fromLatin1(kMarker))));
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
    lines->removeIf([&](const QByteArray& line) { return catchUp.contains(line); });
    // Only tasks run by this same program with these same variables are caught up by it.
    const QByteArray prefix = ' ' + commandPrefix() + ' ';
    const bool scheduled = std::any_of(lines->begin(), lines->end(), [&](const QByteArray& line) {
        return line.contains(prefix) && !taskOfLine(line).isNull();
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
    if (task.name.trimmed().isEmpty() || holdsLineBreak(task.name) ||
        task.name.contains(QLatin1Char('%')) || holdsLineBreak(task.script)) {
        *error = QStringLiteral("ERROR: El nombre o la acción de la tarea \"%1\" no son válidos.")
                     .arg(task.name);
        return false;
    }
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
    lines.append(lineFor(task));
    syncCatchUp(&lines);
    return writeLines(lines, error);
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
    for (const Task& task : tasks)
        lines.append(lineFor(task));
    syncCatchUp(&lines);
    return lines == before || writeLines(lines, error);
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
