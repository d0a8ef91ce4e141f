#include "util/PathResolver.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString matchEntry(const QString& folder, const QString& name) {
    const QString exact = folder.isEmpty() ? name : folder + name;
    if (QFileInfo::exists(exact))
        return name;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return {};
}

} // namespace

QString PathResolver::native(const QString& path) {
    QString out = path;
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return out;
}

QString PathResolver::resolve(const QString& path) {
    const QString slashed = native(path);
    if (slashed.isEmpty())
        return slashed;
    const bool absolute = slashed.startsWith(QLatin1Char('/'));
    const bool trailing = slashed.endsWith(QLatin1Char('/')) && slashed.size() > 1;
    const QStringList parts = slashed.split(QLatin1Char('/'), Qt::SkipEmptyParts);

    QString built = absolute ? QStringLiteral("/") : QString();
    bool matching = true;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString name = part;
        if (matching && part != QLatin1String(".") && part != QLatin1String("..")) {
            const QString found = matchEntry(built, part);
            if (found.isEmpty())
                matching = false;
            else
                name = found;
        }
        built += name;
        if (i + 1 < parts.size())
            built += QLatin1Char('/');
    }
    if (trailing)
        built += QLatin1Char('/');
    return built;
}
