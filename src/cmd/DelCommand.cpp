/*
 * Deletes the files a DEL command names: switches are skipped, a name whose last part holds a
 * wildcard deletes every matching file in its folder, and any other name deletes that one file.
 * Each removal first checks context.keptFiles and refuses files listed there. A failure is
 * reported through context.error and makes the result false, but the remaining names are still
 * processed.
 */
#include "cmd/DelCommand.h"

#include "cmd/CommandSupport.h"
#include "util/PathResolver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace {

// For example, "/A:R" has ':' as its third character and counts as a switch, while "/home" has 'o'
// there and is treated as a name.
bool isSwitch(const QString& token) {
    // "/F", "/Q", "/S", "/A:R": switches; an absolute path has more after its "/".
    return token.size() >= 2 && token[0] == QLatin1Char('/') && token[1].isLetter() &&
           (token.size() == 2 || token[2] == QLatin1Char(':'));
}

QString delError(const QString& reason) {
    return QStringLiteral("DEL: ") + reason;
}

bool removeFile(const QString& path, const QString& shown, ScriptContext& context) {
    if (context.keptFiles.contains(QFileInfo(path).canonicalFilePath())) {
        context.error(delError(QStringLiteral("no se borra \"%1\": no se pudo copiar a su destino, "
                                              "así que se conserva esta copia.")
                                   .arg(shown)));
        return false;
    }
    if (::unlink(QFile::encodeName(path).constData()) == 0)
        return true;
    context.error(delError(QStringLiteral("no se pudo borrar \"%1\": %2")
                               .arg(shown, CommandSupport::describeErrno(errno))));
    return false;
}

bool deleteMatches(const QString& argument, ScriptContext& context) {
    const QString native = PathResolver::native(argument);
    const qsizetype slash = native.lastIndexOf(QLatin1Char('/'));
    const QString folder = CommandSupport::resolveArgument(
        slash < 0 ? QStringLiteral(".") : native.left(slash + 1), context);
    const QString pattern = native.mid(slash + 1);
    // Only files are listed, including hidden ones, so a pattern never matches a folder.
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    bool ok = true;
    int found = 0;
    for (const QString& name : names) {
        if (!CommandSupport::matchesWildcard(name, pattern))
            continue;
        ++found;
        // removeFile comes first in the &&, so every match is still tried after an earlier
        // failure.
        ok = removeFile(folder + QLatin1Char('/') + name, name, context) && ok;
    }
    if (found == 0) {
        context.error(delError(QStringLiteral("no se encuentra el archivo: %1").arg(argument)));
        return false;
    }
    return ok;
}

bool deleteOne(const QString& argument, ScriptContext& context) {
    if (CommandSupport::hasWildcard(PathResolver::native(argument).section(QLatin1Char('/'), -1)))
        return deleteMatches(argument, context);
    const QString resolved = CommandSupport::resolveArgument(argument, context);
    const QFileInfo info(resolved);
    if (info.isDir()) {
        context.error(
            delError(QStringLiteral("\"%1\" es una carpeta, no un archivo").arg(argument)));
        return false;
    }
    // A dangling symlink reports exists() as false but isSymLink() as true, so it can still be
    // unlinked.
    if (!info.exists() && !info.isSymLink()) {
        context.error(delError(QStringLiteral("no se encuentra el archivo: %1").arg(argument)));
        return false;
    }
    return removeFile(resolved, argument, context);
}

} // namespace

bool delCommand(const QStringList& args, ScriptContext& context) {
    bool ok = true;
    int names = 0;
    for (const QString& arg : args) {
        if (isSwitch(arg))
            continue;
        ++names;
        ok = deleteOne(arg, context) && ok;
    }
    // Arguments that are all switches name nothing to delete, which is an error.
    if (names == 0) {
        context.error(delError(QStringLiteral("falta el nombre del archivo")));
        return false;
    }
    return ok;
}
