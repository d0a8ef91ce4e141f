// Follows the symbolic links on a destination's way.
#include "run/DestinationPath.h"

#include "util/PathResolver.h"

#include <QFile>
#include <QStringList>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the kernel follows in one lookup before it calls it a loop.
constexpr int kMaxLinks = 40;

QStringList componentsOf(const QString& path) {
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The link's own text; empty when it cannot be read.
QString linkText(const QString& link) {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(QFile::encodeName(link).constData(), buffer, sizeof buffer);
    return n > 0 ? QFile::decodeName(QByteArray(buffer, int(n))) : QString();
}

QString parentOf(const QString& built) {
    return built.left(qMax<qsizetype>(0, built.lastIndexOf(QLatin1Char('/'))));
}

} // namespace

namespace DestinationPath {

// Walked one component at a time: what is built so far holds no link, so a ".." that a
// link's text brings is the parent of a real folder, as the kernel takes it.
QString followed(const QString& path) {
    QStringList pending = componentsOf(PathResolver::native(path));
    QString built; // "" stands for the root
    bool exists = true;
    int links = 0;
    while (!pending.isEmpty()) {
        const QString part = pending.takeFirst();
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            built = parentOf(built);
            continue;
        }
        QString next = built + QLatin1Char('/') + part;
        struct stat st;
        // An exact name wins, as in the resolver, which is asked only when there is none.
        if (exists && ::lstat(QFile::encodeName(next).constData(), &st) != 0) {
            next = PathResolver::resolve(next);
            exists = ::lstat(QFile::encodeName(next).constData(), &st) == 0;
        }
        if (exists && S_ISLNK(st.st_mode) && links < kMaxLinks) {
            const QString text = linkText(next);
            if (!text.isEmpty()) {
                ++links;
                if (text.startsWith(QLatin1Char('/')))
                    built.clear();
                pending = componentsOf(text) + pending;
                continue;
            }
        }
        built = next;
    }
    return built.isEmpty() ? QStringLiteral("/") : built;
}

} // namespace DestinationPath
