/*
 * Emulates START for scripts. startLaunchFor skips START's own switches, takes the /D folder, and
 * builds the launch. TARVEX runs directly from the program's own folder, and anything else is
 * rejoined into one shell line for /bin/sh -c. startCommand starts that launch detached, with all
 * three standard streams on the null device, and returns without waiting for it.
 */
#include "cmd/StartCommand.h"

#include "cmd/CommandSupport.h"
#include "util/PathResolver.h"
#include "util/ProgramFolder.h"

#include <QProcess>

namespace {

// Matched case-insensitively; they are accepted and have no effect.
bool isStartSwitch(const QString& token) {
    static const QStringList switches = {
        QStringLiteral("/B"),          QStringLiteral("/I"),        QStringLiteral("/MIN"),
        QStringLiteral("/MAX"),        QStringLiteral("/WAIT"),     QStringLiteral("/SEPARATE"),
        QStringLiteral("/SHARED"),     QStringLiteral("/LOW"),      QStringLiteral("/NORMAL"),
        QStringLiteral("/HIGH"),       QStringLiteral("/REALTIME"), QStringLiteral("/ABOVENORMAL"),
        QStringLiteral("/BELOWNORMAL")};
    return switches.contains(token, Qt::CaseInsensitive);
}

// Only the last path component is compared, with or without ".EXE", in any case.
bool isTarvex(const QString& program) {
    const QString name = PathResolver::native(program).section(QLatin1Char('/'), -1);
    return name.compare(QLatin1String("TARVEX.EXE"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("TARVEX"), Qt::CaseInsensitive) == 0;
}

// The tokens reached us without their quotes; a token with spaces was quoted on the line,
// so it goes back to the shell as one word.
QString shellWord(const QString& token) {
    // Empty tokens and tokens with white space are single-quoted, with each embedded quote written
    // as '\'': "it's here" becomes 'it'\''s here'. Other tokens pass unchanged, so the shell still
    // reads their special characters.
    bool needsQuotes = token.isEmpty();
    for (const QChar c : token)
        if (c.isSpace())
            needsQuotes = true;
    if (!needsQuotes)
        return token;
    QString quoted = token;
    quoted.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

StartLaunch startLaunchFor(const QStringList& args, const ScriptContext& context) {
    StartLaunch launch;
    launch.workingDir = context.currentDir;
    qsizetype i = 0;
    for (; i < args.size(); ++i) {
        // "/D" takes the next token as the working folder; as the last token it is not a switch,
        // so it ends the loop and becomes the command.
        if (args[i].compare(QLatin1String("/D"), Qt::CaseInsensitive) == 0 && i + 1 < args.size()) {
            launch.workingDir = CommandSupport::resolveArgument(args[++i], context);
            continue;
        }
        if (!isStartSwitch(args[i]))
            break;
    }
    const QStringList command = args.mid(i);
    // An empty program tells startCommand that there was nothing to start.
    if (command.isEmpty())
        return launch;
    if (isTarvex(command.first())) {
        // TARVEX runs directly, without the shell, with the remaining tokens as its arguments.
        launch.program = ProgramFolder::executableDir() + QStringLiteral("/tarvex");
        launch.arguments = command.mid(1);
        return launch;
    }
    QStringList words;
    for (const QString& token : command)
        words << shellWord(token);
    launch.program = QStringLiteral("/bin/sh");
    launch.arguments = {QStringLiteral("-c"), words.join(QLatin1Char(' '))};
    return launch;
}

bool startCommand(const QStringList& args, ScriptContext& context) {
    const StartLaunch launch = startLaunchFor(args, context);
    if (launch.program.isEmpty()) {
        context.error(QStringLiteral("start: falta la orden que se debe iniciar"));
        return false;
    }
    // Like a program that `start` opens in a window of its own, it does not write into the
    // script's output: a long-lived program would otherwise hold the run's output open.
    QProcess process;
    process.setProgram(launch.program);
    process.setArguments(launch.arguments);
    process.setWorkingDirectory(launch.workingDir);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // startDetached only reports whether the program could start; its exit code is never seen.
    if (!process.startDetached()) {
        context.error(
            QStringLiteral("start: no se pudo iniciar \"%1\"").arg(args.join(QLatin1Char(' '))));
        return false;
    }
    return true;
}
