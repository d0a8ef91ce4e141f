#include "util/ProgramFolder.h"

#include "util/PathResolver.h"
#include "util/Utilidades.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

bool writableFolder(const QString& path) {
    const QFileInfo info(path);
    return info.isDir() && info.isWritable();
}

// An installed copy has its desktop entry beside it under share/. It keeps its data in the
// user's own folder even where it could write beside the executable (root in /usr/bin, or a
// prefix inside the home folder), so that data never lands among installed programs.
bool installedCopy(const QString& exe) {
    return QFileInfo::exists(exe +
                             QStringLiteral("/../share/applications/" TARVEX_APP_ID ".desktop"));
}

} // namespace

QString ProgramFolder::executableDir() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe"))
        .canonicalFilePath()
        .section(QLatin1Char('/'), 0, -2);
}

QString ProgramFolder::dataRoot() {
    QString root = qEnvironmentVariable("TARVEX_HOME");
    if (root.isEmpty()) {
        const QString exe = executableDir();
        if (writableFolder(exe) && !installedCopy(exe)) {
            root = exe;
        } else {
            QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
            if (xdg.isEmpty())
                xdg = QDir::homePath() + QStringLiteral("/.local/share");
            root = xdg + QStringLiteral("/tarvex");
        }
    }
    ensureFolder(root);
    return root;
}

QString ProgramFolder::datos() {
    return AgregaBarra(AgregaBarra(dataRoot()) + QStringLiteral("Datos"));
}

bool ProgramFolder::ensureFolder(const QString& path) {
    const QString resolved = PathResolver::resolve(path);
    if (QFileInfo(resolved).isDir())
        return true;
    const QString parent = QFileInfo(resolved).path();
    if (parent != resolved && !QFileInfo(parent).isDir() && !ensureFolder(parent))
        return false;
    return ::mkdir(QFile::encodeName(resolved).constData(), S_IRWXU) == 0 ||
           QFileInfo(resolved).isDir();
}
