/*
 * Helpers shared by commands: resolving an argument to an absolute path, matching file names
 * against case-insensitive "*" and "?" patterns, turning an errno value into a Spanish message,
 * and an Fd holder that closes its descriptor when destroyed. A relative argument is joined to the
 * script's current folder before PathResolver normalises it, and wildcard matching adds the
 * Windows rule for names without an extension on top of a plain backtracking match.
 */
#include "platform/CommandSupport.h"

#include <unistd.h>

#include "util/PathResolver.h"

#include <QDir>

#include <cerrno>
#include <cstring>

namespace {

// Classic backtracking match; patterns are short, names are file names.
bool matchFrom(const QString& name, qsizetype n, const QString& pattern, qsizetype p) {
    // starP is the last "*" seen and starN the name position it was tried from; on a mismatch the
    // star swallows one more character and matching resumes after it. Example: "abc" against
    // "a*c": "a" matches, "*" is recorded, "b" fails against "c", so the star takes "b" and "c"
    // then matches.
    qsizetype starP = -1;
    qsizetype starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == QLatin1Char('?') ||
                                          name[n].toCaseFolded() == pattern[p].toCaseFolded())) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the end match the empty rest, so "ab" matches "ab*".
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

} // namespace

QString CommandSupport::resolveArgument(const QString& argument, const ScriptContext& context) {
    QString path = PathResolver::native(argument);
    // A relative argument is joined to the script's current folder, or to the process's working
    // folder when the script has none.
    if (!QDir::isAbsolutePath(path)) {
        QString base = PathResolver::native(context.currentDir);
        if (base.isEmpty())
            base = QDir::currentPath();
        if (!base.endsWith(QLatin1Char('/')))
            base += QLatin1Char('/');
        path = base + path;
    }
    return PathResolver::resolve(path);
}

bool CommandSupport::hasWildcard(const QString& token) {
    return token.contains(QLatin1Char('*')) || token.contains(QLatin1Char('?'));
}

bool CommandSupport::matchesWildcard(const QString& name, const QString& pattern) {
    // These two match every name, including names without a dot, without scanning.
    if (pattern == QLatin1String("*") || pattern == QLatin1String("*.*"))
        return true;
    // When this fails, e.g. "readme" against "read*.*", the name is tried again below as
    // "readme.".
    if (matchFrom(name, 0, pattern, 0))
        return true;
    // Windows lets "*.*" and "name.*" stand for names that have no extension at all.
    return pattern.endsWith(QLatin1String(".*")) && !name.contains(QLatin1Char('.')) &&
           matchFrom(name + QLatin1Char('.'), 0, pattern, 0);
}

QString CommandSupport::describeErrno(int error) {
    switch (error) {
    case ENOENT:
        return QStringLiteral("no existe");
    case EACCES:
    case EPERM:
        return QStringLiteral("permiso denegado");
    case ENOSPC:
        return QStringLiteral("no queda espacio en el disco");
    case EDQUOT:
        return QStringLiteral("se ha superado la cuota de disco");
    case EROFS:
        return QStringLiteral("el sistema de archivos es de solo lectura");
    case EIO:
        return QStringLiteral("error de entrada/salida");
    case ENAMETOOLONG:
        return QStringLiteral("el nombre es demasiado largo");
    case EISDIR:
        return QStringLiteral("es una carpeta");
    case ENOTDIR:
        return QStringLiteral("una parte de la ruta no es una carpeta");
    case EEXIST:
        return QStringLiteral("ya existe");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("demasiados archivos abiertos");
    case ELOOP:
        return QStringLiteral("demasiados enlaces simbólicos");
    case EFBIG:
        return QStringLiteral("el archivo es demasiado grande");
    default:
        // Any other code falls back to the C library's text, decoded in the local encoding.
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// A negative value means the holder owns no descriptor; otherwise it closes it exactly once.
CommandSupport::Fd::~Fd() {
    if (fd_ >= 0)
        ::close(fd_);
}
