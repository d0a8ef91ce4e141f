/*
 * Changes the script's current folder, against which later commands resolve relative paths, or
 * prints that folder when no path is given.
 */
#include "cmd/CdCommand.h"

#include "cmd/CommandSupport.h"

#include <QFileInfo>

bool cdCommand(const QStringList& args, ScriptContext& context) {
    QStringList words = args;
    if (!words.isEmpty() && words.first().compare(QLatin1String("/D"), Qt::CaseInsensitive) == 0)
        words.removeFirst();
    const QString path = words.join(QLatin1Char(' ')).trimmed();
    if (path.isEmpty()) {
        if (context.output)
            context.output(context.currentDir);
        return true;
    }
    const QString resolved = CommandSupport::resolveArgument(path, context);
    // A path that is not an existing folder leaves the current folder unchanged and fails the
    // line.
    if (!QFileInfo(resolved).isDir()) {
        context.error(QStringLiteral("CD: no se encuentra la carpeta: %1").arg(path));
        return false;
    }
    context.currentDir = resolved;
    return true;
}
