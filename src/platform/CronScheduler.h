#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The task scheduler on this system: the user's crontab. Each task is one line
//   MIN HOUR * * DOW [VARIABLE=...] 'tarvex-cmd' --programada 'SCRIPT' # tarvex:TASKNAME
// where the variables are those of TARVEX_HOME, XDG_CONFIG_HOME and XDG_DATA_HOME that are set,
// and is found again by its marker comment, compared without regard to case as task names
// are, on a line of exactly this form. When the variables would make the command longer than
// cron takes, they go to a file of NAME=VALUE lines, ~/.local/state/tarvex/entorno-HASH.txt, and
// the program is told "--entorno FILE" instead. Values are quoted for sh with "%" escaped for
// cron; a value that cannot be written safely refuses the task, naming it. Every other line is kept
// byte for byte. The crontab is read with "crontab -l" and written with "crontab -" only when its
// content changes; a listing that fails for any reason but "no crontab for USER" refuses the
// change.
//
// The crontab program is "crontab" on PATH; the environment variable TARVEX_CRONTAB names
// another program taking the same arguments (tests use it to make "crontab -l" fail).
class CronScheduler {
public:
    struct Task {
        QString name;
        int minute = 0;
        int hour = 0;
        QString daysOfWeek = QStringLiteral("*"); // cron's field: "*", "1", "1,5"
        QString script;                           // absolute path of the .cmd to run
    };

    // An empty user, or the name of the current user, is the current user's crontab.
    explicit CronScheduler(QString user = QString());
    // True when this is the current user's crontab.
    bool isCurrentUser() const { return user_.isEmpty(); }

    // Adds the task's line. A task of that name already there is an error unless `replace`.
    bool create(const Task& task, bool replace, QString* error);
    // Puts exactly `tasks` in place of every line of the tasks `names`, in one write, and
    // nothing when the crontab already holds them so.
    bool setTasks(const QStringList& names, const QList<Task>& tasks, QString* error);
    // The crontab's lines, for a comparison.
    bool readLines(QList<QByteArray>* lines, QString* error) const;
    // Cron's day of the week for a task's day code ("MON" is "1", "SUN" is "0"); a null text
    // for another code.
    static QString cronDay(const QString& code);

    // Removes every line of the task; an error when there is none. Task names are one
    // namespace for the whole machine, as on the system this stands in for: run by root, the
    // task is also looked for in the crontab of every other user, where "/ru" may have put it.
    bool remove(const QString& name, QString* error);
    // The error remove() gives when no crontab holds the task.
    static QString notFoundError();
    // Removes every line of each of the tasks, wherever remove() would look; a task without a
    // line is passed over. An error only when a crontab could not be read or written.
    bool removeTasks(const QStringList& names, QString* error);

    // The lines of tasks for this process. What every line carries, the variables passed on
    // and the program, is looked at once: a list of thousands of definitions compares the
    // lines of each one.
    class LineBuilder {
    public:
        LineBuilder();
        // As buildLine and lineFor below.
        bool build(const Task& task, QByteArray* line, QString* error) const;
        QByteArray lineFor(const Task& task) const;
        // The command of a line ending in `rest`, within cron's limit: the variables on the
        // line when they fit, else in the environment file. Empty, with the reason, when no
        // form fits or a value is unsafe.
        QByteArray command(const QByteArray& rest, QString* why) const;

    private:
        QString unsafe_;
        QByteArray inline_;
        QByteArray file_;
    };

    // "HH:MM" or "HH:MM:SS" within range; seconds are dropped (cron counts minutes).
    static bool parseTime(const QString& text, int* hour, int* minute);
    // The whole crontab line of a task, without its line end; empty when buildLine refuses.
    static QByteArray lineFor(const Task& task);
    // The line, or false with the reason in Spanish naming the value: a line break or bytes
    // that are not UTF-8 in a value passed on (the variables, the program's folder, the
    // script's path, the name), or a command longer than cron takes even with the variables
    // moved to the environment file.
    static bool buildLine(const Task& task, QByteArray* line, QString* error);
    // Sets the variables an environment file names ("tarvex-cmd --entorno FILE"); false when
    // it cannot be read.
    static bool loadEnvironmentFile(const QString& path);
    // True when the line is that task's, in exactly the form lineFor writes.
    static bool isLineOf(const QByteArray& line, const QString& name);
    // The task name of a line in exactly the form lineFor writes; a null text for any other.
    static QString taskOfLine(const QByteArray& line);

    // The lines that run "tarvex-cmd --pendientes" at start-up and every quarter of an hour,
    // marked "# tarvex-pendientes", for the program and variables of this process. They are
    // in the crontab exactly while it holds a task line of this same program and variables:
    // create() and remove() put them in and take them out with the tasks.
    static QList<QByteArray> catchUpLines();

    // The folder that holds one crontab per user (Debian's cron).
    static QString spoolFolder();

private:
    // Removes the tasks' lines here and, run by root for the current user, from every other
    // crontab; `found` tells whether any crontab had one. False when this crontab could not
    // be read or written.
    bool removeEverywhere(const QStringList& names, bool* found, QString* error);
    // The same for this crontab alone, which is written only when it had a line of them.
    bool removeHere(const QStringList& names, bool* found, QString* error);
    // The crontab's lines without those of the tasks; `found` tells whether it had any.
    bool linesWithout(const QStringList& names, QList<QByteArray>* lines, bool* found,
                      QString* error) const;
    bool writeLines(const QList<QByteArray>& lines, QString* error) const;
    // Writes the environment file when one of the lines reads it.
    static bool writeEnvironmentFile(const QList<QByteArray>& lines, QString* error);
    // Puts the catch-up lines at the end when a task needs them, else takes them out; true
    // when that changed the lines.
    static bool syncCatchUp(QList<QByteArray>* lines);
    bool checkUser(QString* error) const;
    QStringList userArguments() const;
    bool read(QByteArray* content, QString* error) const;
    bool write(const QByteArray& content, QString* error) const;

    QString user_;
};
