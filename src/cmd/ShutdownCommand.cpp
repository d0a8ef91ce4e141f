/*
 * Emulates the Windows shutdown for scripts. The arguments are checked first, and only a power-off
 * (-s) is accepted. The power-off command is then read from the settings, the thread sleeps for
 * the requested seconds, and the command runs through /bin/sh in the script's current folder. Any
 * bad option, missing command or failing exit is reported as one "shutdown:" line and returns
 * false.
 */
#include "cmd/ShutdownCommand.h"

#include "platform/SettingsStore.h"

#include <QProcess>
#include <QThread>

namespace {

QString shutdownError(const QString& reason) {
    return QStringLiteral("shutdown: ") + reason;
}

// Exactly two characters, a "-" or "/" and then the letter in either case; "-s" and "/S" both
// match.
bool isOption(const QString& token, QChar letter) {
    return token.size() == 2 && (token[0] == QLatin1Char('-') || token[0] == QLatin1Char('/')) &&
           token[1].toLower() == letter;
}

} // namespace

bool shutdownCommand(const QStringList& args, ScriptContext& context) {
    bool powerOff = false;
    int seconds = 30;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (isOption(arg, QLatin1Char('s'))) {
            powerOff = true;
        } else if (isOption(arg, QLatin1Char('f'))) {
            // Programs are not asked to close here; the power-off command decides.
        } else if (isOption(arg, QLatin1Char('t'))) {
            bool ok = false;
            // A missing value gives an empty string, which fails toInt and is reported like a bad
            // number.
            seconds = args.value(i + 1).toInt(&ok);
            // Windows takes up to ten years; more than a day is surely a mistake in a script.
            if (!ok || seconds < 0 || seconds > 86400) {
                context.error(shutdownError(
                    QStringLiteral("el tiempo de espera no es válido: %1").arg(args.value(i + 1))));
                return false;
            }
            // Steps past the value just read.
            ++i;
        } else {
            context.error(shutdownError(QStringLiteral("opción no admitida: %1").arg(arg)));
            return false;
        }
    }
    if (!powerOff) {
        context.error(shutdownError(QStringLiteral("solo se admite el apagado del equipo (-s)")));
        return false;
    }

    const auto settings = SettingsStore::open();
    const QString command = settings
                                ->value(QStringLiteral("Platform/ShutdownCommand"),
                                        QStringLiteral("systemctl poweroff"))
                                .toString()
                                .trimmed();
    // Setting the value to blanks disables power-off; it is then reported, and nothing waits.
    if (command.isEmpty()) {
        context.error(shutdownError(QStringLiteral("no hay ninguna orden de apagado configurada")));
        return false;
    }
    if (context.output)
        context.output(QStringLiteral("El equipo se apagará dentro de %1 segundos.").arg(seconds));
    // Blocks the command's thread for the whole wait; 0 runs the command at once.
    QThread::sleep(static_cast<unsigned long>(seconds));

    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setWorkingDirectory(context.currentDir);
    // Going through sh -c lets the setting hold a command with its arguments.
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    if (!process.waitForStarted() || !process.waitForFinished(-1)) {
        context.error(shutdownError(
            QStringLiteral("no se pudo ejecutar la orden de apagado: %1").arg(command)));
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        context.error(
            shutdownError(QStringLiteral("la orden de apagado \"%1\" terminó con el código %2")
                              .arg(command)
                              .arg(process.exitCode())));
        return false;
    }
    return true;
}
