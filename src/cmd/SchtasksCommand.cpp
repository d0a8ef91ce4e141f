/*
 * Runs the scripts' SCHTASKS on the crontab through CronScheduler. parse turns the tokens into one
 * action, option values keyed by lower-case name without their prefix, and the /F flag, refusing
 * anything unknown. Then create checks /TR, /SC and /ST, turns the schedule into a days-of-week
 * field, makes the script path absolute and hands the task to a CronScheduler for the /ru user, or
 * remove deletes the task by name. Every failure becomes one line through context.error, and
 * success prints one confirmation line.
 */
#include "cmd/SchtasksCommand.h"

#include "platform/CronScheduler.h"
#include "util/PathResolver.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {

struct Options {
    QString action; // "create" or "delete"
    QHash<QString, QString> values;
    bool force = false;
};

// Option names are compared in lower case and without their leading "/" or "-".
bool takesValue(const QString& option) {
    static const QStringList withValue = {
        QStringLiteral("tn"), QStringLiteral("tr"), QStringLiteral("sc"), QStringLiteral("st"),
        QStringLiteral("d"),  QStringLiteral("ru"), QStringLiteral("rp"), QStringLiteral("mo")};
    return withValue.contains(option);
}

// Paths start with "/" here too, so only a known switch ends an option without its value.
bool isSwitch(const QString& arg) {
    if (!arg.startsWith(QLatin1Char('/')) && !arg.startsWith(QLatin1Char('-')))
        return false;
    const QString option = arg.mid(1).toLower();
    return takesValue(option) || option == QLatin1String("create") ||
           option == QLatin1String("delete") || option == QLatin1String("f");
}

// Every token must start with "/" or "-", since values are only taken right after an option that
// takes one. A repeated value option replaces the earlier value in the hash, while a second
// /Create or /Delete is a syntax error.
bool parse(const QStringList& args, Options* options, QString* error) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!arg.startsWith(QLatin1Char('/')) && !arg.startsWith(QLatin1Char('-'))) {
            *error = QStringLiteral("ERROR: Argumento u opción no válidos - '%1'.").arg(arg);
            return false;
        }
        const QString option = arg.mid(1).toLower();
        if (option == QLatin1String("create") || option == QLatin1String("delete")) {
            if (!options->action.isEmpty()) {
                *error = QStringLiteral("ERROR: Sintaxis no válida.");
                return false;
            }
            options->action = option;
        } else if (option == QLatin1String("f")) {
            options->force = true;
        } else if (takesValue(option)) {
            // "/ru" with nothing after it (the end of the line, or the next switch) names no
            // user.
            const bool hasValue = i + 1 < args.size() && !isSwitch(args[i + 1]);
            // For example, "/ru /f" stores an empty user and leaves "/f" to be read as the next
            // switch.
            options->values.insert(option, hasValue ? args[++i] : QString());
        } else {
            *error = QStringLiteral("ERROR: Argumento u opción no válidos - '%1'.").arg(arg);
            return false;
        }
    }
    if (options->action.isEmpty()) {
        *error = QStringLiteral("ERROR: Sintaxis no válida. Falta /Create o /Delete.");
        return false;
    }
    // /TN is required by both actions and must not be empty.
    if (options->values.value(QStringLiteral("tn")).isEmpty()) {
        *error = QStringLiteral("ERROR: Sintaxis no válida. Falta el nombre de la tarea (/TN).");
        return false;
    }
    return true;
}

// A lone "*" (spaces around it allowed) stands for every day. Otherwise, each comma-separated name
// goes through CronScheduler::cronDay, and one it cannot convert fails the whole list.
bool cronDays(const QString& text, QString* days) {
    if (text.trimmed() == QLatin1String("*")) {
        *days = QStringLiteral("*");
        return true;
    }
    QStringList out;
    for (const QString& day : text.split(QLatin1Char(','))) {
        const QString number = CronScheduler::cronDay(day);
        if (number.isEmpty())
            return false;
        out << number;
    }
    *days = out.join(QLatin1Char(','));
    return true;
}

// The script is given to cron by an absolute path: a relative one is joined to the script's
// current folder, cleaned, then passed through PathResolver::resolve.
QString absoluteScript(const QString& path, const ScriptContext& context) {
    const QString slashed = PathResolver::native(path);
    const QString absolute =
        QFileInfo(slashed).isAbsolute() ? slashed : QDir(context.currentDir).filePath(slashed);
    return PathResolver::resolve(QDir::cleanPath(absolute));
}

bool create(const Options& options, ScriptContext& context) {
    CronScheduler::Task task;
    task.name = options.values.value(QStringLiteral("tn"));
    const QString action = options.values.value(QStringLiteral("tr"));
    // Upper-cased, so "/SC daily" and "/SC DAILY" both match below.
    const QString kind = options.values.value(QStringLiteral("sc")).toUpper();
    const QString time = options.values.value(QStringLiteral("st"));
    if (action.isEmpty() || kind.isEmpty()) {
        context.error(QStringLiteral("ERROR: Sintaxis no válida. Faltan /TR o /SC."));
        return false;
    }
    if (!CronScheduler::parseTime(time, &task.hour, &task.minute)) {
        context.error(QStringLiteral("ERROR: Hora de inicio no válida para /ST: \"%1\" (se espera "
                                     "HH:MM o HH:MM:SS).")
                          .arg(time));
        return false;
    }
    if (kind == QLatin1String("DAILY")) {
        task.daysOfWeek = QStringLiteral("*");
    } else if (kind == QLatin1String("WEEKLY")) {
        // A weekly task without /D runs on Mondays.
        const QString days = options.values.value(QStringLiteral("d"), QStringLiteral("MON"));
        if (!cronDays(days, &task.daysOfWeek)) {
            context.error(QStringLiteral("ERROR: Día no válido para /D: \"%1\".").arg(days));
            return false;
        }
    } else {
        // The message shows /SC as written, not the upper-cased form.
        context.error(QStringLiteral("ERROR: Tipo de programación no admitido para /SC: \"%1\".")
                          .arg(options.values.value(QStringLiteral("sc"))));
        return false;
    }
    task.script = absoluteScript(action, context);

    // The /ru value, empty when not given, picks whose crontab is used; /RP is parsed but never
    // read.
    CronScheduler scheduler(options.values.value(QStringLiteral("ru")));
    QString error;
    if (!scheduler.create(task, options.force, &error)) {
        context.error(error);
        return false;
    }
    context.output(QStringLiteral("CORRECTO: se creó correctamente la tarea programada \"%1\".")
                       .arg(task.name));
    return true;
}

bool remove(const Options& options, ScriptContext& context) {
    const QString name = options.values.value(QStringLiteral("tn"));
    // Removal uses the default scheduler: /ru is not consulted here.
    CronScheduler scheduler;
    QString error;
    if (!scheduler.remove(name, &error)) {
        context.error(error);
        return false;
    }
    context.output(
        QStringLiteral("CORRECTO: la tarea programada \"%1\" se eliminó correctamente.").arg(name));
    return true;
}

} // namespace

bool schtasksCommand(const QStringList& args, ScriptContext& context) {
    Options options;
    QString error;
    if (!parse(args, &options, &error)) {
        context.error(error);
        return false;
    }
    // After a successful parse, action is either "create" or "delete".
    return options.action == QLatin1String("create") ? create(options, context)
                                                     : remove(options, context);
}
